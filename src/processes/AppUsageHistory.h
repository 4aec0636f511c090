#pragma once

#include <functional>
#include <optional>

#include "processes/AppUsageSample.h"

namespace tw {

// What the app-usage collector needs from the recorder of app usage, which samples ride on. The
// recorder registers itself with the collector and unregisters before it goes. Main thread only;
// the two operations that may wait for the history store answer through their callbacks, which
// the recorder calls on the main thread (or never, once it is gone).
class AppUsageHistory {
 public:
  virtual ~AppUsageHistory() = default;

  // App recording is switched on.
  virtual bool enabled() const = 0;
  // The collector should sample for the recorder.
  virtual bool collecting() const = 0;
  // Before each pass: the recorder's current epoch when it is enabled, collecting and ready
  // (preparing the store first when needed), else none.
  virtual void wantsSamples(std::function<void(std::optional<int> epoch)> answer) = 0;
  // A live sample for the workflow tracker.
  virtual void record(const AppUsageSample& sample, int epoch) = 0;
  // The recording form of a sample, for the app-usage minutes; `done` once it is taken in.
  virtual void ingest(const AppUsageSample& sample, int epoch, std::function<void()> done) = 0;
};

}  // namespace tw
