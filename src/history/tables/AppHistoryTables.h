#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "history/file/SQLiteDatabase.h"
#include "history/values/AppUsageReport.h"
#include "platform/Date.h"
#include "processes/AppUsageAccumulator.h"

namespace tw {

// The app tables of the history file (apps, app_minutes, app_days, meta keys 2 and 3). Every
// operation runs inside a transaction its caller opened and throws SQLiteError on the first
// failing call.
namespace AppHistoryTables {

// The ten AppUsageTotals figures in column order; memory_peak is the only peak.
inline constexpr std::array<const char*, 10> columns{
    "observed",    "memory_integral", "memory_observed", "memory_partial", "memory_unavailable",
    "memory_peak", "cpu_time",        "cpu_observed",    "cpu_partial",    "cpu_unavailable"};

// The columns and key of the app_minutes and app_days tables, shared by the tables of rows kept aside.
QString appMinutesTableBody();
QString appDaysTableBody();
void createAppTables(SQLiteDatabase& database);
void createAppDays(SQLiteDatabase& database);

// The app side of the retention pass's year: minutes before `from` and day rows that ended at or
// before it go. True when any app row went.
bool trimApps(SQLiteDatabase& database, std::int64_t from);
// Adds the app minutes of [from, to) into the day rows of the day [start, end).
void foldAppDay(SQLiteDatabase& database, std::int64_t start, std::int64_t end, std::int64_t from, std::int64_t to);
// Removes apps rows that no minute or day row refers to any more, kept aside or not.
void removeUnreferencedApps(SQLiteDatabase& database);

// Adds the minutes into the stored rows of the same minute and app; an app's stored name becomes
// the one of its first minute here.
void writeAppMinutes(SQLiteDatabase& database, const std::map<AppUsageKey, AppUsageMinute>& minutes);
// The apps of the minutes, stored as writeAppMinutes stores them: each app's row id by its id. An app
// that could not be stored has none.
std::map<QString, std::int64_t> storeApps(SQLiteDatabase& database,
                                          const std::map<AppUsageKey, AppUsageMinute>& minutes);
// The ten figures in column order, starting at parameter `firstIndex`.
void bindAppTotals(SQLiteDatabase::Statement& statement, const AppUsageTotals& totals, int firstIndex);
// The ten columns of rows of one key taken together, in column order: sums add, the peak keeps the largest.
QString appTotalsAggregates();
// Raises the app frontier to `frontier`; never lowers it.
void raiseAppFrontier(SQLiteDatabase& database, Date frontier);
// Records for the life of the file that app rows were dropped before they could be written.
void markDropped(SQLiteDatabase& database);
bool wasDropped(SQLiteDatabase& database);

// The recorded-through time of the app minutes (meta key 2).
std::optional<Date> appFrontier(SQLiteDatabase& database);

// The stored minutes of [from, to), ascending by minute.
void forEachAppMinute(SQLiteDatabase& database, std::int64_t from, std::int64_t to,
                      const std::function<void(const AppUsageMinute&)>& body);
// Each app's totals over the stored minutes of [from, to), one row per app, in no particular order.
void forEachAppTotal(SQLiteDatabase& database, std::int64_t from, std::int64_t to,
                     const std::function<void(const AppUsageRow&)>& body);
// The day rows whose start minute lies in [from, to), ascending by start.
void forEachAppDay(SQLiteDatabase& database, std::int64_t from, std::int64_t to,
                   const std::function<void(const AppDaySummary&)>& body);

}  // namespace AppHistoryTables

}  // namespace tw
