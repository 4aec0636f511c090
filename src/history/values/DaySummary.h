#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "history/values/BusiestMinutes.h"
#include "history/values/MinuteSummary.h"
#include "history/values/UsageTotals.h"
#include "platform/Date.h"

namespace tw {

// A local day whose minute detail has been folded away: one row of the day-summaries table.
struct DaySummary {
  std::int64_t startMinute = 0;  // day start, rounded down
  std::int64_t endMinute = 0;    // day end, rounded up; excluded
  std::int64_t firstMinute = 0;  // first and last minute with observed time
  std::int64_t lastMinute = 0;
  UsageTotals totals;
  std::optional<LoadMinute> busiestCPU;
  std::optional<LoadMinute> busiestGPU;
  std::optional<SwapMinute> busiestSwap;

  // The summary of one local day from that day's minute rows, in any order; absent when none of
  // them has observed time. The rows are not checked against the day.
  static std::optional<DaySummary> fromMinutes(DateInterval day, const std::vector<MinuteSummary>& minutes);

  // Merges another summary of the same day (minutes folded late) into this one.
  void merge(const DaySummary& other);

  // The moment that places the summary in a local day: its middle, as a day folded in another time
  // zone lies across two of this calendar's days. A summary without observed time places nothing.
  // The day it lies in has no minute detail, for the report and the inspector alike, however old.
  std::optional<Date> placedAt() const;

  friend bool operator==(const DaySummary&, const DaySummary&) = default;
};

}  // namespace tw
