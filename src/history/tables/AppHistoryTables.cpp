/*
 * Keeps per-app usage figures in SQLite: one row per app and minute, folded later into one row per
 * app and day. Column lists, merge rules and range checks are generated from the shared `columns`
 * array, while binding and reading go by position and rely on the same order. A write first stores
 * the apps and learns their row ids, then adds the minutes under those ids. foldAppDay reads
 * minute rows, so it has to run before trimApps removes them, and app rows can go only once
 * nothing refers to them. The loads hand rows one by one to a callback and skip rows with an
 * out-of-range figure.
 */
#include "history/tables/AppHistoryTables.h"

#include <set>

#include "history/file/SQLiteDatabase.h"
#include "history/tables/HistoryFileFormat.h"

namespace tw::AppHistoryTables {

namespace {

// Compares the text: both sides start as char pointers, and comparing those would compare
// addresses.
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
    // Unqualified names mean the stored row, `excluded` the incoming one. This yields
    // `cpu_time=cpu_time+excluded.cpu_time`, but
    // `memory_peak=max(memory_peak,excluded.memory_peak)`: stored 2 and incoming 3 give 5 for the
    // sum and 3 for the peak.
    assignments << (isPeak(column) ? name + QLatin1StringView("=max(") + name + QLatin1StringView(",excluded.") + name +
                                         QLatin1Char(')')
                                   : name + QLatin1Char('=') + name + QLatin1StringView("+excluded.") + name);
  }
  return assignments.join(QLatin1Char(','));
}

// Rows of the same app fold into one: sums add, the peak keeps the largest. total() adds in
// floating point, so no stored value makes it fail.
QString aggregates(QLatin1StringView prefix = {}) {
  QStringList list;
  for (const char* column : columns) {
    const QLatin1StringView name(column);
    // With one argument max() is SQLite's aggregate, unlike the two-argument max() in
    // mergeAssignments, which picks the larger of two values. The prefix goes inside the call, as
    // in `total(m.observed)`.
    list << (isPeak(column) ? QLatin1StringView("max(") : QLatin1StringView("total(")) + prefix + name +
                QLatin1Char(')');
  }
  return list.join(QLatin1Char(','));
}

// An app row in the format's range: every figure present, finite and not negative. A row out of
// range is read as no reading, by the folds and the loads alike.
QString inRangeCondition(QLatin1StringView prefix) {
  // The conditions are joined with AND, so a single bad figure leaves out the whole row, not just
  // that figure.
  QStringList conditions;
  for (const char* column : columns)
    conditions << HistoryFileFormat::figureInRange(prefix + QLatin1StringView(column), false);
  return conditions.join(QStringLiteral(" AND "));
}

// The ten figures in column order.
std::array<double, 10> figures(const AppUsageTotals& t) {
  // Must follow `columns` exactly: values are bound by position, so two swapped entries would be
  // stored under each other's column without any error. readTotals depends on the same order.
  return {t.observedSeconds,          t.memoryByteSeconds,    t.memorySeconds, t.memoryPartialSeconds,
          t.memoryUnavailableSeconds, t.memoryPeak,           t.cpuSeconds,    t.cpuObservedSeconds,
          t.cpuPartialSeconds,        t.cpuUnavailableSeconds};
}

// Reads the ten figures from the columns starting at `first`.
AppUsageTotals readTotals(const SQLiteDatabase::Statement& row, int first) {
  AppUsageTotals t;
  t.observedSeconds = row.real(first);
  t.memoryByteSeconds = row.real(first + 1);
  t.memorySeconds = row.real(first + 2);
  t.memoryPartialSeconds = row.real(first + 3);
  t.memoryUnavailableSeconds = row.real(first + 4);
  t.memoryPeak = row.real(first + 5);
  t.cpuSeconds = row.real(first + 6);
  t.cpuObservedSeconds = row.real(first + 7);
  t.cpuPartialSeconds = row.real(first + 8);
  t.cpuUnavailableSeconds = row.real(first + 9);
  return t;
}

