#pragma once

#include <QTimeZone>
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>

#include "history/reading/HistoryInspection.h"
#include "history/values/UsageTotals.h"
#include "platform/Date.h"
#include "processes/AppUsageAccumulator.h"

namespace tw {

class SQLiteDatabase;

// The inspector's two reads on the store's worker. Each combines the stored rows with the rows the
// store holds but has not written yet, so a minute recorded a moment ago shows at once. Only
// minutes before the running minute are read. What is stored decides which minutes have detail,
// never their age: the retention folds days later than the wall clock would, against the time it
// believes. The calendar the constructors take decides nothing. Nothing is written.

// One local day's minutes.
class InspectedDayLoad {
 public:
  InspectedDayLoad(const DateInterval& day, Date now, const QTimeZone& calendar);

  // Days with nothing selectable yet are not read from the file.
  bool readsFile() const;
  // Whether a stored day summary lies in the day (DaySummary::placedAt), as the report reads the
  // rows: then the day has no minute detail and no minute is read; else its minutes. Throws the
  // first failure; the rows of a failed read are discarded.
  void read(SQLiteDatabase& database);
  InspectedDay build(const std::map<std::int64_t, UsageTotals>& pending) const;

 private:
  InspectedDay day_;
  std::map<std::int64_t, UsageTotals> stored_;
};

// The totals and apps of the minutes [first, end) of a day.
class InspectedIntervalLoad {
 public:
  // The range is cut to end before the running minute; folded minutes are no longer stored.
  InspectedIntervalLoad(std::int64_t first, std::int64_t end, Date now, const QTimeZone& calendar, bool appTruncated);

  // Nothing is left of the range: there is no interval.
  bool isEmpty() const { return lower_ >= upper_; }
  // Minutes, app totals, then the dropped mark; stops at the first failure and throws it. What was
  // read before it is kept.
  void read(SQLiteDatabase& database);
  InspectedInterval build(const std::map<std::int64_t, UsageTotals>& pending,
                          const std::map<AppUsageKey, AppUsageMinute>& pendingApps);

 private:
  std::int64_t lower_;
  std::int64_t upper_;
  std::map<std::int64_t, UsageTotals> minutes_;  // those with observed time
  std::unordered_map<QString, AppUsageRow> apps_;
  bool appTruncated_;
};

}  // namespace tw
