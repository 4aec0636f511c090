#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "history/values/MinuteSummary.h"
#include "platform/Date.h"

namespace tw {

// Closed system minutes on their way to the store, numbered by the recorder. The store ignores a
// batch of an older history generation and a sequence number it has already taken.
struct HistoryBatch {
  std::vector<MinuteSummary> minutes;
  // The recorded-through time the minutes complete; absent for a rewrite of an earlier batch.
  std::optional<Date> frontier;
  std::int64_t sequence = 0;
  std::int64_t generation = 0;
  // The recorder did not know yet through when history was recorded (its start failed): minutes
  // before the stored recorded-through time were recorded already and are not written again.
  bool recordedBlind = false;

  friend bool operator==(const HistoryBatch&, const HistoryBatch&) = default;
};

}  // namespace tw
