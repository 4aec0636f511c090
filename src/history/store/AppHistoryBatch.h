#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "history/values/WorkflowMinute.h"
#include "platform/Date.h"
#include "processes/AppUsageAccumulator.h"

namespace tw {

// App minutes and finished workflow minutes on their way to the store, numbered by the app-usage
// recorder. The store ignores a
// batch of an older history generation and a sequence number it has already taken.
struct AppHistoryBatch {
  std::vector<AppUsageMinute> minutes;
  std::vector<WorkflowMinute> workflows;
  std::optional<Date> frontier;  // the recorded-through time the minutes complete
  std::int64_t sequence = 0;
  std::int64_t generation = 0;
  // As HistoryBatch::recordedBlind.
  bool recordedBlind = false;
  // App usage is still recorded after this batch; false for the one written as it is switched off.
  bool recording = true;

  friend bool operator==(const AppHistoryBatch&, const AppHistoryBatch&) = default;
};

}  // namespace tw
