/*
 * Keeps workflow history at two grains: one category for each minute, and sums for each day and
 * category. Folding joins the workflow minutes with the system minutes and adds the sums to the
 * day rows, while the minutes themselves stay. The caller must therefore delete the folded minutes
 * before it folds the same range again, or they count twice.
 */
#include "history/WorkflowHistoryTables.h"

#include "history/HistoryFileFormat.h"
#include "history/SQLiteDatabase.h"

namespace tw::WorkflowHistoryTables {

void createWorkflowTables(SQLiteDatabase& database) {
  database.execute(
      "CREATE TABLE IF NOT EXISTS workflow_minutes (minute INTEGER PRIMARY KEY, category TEXT NOT NULL, "
      "session INTEGER NOT NULL) WITHOUT ROWID");
  // The primary key is what the upsert in foldWorkflowDay conflicts on, so the two must change
  // together.
  database.execute(
      "CREATE TABLE IF NOT EXISTS workflow_days (start_minute INTEGER NOT NULL, category TEXT NOT NULL, "
      "minutes INTEGER NOT NULL, sessions INTEGER NOT NULL, known_s REAL NOT NULL, elevated_s REAL NOT NULL, "
      "critical_s REAL NOT NULL, unknown_s REAL NOT NULL, swap_out_bytes INTEGER NOT NULL, "
      "swap_known_s REAL NOT NULL DEFAULT 0, cpu_high_s REAL NOT NULL, cpu_s REAL NOT NULL, "
      "PRIMARY KEY(start_minute, category)) WITHOUT ROWID");
}

void trimWorkflows(SQLiteDatabase& database, std::int64_t from, Date limit) {
  // Rounded down, so the minute that holds the limit is deleted too: a limit halfway through
  // minute 1000 removes minute 1000 and all later ones.
  const std::int64_t limitMinute = limit.minuteFloor();
  auto minutes = database.prepare("DELETE FROM workflow_minutes WHERE minute < ? OR minute >= ?");
  minutes.bind(from, 1);
  minutes.bind(limitMinute, 2);
  minutes.step();
  // Day rows store no end, so 1440 minutes stand in for a day's length. With `from` at 10000, a
  // day that starts at 8560 stays and one that starts at 8559 goes.
  auto days = database.prepare("DELETE FROM workflow_days WHERE start_minute < ? OR start_minute > ?");
  days.bind(from - 1440, 1);
  days.bind(limitMinute, 2);
  days.step();
}

void foldWorkflowDay(SQLiteDatabase& database, std::int64_t start, std::int64_t from, std::int64_t to) {
  // A workflow minute without a system minute counts 60 s of unknown pressure and nothing else.
  // Without meta key 5 no workflow minute was ever written through the store, so nothing folds.
  auto query = database.prepare(
      "SELECT w.category, count(*), count(DISTINCT CASE WHEN w.session > 0 THEN w.session END), "
      "coalesce(sum(m.mem_normal_s + m.mem_warning_s + m.mem_critical_s), 0), "
      "coalesce(sum(m.mem_warning_s + m.mem_critical_s), 0), coalesce(sum(m.mem_critical_s), 0), "
      "count(*) * 60.0 - coalesce(sum(m.mem_normal_s + m.mem_warning_s + m.mem_critical_s), 0), "
      "coalesce(sum(m.swap_out_bytes), 0), coalesce(sum(m.cpu_high_s), 0), coalesce(sum(m.cpu_s), 0), "
      "coalesce(sum(m.swap_s), 0) "
      "FROM workflow_minutes w LEFT JOIN minutes m ON m.minute = w.minute "
      "WHERE w.minute >= ? AND w.minute < ? AND w.minute * 60 >= coalesce((SELECT value FROM meta WHERE key = ?), "
      "9e18) "
      "GROUP BY w.category");
  // Three minutes with sessions 0, 7 and 7 give 3 minutes and 1 session. If two of them have
  // system minutes with 60 s and 45 s of known pressure, 105 s are known and 180 - 105 = 75 s
  // unknown.
  query.bind(from, 1);
  query.bind(to, 2);
  query.bind(HistoryFileFormat::firstWorkflowKey, 3);
  auto insert = database.prepare(
      "INSERT INTO workflow_days (start_minute, category, minutes, sessions, known_s, elevated_s, critical_s, "
      "unknown_s, swap_out_bytes, cpu_high_s, cpu_s, swap_known_s) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
      "ON CONFLICT(start_minute, category) DO UPDATE SET minutes = minutes + excluded.minutes, "
      "swap_known_s = swap_known_s + excluded.swap_known_s, sessions = sessions + excluded.sessions, "
      "known_s = known_s + excluded.known_s, elevated_s = elevated_s + excluded.elevated_s, "
      "critical_s = critical_s + excluded.critical_s, unknown_s = unknown_s + excluded.unknown_s, "
      "swap_out_bytes = swap_out_bytes + excluded.swap_out_bytes, cpu_high_s = cpu_high_s + excluded.cpu_high_s, "
      "cpu_s = cpu_s + excluded.cpu_s");
  while (query.step()) {
    insert.bind(start, 1);
    insert.bindText(query.text(0).value_or(QStringLiteral("none")), 2);
    insert.bind(query.int64(1), 3);
    insert.bind(query.int64(2), 4);
    // Result columns count from 0 and parameters from 1, and `start` takes the first parameter,
    // hence the shift by two. swap_known_s comes last in both lists.
    for (int column = 3; column <= 6; ++column) insert.bind(query.real(column), column + 2);
    insert.bind(query.int64(7), 9);
    for (int column = 8; column <= 10; ++column) insert.bind(query.real(column), column + 2);
    insert.step();
    // SQLite takes no new bindings on a statement that has been stepped until it is reset.
    insert.reset();
    insert.clearBindings();
  }
}

}  // namespace tw::WorkflowHistoryTables
