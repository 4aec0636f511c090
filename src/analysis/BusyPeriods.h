#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "history/values/BusiestMinutes.h"
#include "history/values/MinuteSummary.h"

// When, minute by minute, a recorded day was busy: runs of consecutive recorded minutes in which
// the CPU was nearly saturated or memory pressure was elevated. A minute is judged only on enough
// readings, and a minute without a row ends a period, so gaps are never bridged.
namespace tw::BusyPeriods {

struct Span {
  std::int64_t first = 0;  // minutes since 1970
  std::int64_t end = 0;    // the minute after the last one
  int cpuMinutes = 0;
  int pressureMinutes = 0;        // a minute may count in both
  std::optional<double> peakCPU;  // the highest average among the CPU minutes
  double recordedSeconds = 0;

  friend bool operator==(const Span&, const Span&) = default;
};

// The periods in time order; the rows may come in any order.
std::vector<Span> spans(std::vector<MinuteSummary> minutes);
// Minutes that look busy but had too few readings to decide.
int undecidedMinutes(const std::vector<MinuteSummary>& minutes);
// Minutes with enough CPU readings, busiest first and the earlier of equals first; at most `limit`.
std::vector<LoadMinute> busiestCPUMinutes(const std::vector<MinuteSummary>& minutes, int limit);
// The rule above, in the words the inspector shows.
const QString& ruleText();

}  // namespace tw::BusyPeriods