QString prefixedColumns(QLatin1StringView prefix) {
  QStringList names;
  for (const char* column : columns) names << prefix + QLatin1StringView(column);
  return names.join(QLatin1Char(','));
}

}  // namespace

// HistoryAside derives its keyless twin by cutting ` WITHOUT ROWID` and `, PRIMARY KEY(...)` out
// of this text and then dropping the last parenthesis, so those spellings and the key's place at
// the end must stay. With minute first in the key, a range of minutes is read as one stretch of
// the table.
QString appMinutesTableBody() {
  return QStringLiteral("(minute INTEGER NOT NULL, app INTEGER NOT NULL, ") + columnDefinitions() +
         QStringLiteral(", PRIMARY KEY(minute,app)) WITHOUT ROWID");
}

// Plain CREATE TABLE fails on a table that exists, so this is for a file without them;
// createAppDays can be repeated. The UNIQUE on bundle is what the upsert in storeApps relies on
// for its conflict target.
void createAppTables(SQLiteDatabase& database) {
  database.execute("CREATE TABLE apps (id INTEGER PRIMARY KEY, bundle TEXT NOT NULL UNIQUE, name TEXT NOT NULL)");
  database.execute(QStringLiteral("CREATE TABLE app_minutes ") + appMinutesTableBody());
}

// The end is left out of the key: a day is known by its start and app, so a later fold can move
// the end of the same row. HistoryAside edits this text too, as it does the minutes' body.
QString appDaysTableBody() {
  return QStringLiteral("(start_minute INTEGER NOT NULL, end_minute INTEGER NOT NULL, app INTEGER NOT NULL, ") +
         columnDefinitions() + QStringLiteral(", PRIMARY KEY(start_minute,app)) WITHOUT ROWID");
}

void createAppDays(SQLiteDatabase& database) {
  database.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS app_days ") + appDaysTableBody());
}

bool trimApps(SQLiteDatabase& database, std::int64_t from) {
  auto minutes = database.reuse("DELETE FROM app_minutes WHERE minute < ?");
  minutes.bind(from, 1);
  minutes.step();
  // Taken before the second delete, because changes() then counts that statement's rows instead.
  const bool removedMinutes = database.changes() > 0;
  // Ends are exclusive, hence `<=` here against `<` for minutes. With `from` 2880, a day [1440,
  // 2880) goes, while a day [1500, 2940) stays whole because part of it is still within reach.
  auto days = database.reuse("DELETE FROM app_days WHERE end_minute <= ?");
  days.bind(from, 1);
  days.step();
  return removedMinutes || database.changes() > 0;
}

// Adds to whatever the day row already holds, so each minute may be folded only once: a row with
// 300 observed seconds and two minutes of 60 becomes 420, and folding them again would make 540.
// The minutes themselves are left in place. Minutes whose app has no apps row are passed over, and
// an app without usable minutes gets no day row.
void foldAppDay(SQLiteDatabase& database, std::int64_t start, std::int64_t end, std::int64_t from, std::int64_t to) {
  auto fold = database.prepare(
      QStringLiteral("INSERT INTO app_days(start_minute,end_minute,app,") + columnList() +
      QStringLiteral(") SELECT ?,?,app,") + aggregates() +
      QStringLiteral(" FROM app_minutes WHERE minute>=? AND minute<? AND app IN (SELECT id FROM apps) AND ") +
      inRangeCondition({}) +
      QStringLiteral(" GROUP BY app "
                     "ON CONFLICT(start_minute,app) DO UPDATE SET end_minute=max(end_minute,excluded.end_minute),") +
      mergeAssignments());
  fold.bind(start, 1);
  fold.bind(end, 2);
  fold.bind(from, 3);
  fold.bind(to, 4);
  fold.step();
}

void removeUnreferencedApps(SQLiteDatabase& database) {
  // The rows kept aside count as references because they may come back, and they hold only the
  // app's id. SQLite can give a deleted id to a new app, so a row left behind could end up under
  // the wrong one. NOT IN works here because `app` is NOT NULL in these tables; one NULL would
  // keep it from matching anything.
  database.execute(
      "DELETE FROM apps WHERE id NOT IN (SELECT app FROM app_minutes UNION SELECT app FROM app_days UNION SELECT app "
      "FROM aside_app_minutes UNION SELECT app FROM aside_app_days)");
}

