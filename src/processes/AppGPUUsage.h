#pragma once

#include <QString>

namespace tw {

// One app in the GPU list. Its icon is the program's, looked up by `id` like every list's.
struct AppGPUUsage {
  QString id;             // the owning app's program id
  QString name;           // shown; the id when the app has no name
  double share = 0;       // of the GPU over the interval, summed over the app's processes, so it may exceed 1
  bool isRecent = false;  // carried over from an earlier interval rather than measured in this one

  friend bool operator==(const AppGPUUsage&, const AppGPUUsage&) = default;
};

}  // namespace tw
