/*
 * Records which kind of work each minute belonged to and folds those minutes into day rows, one
 * for each kind. The fold takes pressure, swap and CPU figures from the system's `minutes` table,
 * so it has to run before either side's minutes are deleted. Writing minutes also lowers two meta
 * keys, and the fold ignores minutes earlier than one of them; a row put into workflow_minutes
 * some other way needs lowerFirstWorkflow too. Folding adds to the day row, so a range must be
 * folded once only.
 */
#include "history/tables/WorkflowHistoryTables.h"

#include <algorithm>

#include "history/file/SQLiteDatabase.h"
#include "history/tables/HistoryFileFormat.h"
#include "history/tables/SystemHistoryTables.h"

namespace tw::WorkflowHistoryTables {

namespace {

// Missing text and an unknown name both give no category, and the readers below skip such rows.
// The fold groups by the raw text instead, so an unknown kind keeps its own day row in the file.
std::optional<WorkflowCategory> category(const SQLiteDatabase::Statement& query, int column) {
  const std::optional<QString> raw = query.text(column);
  return raw ? parseWorkflowCategory(*raw) : std::nullopt;
}

}  // namespace

// The minute alone is the key, so a minute holds one kind of work; the INSERT OR IGNORE in
// writeWorkflowMinutes relies on that to keep the first.
const char* workflowMinutesTableBody() {
  return "(minute INTEGER PRIMARY KEY, category TEXT NOT NULL, session INTEGER NOT NULL) WITHOUT ROWID";
}

// The fold's ON CONFLICT clause names this two-column key, so the two must stay the same.
const char* workflowDaysTableBody() {
  return "(start_minute INTEGER NOT NULL, category TEXT NOT NULL, minutes INTEGER NOT NULL, sessions INTEGER NOT "
         "NULL, known_s REAL NOT NULL, elevated_s REAL NOT NULL, critical_s REAL NOT NULL, unknown_s REAL NOT NULL, "
         "swap_out_bytes INTEGER NOT NULL, swap_known_s REAL NOT NULL DEFAULT 0, cpu_high_s REAL NOT NULL, cpu_s REAL "
         "NOT NULL, PRIMARY KEY(start_minute, category)) WITHOUT ROWID";
}

// A table that already exists is left as it is, so changing a table body above does not alter
// existing files.
void createWorkflowTables(SQLiteDatabase& database) {
  database.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS workflow_minutes ") +
                   QLatin1StringView(workflowMinutesTableBody()));
  database.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS workflow_days ") +
                   QLatin1StringView(workflowDaysTableBody()));
}

void trimWorkflows(SQLiteDatabase& database, std::int64_t from) {
  auto minutes = database.reuse("DELETE FROM workflow_minutes WHERE minute < ?");
  minutes.bind(from, 1);
  minutes.step();
  auto days = database.reuse("DELETE FROM workflow_days WHERE start_minute < ?");
  // 1440 minutes are one day. With `from` at 10000, minutes below 10000 go but only day rows
  // starting below 8560: a day that began at 9000 runs to 10440, past the cut, and stays.
  days.bind(from - 1440, 1);
  days.step();
}

