#pragma once

#include <cstdint>
#include <vector>

#include "history/values/UsageTotals.h"

namespace tw {

// One minute of recorded time: a stored row, a pending row or a closed minute of a batch.
// `minute` counts whole minutes since 1970 UTC; minute m covers [60 m, 60 m + 60) seconds.
struct MinuteSummary {
  std::int64_t minute = 0;
  UsageTotals totals;

  // Ascending by minute; rows of the same minute keep their order.
  static void sortByMinute(std::vector<MinuteSummary>& minutes);

  friend bool operator==(const MinuteSummary&, const MinuteSummary&) = default;
};

}  // namespace tw
