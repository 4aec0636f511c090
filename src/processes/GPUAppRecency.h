#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "processes/AppGPUUsage.h"
#include "processes/AppIdentity.h"
#include "processes/AppUsageSample.h"

// Turns per-process GPU shares into the few apps that used the GPU most, and keeps the apps seen in
// the last half minute on the list as recent ones. Main thread only.
namespace tw::GPUAppRecency {

struct Entry {
  AppGPUUsage app;  // as last measured
  double lastSeen = 0;  // uptime, seconds

  friend bool operator==(const Entry&, const Entry&) = default;
};

// Keyed by app id.
using Entries = std::map<QString, Entry>;
// The app that owns each process, by pid.
using Owners = std::map<std::int32_t, AppIdentity>;

// The app each process of a pass belongs to: the program the pass counted it under (which already
// follows the process's app scope and parents), or the app a web engine helper works for. Processes
// outside any app (a bare executable, the simulator group) have no owner.
Owners owningApplications(const AppUsageSample& sample);

// At most `limit` apps, largest summed share first, each at least `minimumShare`; processes
// without an owner are left out.
std::vector<AppGPUUsage> apps(const std::map<std::int32_t, double>& shares, const Owners& owners, std::size_t limit,
                              double minimumShare);

// Remembers `current` at `now`, forgets apps older than `window` seconds, and returns `current`
// followed by the remembered apps, most recently seen first, cut to `limit`.
std::vector<AppGPUUsage> merge(const std::vector<AppGPUUsage>& current, Entries& entries, std::size_t limit,
                               double now, double window);

}  // namespace tw::GPUAppRecency