std::map<QString, std::int64_t> storeApps(SQLiteDatabase& database,
                                          const std::map<AppUsageKey, AppUsageMinute>& minutes) {
  // DO UPDATE keeps the row and its id, which minute and day rows refer to; replacing the row
  // would assign a new id. The id is read back by a select, since an upsert that only updates does
  // not set the last inserted row id.
  auto upsertApp =
      database.reuse("INSERT INTO apps(bundle,name) VALUES(?,?) ON CONFLICT(bundle) DO UPDATE SET name=excluded.name");
  auto selectApp = database.reuse("SELECT id FROM apps WHERE bundle=?");
  std::map<QString, std::int64_t> rowIDs;
  std::set<QString> seen;
  for (const auto& [key, minute] : minutes) {
    // `seen` holds the apps already tried, not those stored, so an app that got no id is not tried
    // again for each of its minutes.
    if (!seen.insert(minute.app.id).second) continue;
    upsertApp.bindText(minute.app.id, 1);
    upsertApp.bindText(minute.app.name, 2);
    upsertApp.step();
    // A stepped SQLite statement must be reset before it can take new values.
    upsertApp.reset();
    upsertApp.clearBindings();
    selectApp.bindText(minute.app.id, 1);
    if (selectApp.step()) rowIDs.emplace(minute.app.id, selectApp.int64(0));
    selectApp.reset();
    selectApp.clearBindings();
  }
  return rowIDs;
}

void bindAppTotals(SQLiteDatabase::Statement& statement, const AppUsageTotals& totals, int firstIndex) {
  int index = firstIndex;
  // Fills ten parameters in a row: starting at 3, as writeAppMinutes does, they are 3 to 12.
  for (const double figure : figures(totals)) statement.bind(figure, index++);
}

QString appTotalsAggregates() { return aggregates(); }

// Adds to stored rows, so writing the same minutes twice counts their sums twice; only the peak is
// unaffected.
void writeAppMinutes(SQLiteDatabase& database, const std::map<AppUsageKey, AppUsageMinute>& minutes) {
  const std::map<QString, std::int64_t> rowIDs = storeApps(database, minutes);
  auto upsertMinute = database.reuse(QStringLiteral("INSERT INTO app_minutes(minute,app,") + columnList() +
                                     QStringLiteral(") VALUES(") +
                                     HistoryFileFormat::placeholders(static_cast<int>(columns.size()) + 2) +
                                     QStringLiteral(") ON CONFLICT(minute,app) DO UPDATE SET ") + mergeAssignments());
  for (const auto& [key, minute] : minutes) {
    const auto rowID = rowIDs.find(minute.app.id);
    // Without an id there is nothing to file the minute under, so it is skipped and the rest are
    // still written.
    if (rowID == rowIDs.end()) continue;
    upsertMinute.bind(minute.minute, 1);
    upsertMinute.bind(rowID->second, 2);
    bindAppTotals(upsertMinute, minute.totals, 3);
    upsertMinute.step();
    upsertMinute.reset();
    upsertMinute.clearBindings();
  }
}

void raiseAppFrontier(SQLiteDatabase& database, Date frontier) {
  auto query = database.reuse(
      "INSERT INTO meta(key,value) VALUES(2,?) ON CONFLICT(key) DO UPDATE SET value=max(value,excluded.value)");
  query.bind(frontier.secondsSince1970, 1);
  query.step();
}

void markDropped(SQLiteDatabase& database) { database.execute("INSERT OR REPLACE INTO meta(key,value) VALUES(3,1)"); }

bool wasDropped(SQLiteDatabase& database) {
  // An aggregate without GROUP BY returns one row even when nothing matches; its max is then NULL,
  // which coalesce turns into 0, so a file without the mark reads as not dropped.
  auto query = database.prepare("SELECT coalesce(max(value),0) FROM meta WHERE key=3");
  return query.step() && query.real(0) >= 1;
}