// The range condition belongs to the join, not to WHERE, so a workflow minute without a usable
// system minute still counts. Take three minutes, two of them with 40 s normal and 20 s warning
// pressure and one unmatched: known is 120 s, elevated 40 s, critical 0 s and unknown 3 * 60 - 120
// = 60 s. Session 0 counts as a minute but not as a session, so sessions 0, 3, 3 and 4 give four
// minutes and two sessions.
void foldWorkflowDay(SQLiteDatabase& database, std::int64_t start, std::int64_t from, std::int64_t to) {
  // A workflow minute without a system minute counts 60 s of unknown pressure and nothing else; so
  // does one whose system minute is out of the format's range. Workflow minutes out of range are
  // not folded. total() adds in floating point and never fails on a stored value; the byte count
  // reads back clamped to the integer range.
  // Without meta key 5 no workflow minute was ever written through the store, so nothing folds.
  auto query = database.prepare(
      QStringLiteral("SELECT w.category, count(*), count(DISTINCT CASE WHEN w.session > 0 THEN w.session END), "
                     "total(m.mem_normal_s + m.mem_warning_s + m.mem_critical_s), "
                     "total(m.mem_warning_s + m.mem_critical_s), total(m.mem_critical_s), "
                     "count(*) * 60.0 - total(m.mem_normal_s + m.mem_warning_s + m.mem_critical_s), "
                     "total(m.swap_out_bytes), total(m.cpu_high_s), total(m.cpu_s), total(m.swap_s) "
                     "FROM workflow_minutes w LEFT JOIN minutes m ON m.minute = w.minute AND ") +
      SystemHistoryTables::minuteInRangeCondition(QLatin1StringView("m.")) +
      QStringLiteral(" WHERE w.minute >= ? AND w.minute < ? AND w.category IS NOT NULL AND w.session >= 0 "
                     "AND w.minute * 60 >= coalesce((SELECT value FROM meta WHERE key = ?), 9e18) "
                     "GROUP BY w.category"));
  query.bind(from, 1);
  query.bind(to, 2);
  // The key holds seconds, hence `minute * 60` in the query: a stored 6000 admits minute 100 and
  // later. With no such key, 9e18 takes its place and excludes all real minutes.
  query.bind(HistoryFileFormat::firstWorkflowKey, 3);
  // Every figure is added to an existing row, so a day can be folded in several pieces. Sessions
  // are distinct within one call and then summed across calls.
  auto insert = database.prepare(
      "INSERT INTO workflow_days (start_minute, category, minutes, sessions, known_s, elevated_s, critical_s, "
      "unknown_s, swap_out_bytes, cpu_high_s, cpu_s, swap_known_s) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
      "ON CONFLICT(start_minute, category) DO UPDATE SET minutes = minutes + excluded.minutes, "
      "swap_known_s = swap_known_s + excluded.swap_known_s, sessions = sessions + excluded.sessions, "
      "known_s = known_s + excluded.known_s, elevated_s = elevated_s + excluded.elevated_s, "
      "critical_s = critical_s + excluded.critical_s, unknown_s = unknown_s + excluded.unknown_s, "
      "swap_out_bytes = swap_out_bytes + excluded.swap_out_bytes, cpu_high_s = cpu_high_s + excluded.cpu_high_s, "
      "cpu_s = cpu_s + excluded.cpu_s");
  // The query reads workflow_minutes, minutes and meta while the insert writes workflow_days, so
  // inserting during the loop does not disturb the rows still to come.
  while (query.step()) {
    insert.bind(start, 1);
    insert.bindText(query.text(0).value_or(QStringLiteral("none")), 2);
    insert.bind(query.int64(1), 3);
    insert.bind(query.int64(2), 4);
    // The start minute takes parameter 1 and shifts everything by two against the zero-based
    // columns: columns 3 to 6 go to parameters 5 to 8, the byte count in 7 to 9, and 8 to 10 to 10
    // to 12. swap_known_s comes last in both lists.
    for (int column = 3; column <= 6; ++column) insert.bind(query.real(column), column + 2);
    insert.bind(query.int64(7), 9);
    for (int column = 8; column <= 10; ++column) insert.bind(query.real(column), column + 2);
    insert.step();
    insert.reset();
    insert.clearBindings();
  }
}

void writeWorkflowMinutes(SQLiteDatabase& database, const std::map<std::int64_t, WorkflowMinute>& minutes) {
  // The last line reads the first map entry, which an empty map does not have.
  if (minutes.empty()) return;
  auto insert = database.reuse("INSERT OR IGNORE INTO workflow_minutes (minute, category, session) VALUES (?, ?, ?)");
  for (const auto& [number, minute] : minutes) {
    insert.bind(minute.minute, 1);
    insert.bindText(rawValue(minute.category), 2);
    insert.bind(minute.session, 3);
    insert.step();
    insert.reset();
    insert.clearBindings();
  }
  // The map is ordered, so its first key is the earliest minute. The rows use `minute.minute`
  // while this uses the key, so the two must agree.
  lowerFirstWorkflow(database, minutes.begin()->first);
}

