#pragma once

#include <QString>
#include <QTimeZone>
#include <cstdint>
#include <map>

#include "history/clock/HistoryRetention.h"
#include "history/file/SQLiteDatabase.h"
#include "history/reading/HistoryReport.h"
#include "history/reading/HistoryReportLoad.h"
#include "history/tables/SystemHistoryTables.h"
#include "history/values/HistoryRange.h"
#include "history/values/UsageTotals.h"
#include "history/values/WorkflowMinute.h"
#include "platform/Date.h"

namespace tw::test {

// The history file at `path` as the retention leaves it while the time it believes lags the wall
// clock: minutes written straight in, days older than the minute detail included, and folded only
// when told, those before `cutoff`.
inline void writeUnfoldedMinutes(const QString& path, const std::map<std::int64_t, UsageTotals>& minutes) {
  SQLiteDatabase database(path);
  SystemHistoryTables::writeMinutes(database, minutes);
}

inline void foldMinutesBefore(const QString& path, std::int64_t cutoff, const QTimeZone& calendar) {
  SQLiteDatabase database(path);
  HistoryRetention::foldDays(database, cutoff, calendar);
}

// The report of `range` as the store builds it from the file as it stands, without a retention pass.
inline HistoryReport reportAsStored(const QString& path, const HistoryRange& range, Date now,
                                    const QTimeZone& calendar) {
  // The load keeps references to what is pending.
  const std::map<AppUsageKey, AppUsageMinute> noApps;
  const std::map<std::int64_t, WorkflowMinute> noWorkflows;
  HistoryReportLoad load(range, now, calendar, std::nullopt, {noApps, std::nullopt, false}, noWorkflows);
  {
    SQLiteDatabase database(path, SQLiteDatabase::Access::readOnly);
    load.read(database, std::nullopt);
  }
  return load.build({});
}

}  // namespace tw::test
