/*
 * Keeps the per-app history in SQL: a row for each app and minute, and day rows that hold the
 * totals of folded minutes. The column fragments are all built from the one list `columns`, so the
 * insert list and the aggregates line up by position. Folding adds to day rows without deleting
 * the minutes; trimming deletes from both tables, after which apps may be left without rows.
 */
#include "history/AppHistoryTables.h"

#include "history/HistoryFileFormat.h"
#include "history/SQLiteDatabase.h"

namespace tw::AppHistoryTables {

namespace {

// Compares the text; comparing the two pointers would not be reliable.
bool isPeak(const char* column) { return QLatin1StringView(column) == QLatin1StringView("memory_peak"); }

QString columnDefinitions() {
  QStringList definitions;
  for (const char* column : columns)
    definitions << QLatin1StringView(column) + QLatin1StringView(" REAL NOT NULL DEFAULT 0");
  return definitions.join(QLatin1Char(','));
}

QString columnList() {
  QStringList names;
  for (const char* column : columns) names << QLatin1StringView(column);
  return names.join(QLatin1Char(','));
}

// A second value for the same key adds, except the peak, which keeps the larger.
QString mergeAssignments() {
  QStringList assignments;
  for (const char* column : columns) {
    const QLatin1StringView name(column);
    // In an upsert, `excluded` is the row that could not be inserted. With 3 stored and 5
    // arriving, a summed column becomes 8 and memory_peak becomes 5.
    assignments << (isPeak(column) ? name + QLatin1StringView("=max(") + name + QLatin1StringView(",excluded.") + name +
                                         QLatin1Char(')')
                                   : name + QLatin1Char('=') + name + QLatin1StringView("+excluded.") + name);
  }
  return assignments.join(QLatin1Char(','));
}

QString dayAggregates() {
  QStringList aggregates;
  for (const char* column : columns) {
    const QLatin1StringView name(column);
    aggregates << (isPeak(column) ? QLatin1StringView("max(") : QLatin1StringView("sum(")) + name + QLatin1Char(')');
  }
  return aggregates.join(QLatin1Char(','));
}

}  // namespace

void createAppTables(SQLiteDatabase& database) {
  // Without IF NOT EXISTS, this fails on a file that already has the table, unlike
  // createAppDays().
  database.execute("CREATE TABLE apps (id INTEGER PRIMARY KEY, bundle TEXT NOT NULL UNIQUE, name TEXT NOT NULL)");
  database.execute(QStringLiteral("CREATE TABLE app_minutes (minute INTEGER NOT NULL, app INTEGER NOT NULL, ") +
                   columnDefinitions() + QStringLiteral(", PRIMARY KEY(minute,app)) WITHOUT ROWID"));
}

void createAppDays(SQLiteDatabase& database) {
  database.execute(
      QStringLiteral("CREATE TABLE IF NOT EXISTS app_days (start_minute INTEGER NOT NULL, end_minute INTEGER NOT NULL, "
                     "app INTEGER NOT NULL, ") +
      columnDefinitions() + QStringLiteral(", PRIMARY KEY(start_minute,app)) WITHOUT ROWID"));
}

// Keeps minutes in [from, limitMinute): with 100 and 200, minutes 99 and 200 go, 100 and 199 stay.
void trimApps(SQLiteDatabase& database, std::int64_t from, Date limit) {
  const std::int64_t limitMinute = limit.minuteFloor();
  auto minutes = database.prepare("DELETE FROM app_minutes WHERE minute < ? OR minute >= ?");
  minutes.bind(from, 1);
  minutes.bind(limitMinute, 2);
  minutes.step();
  // A day holds totals and cannot be cut, so it stays or goes whole by its exclusive end. With 100
  // and 200, ends of 101 and 200 stay, even if the day began before 100; ends of 100 and 201 go.
  auto days = database.prepare("DELETE FROM app_days WHERE end_minute <= ? OR end_minute > ?");
  days.bind(from, 1);
  days.bind(limitMinute, 2);
  days.step();
  // min() can move the frontier back but never forward, and without a row for key 2 nothing is
  // written.
  auto frontier = database.prepare("UPDATE meta SET value=min(value,?) WHERE key=2");
  frontier.bind(limit.secondsSince1970, 1);
  frontier.step();
}

// start and end label the day row, while from and to choose the minutes read, so a day can be
// folded in parts: [0,600) and then [600,1440) add up in one row. Folding the same minutes twice
// would count them twice.
void foldAppDay(SQLiteDatabase& database, std::int64_t start, std::int64_t end, std::int64_t from, std::int64_t to) {
  auto fold = database.prepare(
      QStringLiteral("INSERT INTO app_days(start_minute,end_minute,app,") + columnList() +
      QStringLiteral(") SELECT ?,?,app,") + dayAggregates() +
      QStringLiteral(" FROM app_minutes WHERE minute>=? AND minute<? GROUP BY app "
                     "ON CONFLICT(start_minute,app) DO UPDATE SET end_minute=max(end_minute,excluded.end_minute),") +
      mergeAssignments());
  fold.bind(start, 1);
  fold.bind(end, 2);
  fold.bind(from, 3);
  fold.bind(to, 4);
  fold.step();
}

// Both app columns are NOT NULL, which matters because a single NULL in the list would keep NOT IN
// from matching any row. app_days must already exist.
void removeUnreferencedApps(SQLiteDatabase& database) {
  database.execute("DELETE FROM apps WHERE id NOT IN (SELECT app FROM app_minutes UNION SELECT app FROM app_days)");
}

// No stored row gives nullopt, which keeps "never set" apart from a stored 0.
std::optional<Date> appFrontier(SQLiteDatabase& database) {
  auto query = database.prepare("SELECT value FROM meta WHERE key=2");
  if (!query.step()) return std::nullopt;
  return Date::fromSeconds(query.real(0));
}

}  // namespace tw::AppHistoryTables
