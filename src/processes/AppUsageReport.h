#pragma once

#include <QLatin1StringView>
#include <QString>
#include <array>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "platform/Date.h"
#include "processes/AppIdentity.h"
#include "processes/AppUsageAccumulator.h"
#include "processes/AppUsageTotals.h"

namespace tw {

// The figure the recorded apps are ranked by.
enum class AppUsageMetric { memory, cpu };

inline constexpr std::array<AppUsageMetric, 2> allAppUsageMetrics{AppUsageMetric::memory, AppUsageMetric::cpu};

inline QLatin1StringView rawValue(AppUsageMetric metric) {
  switch (metric) {
    case AppUsageMetric::memory: return QLatin1StringView("Memory");
    case AppUsageMetric::cpu: return QLatin1StringView("CPU");
  }
  return {};
}

// One program's recorded usage over some minutes. The row with the empty program id is the
// coverage row: its observed seconds are the time app readings covered; it is never listed.
struct AppUsageRow {
  AppIdentity app;
  AppUsageTotals totals;

  friend bool operator==(const AppUsageRow&, const AppUsageRow&) = default;
};

// The recorded app usage of a report period: per program, summed for the whole period and for
// each of its days.
struct AppUsageReport {
  // Day tables are keyed by their interval, ordered by start, then end.
  struct IntervalOrder {
    bool operator()(const DateInterval& a, const DateInterval& b) const {
      return std::tie(a.start, a.end) < std::tie(b.start, b.end);
    }
  };
  using Table = std::map<QString, AppUsageRow>;  // by program id

  std::vector<AppUsageMinute> minutes;  // raw minutes; empty in reports built by the store
  bool truncated = false;               // app rows were dropped before they could be written
  std::optional<std::map<DateInterval, Table, IntervalOrder>> scopes;  // one table per day
  Table whole;
  int storedMinuteCount = 0;        // stored rows added, day summaries and coverage rows included
  std::optional<Date> storedFirst;  // the earliest date among the added rows
  bool hasSummarizedDays = false;
  bool hasShiftedDays = false;  // a day summary did not span exactly its local day

  friend bool operator==(const AppUsageReport&, const AppUsageReport&) = default;
};

}  // namespace tw