void forEachAppMinute(SQLiteDatabase& database, std::int64_t from, std::int64_t to,
                      const std::function<void(const AppUsageMinute&)>& body) {
  auto query =
      database.prepare(QStringLiteral("SELECT m.minute,a.bundle,a.name,") + prefixedColumns(QLatin1StringView("m.")) +
                       QStringLiteral(",a.id FROM app_minutes m JOIN apps a ON a.id=m.app "
                                      "WHERE m.minute>=? AND m.minute<? AND ") +
                       inRangeCondition(QLatin1StringView("m.")) + QStringLiteral(" ORDER BY m.minute"));
  query.bind(from, 1);
  query.bind(to, 2);
  // Identities by row id, so an app's texts are read from the query only at its first minute,
  // however many follow.
  std::map<std::int64_t, AppIdentity> apps;
  // The id comes last: 0 is the minute, 1 and 2 the app's texts, 3 to 12 the figures, 13 the id.
  const int rowIDColumn = 3 + static_cast<int>(columns.size());
  while (query.step()) {
    auto app = apps.find(query.int64(rowIDColumn));
    if (app == apps.end()) {
      app = apps.emplace(query.int64(rowIDColumn),
                         AppIdentity{query.text(1).value_or(QString()), query.text(2).value_or(QString())})
                .first;
    }
    body(AppUsageMinute{query.int64(0), app->second, readTotals(query, 3)});
  }
}

void forEachAppTotal(SQLiteDatabase& database, std::int64_t from, std::int64_t to,
                     const std::function<void(const AppUsageRow&)>& body) {
  // The bundle and name need no aggregate: the join is on the apps key, so all rows of a group
  // share them. Minutes without an apps row drop out in the join.
  auto query = database.prepare(QStringLiteral("SELECT a.bundle,a.name,") + aggregates(QLatin1StringView("m.")) +
                                QStringLiteral(" FROM app_minutes m JOIN apps a ON a.id=m.app "
                                               "WHERE m.minute>=? AND m.minute<? AND ") +
                                inRangeCondition(QLatin1StringView("m.")) + QStringLiteral(" GROUP BY m.app"));
  query.bind(from, 1);
  query.bind(to, 2);
  while (query.step()) {
    body(AppUsageRow{AppIdentity{query.text(0).value_or(QString()), query.text(1).value_or(QString())},
                     readTotals(query, 2)});
  }
}

void forEachAppDay(SQLiteDatabase& database, std::int64_t from, std::int64_t to,
                   const std::function<void(const AppDaySummary&)>& body) {
  // A day is chosen by its start alone, so one that began before `from` is left out even if it
  // reaches into the range, and one that starts before `to` is given whole. Rows whose end is not
  // after their start are skipped.
  auto query = database.prepare(
      QStringLiteral("SELECT d.start_minute,d.end_minute,a.bundle,a.name,") + prefixedColumns(QLatin1StringView("d.")) +
      QStringLiteral(" FROM app_days d JOIN apps a ON a.id=d.app "
                     "WHERE d.start_minute>=? AND d.start_minute<? AND d.end_minute>d.start_minute AND ") +
      inRangeCondition(QLatin1StringView("d.")) + QStringLiteral(" ORDER BY d.start_minute"));
  query.bind(from, 1);
  query.bind(to, 2);
  while (query.step()) {
    body(AppDaySummary{query.int64(0), query.int64(1),
                       AppIdentity{query.text(2).value_or(QString()), query.text(3).value_or(QString())},
                       readTotals(query, 4)});
  }
}

std::optional<Date> appFrontier(SQLiteDatabase& database) {
  auto query = database.prepare("SELECT value FROM meta WHERE key=2");
  // No row means no frontier has been raised in this file yet, which the caller can tell apart
  // from a stored time.
  if (!query.step()) return std::nullopt;
  return Date::fromSeconds(query.real(0));
}

}  // namespace tw::AppHistoryTables