// Both keys move only downwards: with 6000 stored, minute 90 (5400 s) lowers it to 5400 and minute
// 120 (7200 s) changes nothing.
void lowerFirstWorkflow(SQLiteDatabase& database, std::int64_t minute) {
  auto lower = database.reuse(
      "INSERT INTO meta (key, value) VALUES (?, ?) ON CONFLICT(key) DO UPDATE SET value = min(value, excluded.value)");
  for (const std::int64_t key : {4, 5}) {
    lower.bind(key, 1);
    lower.bind(Date::fromMinute(minute).secondsSince1970, 2);
    lower.step();
    lower.reset();
    lower.clearBindings();
  }
}

std::vector<WorkflowMinute> workflowMinutes(SQLiteDatabase& database, std::int64_t from, std::int64_t to) {
  auto query = database.prepare(
      "SELECT minute, category, session FROM workflow_minutes WHERE minute >= ? AND minute < ? ORDER BY minute");
  query.bind(from, 1);
  query.bind(to, 2);
  std::vector<WorkflowMinute> minutes;
  while (query.step()) {
    if (const auto kind = category(query, 1)) minutes.push_back({query.int64(0), *kind, query.int64(2)});
  }
  return minutes;
}

std::vector<WorkflowDayRow> workflowDays(SQLiteDatabase& database, std::int64_t from, std::int64_t to) {
  static const QString sql = [] {
    QStringList inRange;
    for (const char* column : {"minutes", "sessions", "known_s", "elevated_s", "critical_s", "unknown_s", "cpu_high_s",
                               "cpu_s", "swap_known_s"}) {
      // The false flag refuses negative values; one figure out of range leaves out the whole row.
      inRange << HistoryFileFormat::figureInRange(QLatin1StringView(column), false);
    }
    // A byte count below 0 reads as 0.
    inRange << HistoryFileFormat::figureInRange(QStringLiteral("swap_out_bytes"), true);
    return QStringLiteral(
               "SELECT start_minute, category, minutes, sessions, known_s, elevated_s, critical_s, unknown_s, "
               "swap_out_bytes, cpu_high_s, cpu_s, swap_known_s FROM workflow_days WHERE start_minute >= ? AND "
               "start_minute < ? AND ") +
           inRange.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY start_minute");
  }();
  auto query = database.prepare(sql);
  query.bind(from, 1);
  query.bind(to, 2);
  std::vector<WorkflowDayRow> days;
  while (query.step()) {
    const auto kind = category(query, 1);
    if (!kind) continue;
    WorkflowDayRow row;
    row.startMinute = query.int64(0);
    row.category = *kind;
    row.minutes = static_cast<int>(query.int64(2));
    row.sessions = static_cast<int>(query.int64(3));
    row.known = query.real(4);
    row.elevated = query.real(5);
    row.critical = query.real(6);
    row.unknown = query.real(7);
    // The clamp comes before the cast, which would otherwise turn a negative count into a huge
    // one.
    row.swapOut = static_cast<std::uint64_t>(std::max<std::int64_t>(query.int64(8), 0));
    row.cpuHigh = query.real(9);
    row.cpu = query.real(10);
    row.swapKnown = query.real(11);
    days.push_back(row);
  }
  return days;
}

std::optional<Date> firstWorkflow(SQLiteDatabase& database) {
  auto query = database.prepare("SELECT value FROM meta WHERE key = ?");
  query.bind(HistoryFileFormat::firstWorkflowKey, 1);
  // Empty until a first minute is written, the same state in which foldWorkflowDay folds nothing.
  if (!query.step()) return std::nullopt;
  return Date::fromSeconds(query.real(0));
}

}  // namespace tw::WorkflowHistoryTables
