#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "history/recording/HistorySample.h"
#include "history/values/MinuteSummary.h"
#include "history/values/UsageTotals.h"
#include "platform/Date.h"

namespace tw {

// Turns consecutive samples into per-minute totals. Each sample is paired with the one before;
// only a pair whose clocks agree and whose gap is short is recorded, anything else is a gap,
// never idle time. A recorded pair counts the smaller of its uptime and wall-clock gaps: that rule
// keeps every minute within 60 s when the wall clock is set back by less than the pairs tolerate.
// Recorded time is split over the wall-clock minutes it covers and kept in open buckets until the
// recorder drains them.
struct HistoryAccumulator {
  std::optional<HistorySample> previous;
  std::unordered_map<std::int64_t, UsageTotals> buckets;
  // The wall-clock time through which history is recorded: nothing before it is recorded again.
  std::optional<Date> frontier;

  void add(const HistorySample& sample);
  // Moves the frontier forward to the date, never back; an absent date changes nothing.
  void advanceFrontier(std::optional<Date> date);
  // Removes and returns the buckets below the cutoff minute (all without one), oldest first.
  std::vector<MinuteSummary> drain(std::optional<std::int64_t> before);

  // The totals of one accepted interval of the given length in seconds.
  static UsageTotals intervalTotals(const HistorySample& from, const HistorySample& to, double seconds);
  // The interval's totals divided over the minutes it covers, oldest first. Sums are shared in
  // proportion to the wall time in each minute; peaks are copied; swap bytes are divided as
  // whole numbers that add up exactly.
  static std::vector<MinuteSummary> split(const UsageTotals& totals, const HistorySample& from,
                                          const HistorySample& to);
  void distribute(const UsageTotals& totals, const HistorySample& from, const HistorySample& to);

  friend bool operator==(const HistoryAccumulator&, const HistoryAccumulator&) = default;
};

}  // namespace tw
