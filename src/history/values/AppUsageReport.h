#pragma once

#include <QLatin1StringView>
#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "history/values/HistoryWindow.h"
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

// A metric has readings when some of its time was observed.
inline bool hasReadings(const AppUsageTotals& totals, AppUsageMetric metric) {
  return metric == AppUsageMetric::memory ? totals.memorySeconds > 0 : totals.cpuObservedSeconds > 0;
}

// One program's recorded usage over some minutes. The row with the empty program id is the
// coverage row: its observed seconds are the time app readings covered; it is never listed.
struct AppUsageRow {
  AppIdentity app;
  AppUsageTotals totals;

  friend bool operator==(const AppUsageRow&, const AppUsageRow&) = default;
};

// One stored day row of an app: the minutes [startMinute, endMinute) of a local day, folded.
struct AppDaySummary {
  std::int64_t startMinute = 0;
  std::int64_t endMinute = 0;
  AppIdentity app;
  AppUsageTotals totals;

  friend bool operator==(const AppDaySummary&, const AppDaySummary&) = default;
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

  // Adds one stored minute (or day row) of a program to the whole period and to the day `scope`.
  // A row keeps the name it was created with.
  void add(const AppIdentity& app, const AppUsageTotals& totals, const DateInterval& scope, Date date);
  // Adds a stored day row under the window's day that holds its midpoint; ignored when none does.
  void addSummarizedDay(const AppDaySummary& day, const HistoryWindow& window);

  // The table of one day, or `whole` without a scope; null when the report has no day tables. A
  // day without a table of its own gives an empty one.
  const Table* table(std::optional<DateInterval> scope) const;
  // The app rows of the whole period or one day, ranked by `metric`; the coverage row is left out.
  // Raw minutes count by their overlap with the scope.
  std::vector<AppUsageRow> rows(AppUsageMetric metric, std::optional<DateInterval> scope) const;
  // Seconds of app readings recorded in the whole period or one day.
  double recordedSeconds(std::optional<DateInterval> scope) const;

  // Rows with readings for the metric first, then the larger figure, then the program id; rows
  // without an id are dropped.
  static std::vector<AppUsageRow> sortedAppRows(std::vector<AppUsageRow> rows, AppUsageMetric metric);
  // The part of a minute that lies inside the scope, 0 to 1; all of it without a scope.
  static double minuteFraction(std::int64_t minute, std::optional<DateInterval> scope);

  friend bool operator==(const AppUsageReport&, const AppUsageReport&) = default;
};

}  // namespace tw
