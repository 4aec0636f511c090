#include "history/reading/HistoryInspectionLoad.h"

#include <algorithm>
#include <vector>

#include "history/file/SQLiteDatabase.h"
#include "history/tables/AppHistoryTables.h"
#include "history/tables/SystemHistoryTables.h"
#include "history/values/DaySummary.h"

namespace tw {

namespace {

constexpr std::int64_t minutesPerDay = 1440;

}  // namespace

InspectedDayLoad::InspectedDayLoad(const DateInterval& day, Date now, const QTimeZone&) {
  day_.day = day;
  day_.firstMinute = day.start.minuteCeil();
  day_.selectableEnd = std::max(day_.firstMinute, std::min(now.minuteFloor(), day.end.minuteCeil()));
  day_.hasMinuteDetail = true;
}

bool InspectedDayLoad::readsFile() const { return day_.firstMinute < day_.selectableEnd; }

void InspectedDayLoad::read(SQLiteDatabase& database) {
  // Folding leaves a summary in place of the minutes, whenever the retention got to the day; the
  // report marks the day summarised by the same rows. A day of margin before: a summary of another
  // time zone may start before the local day its middle lies in.
  const std::vector<DaySummary> summaries =
      SystemHistoryTables::daySummaries(database, day_.firstMinute - minutesPerDay, day_.day.end.minuteCeil());
  day_.hasMinuteDetail = std::none_of(summaries.begin(), summaries.end(), [this](const DaySummary& summary) {
    const std::optional<Date> placed = summary.placedAt();
    return placed && day_.day.contains(*placed);
  });
  if (!day_.hasMinuteDetail) return;
  for (MinuteSummary& row : SystemHistoryTables::minutes(database, day_.firstMinute, day_.selectableEnd)) {
    stored_.insert_or_assign(row.minute, row.totals);
  }
}

InspectedDay InspectedDayLoad::build(const std::map<std::int64_t, UsageTotals>& pending) const {
  InspectedDay day = day_;
  if (!readsFile() || !day.hasMinuteDetail) return day;
  // A minute written in part and pending in part is shown whole.
  std::map<std::int64_t, UsageTotals> minutes = stored_;
  const auto last = pending.lower_bound(day.selectableEnd);
  for (auto row = pending.lower_bound(day.firstMinute); row != last; ++row) minutes[row->first].merge(row->second);
  day.minutes.reserve(minutes.size());
  for (const auto& [minute, totals] : minutes) day.minutes.push_back(MinuteSummary{minute, totals});
  return day;
}

InspectedIntervalLoad::InspectedIntervalLoad(std::int64_t first, std::int64_t end, Date now, const QTimeZone&,
                                             bool appTruncated)
    : lower_(first), upper_(std::min(end, now.minuteFloor())), appTruncated_(appTruncated) {}

void InspectedIntervalLoad::read(SQLiteDatabase& database) {
  for (const MinuteSummary& row : SystemHistoryTables::minutes(database, lower_, upper_)) {
    if (row.totals.observedSeconds > 0) minutes_[row.minute].merge(row.totals);
  }
  std::unordered_map<QString, AppUsageRow> apps;
  AppHistoryTables::forEachAppTotal(database, lower_, upper_,
                                    [&apps](const AppUsageRow& row) { apps.insert_or_assign(row.app.id, row); });
  apps_ = std::move(apps);
  if (AppHistoryTables::wasDropped(database)) appTruncated_ = true;
}

InspectedInterval InspectedIntervalLoad::build(const std::map<std::int64_t, UsageTotals>& pending,
                                               const std::map<AppUsageKey, AppUsageMinute>& pendingApps) {
  const auto lastPending = pending.lower_bound(upper_);
  for (auto row = pending.lower_bound(lower_); row != lastPending; ++row) {
    if (row->second.observedSeconds > 0) minutes_[row->first].merge(row->second);
  }
  // App keys order by minute first.
  const auto lastApp = pendingApps.lower_bound(AppUsageKey{upper_, QString()});
  for (auto row = pendingApps.lower_bound(AppUsageKey{lower_, QString()}); row != lastApp; ++row) {
    const AppUsageMinute& minute = row->second;
    apps_.try_emplace(minute.app.id, AppUsageRow{minute.app, {}}).first->second.totals.add(minute.totals);
  }

  InspectedInterval interval;
  interval.first = lower_;
  interval.end = upper_;
  for (const auto& entry : minutes_) interval.totals.merge(entry.second);
  interval.recordedMinutes = static_cast<int>(minutes_.size());
  // The row without an app id is the coverage row: how long app readings were taken.
  if (const auto coverage = apps_.find(QString()); coverage != apps_.end()) {
    interval.appCollectionSeconds = coverage->second.totals.observedSeconds;
    apps_.erase(coverage);
  }
  interval.apps.reserve(apps_.size());
  for (auto& entry : apps_) interval.apps.push_back(std::move(entry.second));
  interval.appTruncated = appTruncated_;
  return interval;
}

}  // namespace tw
