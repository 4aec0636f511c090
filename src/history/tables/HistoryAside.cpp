#include "history/tables/HistoryAside.h"

#include <QRegularExpression>
#include <QString>
#include <optional>

#include "history/file/SQLiteDatabase.h"
#include "history/tables/AppHistoryTables.h"
#include "history/tables/HistoryFileFormat.h"
#include "history/tables/WorkflowHistoryTables.h"
#include "history/values/HistoryWindow.h"
#include "platform/Date.h"

namespace tw::HistoryAside {

namespace {

// A statement of one table and its twin; %1 stands for the table's columns.
QString statement(const char* sql, const char* table) {
  return QString::fromLatin1(sql).arg(HistoryFileFormat::columnsOf(table).join(QStringLiteral(", ")));
}

void run(SQLiteDatabase& database, const QString& sql, std::int64_t first,
         std::optional<std::int64_t> second = std::nullopt) {
  auto query = database.reuse(sql);
  query.bind(first, 1);
  if (second) query.bind(*second, 2);
  query.step();
}

// A twin's definition: its table's columns without the key, and the flag.
QString twinBody(const QString& body) {
  QString columns = body;
  columns.remove(QStringLiteral(" WITHOUT ROWID"));
  columns.remove(QRegularExpression(QStringLiteral(", PRIMARY KEY\\([^)]*\\)")));
  columns.replace(QStringLiteral(" PRIMARY KEY"), QStringLiteral(" NOT NULL"));
  columns.chop(1);
  return columns + QStringLiteral(", dated_wrong INTEGER NOT NULL DEFAULT 0)");
}

bool hasColumn(SQLiteDatabase& database, const char* table, const char* column) {
  auto info = database.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(QLatin1StringView(table)));
  while (info.step()) {
    if (info.text(1) == QLatin1StringView(column)) return true;
  }
  return false;
}

// An earlier version's twin kept one row a key and dropped the other: it is made again, keyless.
void rebuildKeyed(SQLiteDatabase& database, const char* table, const char* aside, const QString& body) {
  auto schema = database.reuse("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?");
  schema.bindText(QString::fromLatin1(aside), 1);
  if (!schema.step() || !schema.text(0).value_or(QString()).contains(QStringLiteral("WITHOUT ROWID"))) return;
  const QLatin1StringView name(aside);
  database.execute(QStringLiteral("ALTER TABLE %1 RENAME TO %1_keyed").arg(name));
  database.execute(QStringLiteral("CREATE TABLE %1 %2").arg(name, twinBody(body)));
  database.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %1_keyed")
                       .arg(name, HistoryFileFormat::columnsOf(table).join(QStringLiteral(", "))));
  database.execute(QStringLiteral("DROP TABLE %1_keyed").arg(name));
}

void createTwin(SQLiteDatabase& database, const char* table, const char* aside, const QString& body,
                const char* indexed) {
  const QLatin1StringView name(aside);
  database.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 %2").arg(name, twinBody(body)));
  rebuildKeyed(database, table, aside, body);
  if (!hasColumn(database, aside, "dated_wrong")) {
    database.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN dated_wrong INTEGER NOT NULL DEFAULT 0").arg(name));
  }
  // What may come back is looked for on every write: the index holds the flag, so the rows that may come
  // back are found without reading the rows themselves. (An earlier version's index held the minute only.)
  database.execute(QStringLiteral("DROP INDEX IF EXISTS %1_%2").arg(name, QLatin1StringView(indexed)));
  database.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS %1_dated ON %1 (%2, dated_wrong)")
                       .arg(name, QLatin1StringView(indexed)));
}

// The minutes kept aside before ?1, not dated by a wrong clock, at which no table holds a row, in
// order. A folded day holds all its minutes: its rows keep no minutes to tell the free ones by, and a
// minute put back there would be folded onto its totals.
constexpr const char* freeMinutes =
    "SELECT minute FROM (SELECT minute FROM aside_minutes WHERE minute < ?1 AND dated_wrong = 0 "
    "UNION SELECT minute FROM aside_app_minutes WHERE minute < ?1 AND dated_wrong = 0 "
    "UNION SELECT minute FROM aside_workflow_minutes WHERE minute < ?1 AND dated_wrong = 0) AS a "
    "WHERE NOT EXISTS (SELECT 1 FROM minutes WHERE minute = a.minute) "
    "AND NOT EXISTS (SELECT 1 FROM app_minutes WHERE minute = a.minute) "
    "AND NOT EXISTS (SELECT 1 FROM workflow_minutes WHERE minute = a.minute) "
    "AND NOT EXISTS (SELECT 1 FROM day_summaries WHERE start_minute = (SELECT max(start_minute) FROM day_summaries "
    "WHERE start_minute <= a.minute) AND end_minute > a.minute) "
    "AND NOT EXISTS (SELECT 1 FROM app_days WHERE start_minute = (SELECT max(start_minute) FROM app_days "
    "WHERE start_minute <= a.minute) AND end_minute > a.minute) "
    "ORDER BY minute";

// The minutes [?1, ?2) come back: the oldest row kept aside of each key, in every table.
void putBackMinutes(SQLiteDatabase& database, std::int64_t from, std::int64_t to) {
  static const QString sql[] = {
      statement("INSERT INTO minutes (%1) SELECT %1 FROM aside_minutes WHERE rowid IN (SELECT min(rowid) FROM "
                "aside_minutes WHERE minute >= ?1 AND minute < ?2 AND dated_wrong = 0 GROUP BY minute)",
                "minutes"),
      QStringLiteral("DELETE FROM aside_minutes WHERE rowid IN (SELECT min(rowid) FROM aside_minutes WHERE minute >= "
                     "?1 AND minute < ?2 AND dated_wrong = 0 GROUP BY minute)"),
      statement("INSERT INTO app_minutes (%1) SELECT %1 FROM aside_app_minutes WHERE rowid IN (SELECT min(rowid) FROM "
                "aside_app_minutes WHERE minute >= ?1 AND minute < ?2 AND dated_wrong = 0 GROUP BY minute, app)",
                "app_minutes"),
      QStringLiteral("DELETE FROM aside_app_minutes WHERE rowid IN (SELECT min(rowid) FROM aside_app_minutes WHERE "
                     "minute >= ?1 AND minute < ?2 AND dated_wrong = 0 GROUP BY minute, app)"),
      statement("INSERT INTO workflow_minutes (%1) SELECT %1 FROM aside_workflow_minutes WHERE rowid IN (SELECT "
                "min(rowid) FROM aside_workflow_minutes WHERE minute >= ?1 AND minute < ?2 AND dated_wrong = 0 "
                "GROUP BY minute)",
                "workflow_minutes"),
      QStringLiteral("DELETE FROM aside_workflow_minutes WHERE rowid IN (SELECT min(rowid) FROM "
                     "aside_workflow_minutes WHERE minute >= ?1 AND minute < ?2 AND dated_wrong = 0 GROUP BY minute)"),
  };
  for (const QString& each : sql) run(database, each, from, to);
}

// The day starting at ?1 comes back: the oldest row kept aside of each key, in every table.
void putBackDay(SQLiteDatabase& database, std::int64_t start) {
  static const QString sql[] = {
      statement("INSERT INTO day_summaries (%1) SELECT %1 FROM aside_day_summaries WHERE rowid = (SELECT min(rowid) "
                "FROM aside_day_summaries WHERE start_minute = ?1 AND dated_wrong = 0)",
                "day_summaries"),
      QStringLiteral("DELETE FROM aside_day_summaries WHERE rowid = (SELECT min(rowid) FROM aside_day_summaries WHERE "
                     "start_minute = ?1 AND dated_wrong = 0)"),
      statement("INSERT INTO app_days (%1) SELECT %1 FROM aside_app_days WHERE rowid IN (SELECT min(rowid) FROM "
                "aside_app_days WHERE start_minute = ?1 AND dated_wrong = 0 GROUP BY app)",
                "app_days"),
      QStringLiteral("DELETE FROM aside_app_days WHERE rowid IN (SELECT min(rowid) FROM aside_app_days WHERE "
                     "start_minute = ?1 AND dated_wrong = 0 GROUP BY app)"),
      statement("INSERT INTO workflow_days (%1) SELECT %1 FROM aside_workflow_days WHERE rowid IN (SELECT min(rowid) "
                "FROM aside_workflow_days WHERE start_minute = ?1 AND dated_wrong = 0 GROUP BY category)",
                "workflow_days"),
      QStringLiteral("DELETE FROM aside_workflow_days WHERE rowid IN (SELECT min(rowid) FROM aside_workflow_days "
                     "WHERE start_minute = ?1 AND dated_wrong = 0 GROUP BY category)"),
  };
  for (const QString& each : sql) run(database, each, start);
}

// Whether any table holds a row in the day [?1, ?2).
bool dayTaken(SQLiteDatabase& database, std::int64_t start, std::int64_t end) {
  auto query = database.reuse(
      "SELECT EXISTS (SELECT 1 FROM minutes WHERE minute >= ?1 AND minute < ?2) "
      "OR EXISTS (SELECT 1 FROM app_minutes WHERE minute >= ?1 AND minute < ?2) "
      "OR EXISTS (SELECT 1 FROM workflow_minutes WHERE minute >= ?1 AND minute < ?2) "
      "OR EXISTS (SELECT 1 FROM day_summaries WHERE start_minute < ?2 AND end_minute > ?1) "
      "OR EXISTS (SELECT 1 FROM app_days WHERE start_minute < ?2 AND end_minute > ?1) "
      "OR EXISTS (SELECT 1 FROM workflow_days WHERE start_minute >= ?1 AND start_minute < ?2)");
  query.bind(start, 1);
  query.bind(end, 2);
  return query.step() && query.int64(0) != 0;
}

}  // namespace

std::vector<std::pair<const char*, const char*>> twins() {
  return {{"minutes", "aside_minutes"},
          {"app_minutes", "aside_app_minutes"},
          {"workflow_minutes", "aside_workflow_minutes"},
          {"day_summaries", "aside_day_summaries"},
          {"app_days", "aside_app_days"},
          {"workflow_days", "aside_workflow_days"}};
}

void createTables(SQLiteDatabase& database) {
  createTwin(database, "minutes", "aside_minutes", HistoryFileFormat::minutesTableBody(), "minute");
  createTwin(database, "app_minutes", "aside_app_minutes", AppHistoryTables::appMinutesTableBody(), "minute");
  createTwin(database, "workflow_minutes", "aside_workflow_minutes",
             QLatin1StringView(WorkflowHistoryTables::workflowMinutesTableBody()), "minute");
  createTwin(database, "day_summaries", "aside_day_summaries", HistoryFileFormat::daySummariesTableBody(),
             "start_minute");
  createTwin(database, "app_days", "aside_app_days", AppHistoryTables::appDaysTableBody(), "start_minute");
  createTwin(database, "workflow_days", "aside_workflow_days",
             QLatin1StringView(WorkflowHistoryTables::workflowDaysTableBody()), "start_minute");
}

void setAside(SQLiteDatabase& database, std::int64_t from) {
  static const QString sql[] = {
      statement("INSERT INTO aside_minutes (%1) SELECT %1 FROM minutes WHERE minute >= ?1", "minutes"),
      QStringLiteral("DELETE FROM minutes WHERE minute >= ?1"),
      statement("INSERT INTO aside_app_minutes (%1) SELECT %1 FROM app_minutes WHERE minute >= ?1", "app_minutes"),
      QStringLiteral("DELETE FROM app_minutes WHERE minute >= ?1"),
      statement("INSERT INTO aside_workflow_minutes (%1) SELECT %1 FROM workflow_minutes WHERE minute >= ?1",
                "workflow_minutes"),
      QStringLiteral("DELETE FROM workflow_minutes WHERE minute >= ?1"),
      statement("INSERT INTO aside_day_summaries (%1) SELECT %1 FROM day_summaries WHERE start_minute >= ?1",
                "day_summaries"),
      QStringLiteral("DELETE FROM day_summaries WHERE start_minute >= ?1"),
      statement("INSERT INTO aside_app_days (%1) SELECT %1 FROM app_days WHERE start_minute >= ?1", "app_days"),
      QStringLiteral("DELETE FROM app_days WHERE start_minute >= ?1"),
      statement("INSERT INTO aside_workflow_days (%1) SELECT %1 FROM workflow_days WHERE start_minute >= ?1",
                "workflow_days"),
      QStringLiteral("DELETE FROM workflow_days WHERE start_minute >= ?1"),
  };
  for (const QString& each : sql) run(database, each, from);
}

void markDatedWrong(SQLiteDatabase& database, std::int64_t from) {
  for (const char* sql :
       {"UPDATE aside_minutes SET dated_wrong = 1 WHERE minute >= ?1 AND dated_wrong = 0",
        "UPDATE aside_app_minutes SET dated_wrong = 1 WHERE minute >= ?1 AND dated_wrong = 0",
        "UPDATE aside_workflow_minutes SET dated_wrong = 1 WHERE minute >= ?1 AND dated_wrong = 0",
        "UPDATE aside_day_summaries SET dated_wrong = 1 WHERE start_minute >= ?1 AND dated_wrong = 0",
        "UPDATE aside_app_days SET dated_wrong = 1 WHERE start_minute >= ?1 AND dated_wrong = 0",
        "UPDATE aside_workflow_days SET dated_wrong = 1 WHERE start_minute >= ?1 AND dated_wrong = 0"}) {
    run(database, QString::fromLatin1(sql), from);
  }
}

void putBack(SQLiteDatabase& database, std::int64_t before, const QTimeZone& calendar) {
  // Minutes, a run of free ones at a time.
  std::vector<std::pair<std::int64_t, std::int64_t>> runs;
  auto free = database.reuse(freeMinutes);
  free.bind(before, 1);
  while (free.step()) {
    const std::int64_t minute = free.int64(0);
    if (!runs.empty() && runs.back().second == minute) {
      runs.back().second = minute + 1;
    } else {
      runs.emplace_back(minute, minute + 1);
    }
  }
  for (const auto& [from, to] : runs) putBackMinutes(database, from, to);

  // Days that have ended, each where its rows say it ends, else where the calendar ends it.
  std::vector<std::pair<std::int64_t, std::int64_t>> days;
  auto kept = database.reuse(
      "SELECT start_minute, max(end_minute) FROM (SELECT start_minute, end_minute FROM aside_day_summaries WHERE "
      "dated_wrong = 0 UNION ALL SELECT start_minute, end_minute FROM aside_app_days WHERE dated_wrong = 0 UNION ALL "
      "SELECT start_minute, NULL FROM aside_workflow_days WHERE dated_wrong = 0) WHERE start_minute < ?1 GROUP BY "
      "start_minute ORDER BY start_minute");
  kept.bind(before, 1);
  while (kept.step()) {
    const std::int64_t start = kept.int64(0);
    std::int64_t end =
        kept.isNull(1) ? HistoryWindow(Date::fromMinute(start), 1, calendar).end.minuteCeil() : kept.int64(1);
    if (end <= start) end = start + 1;
    if (end <= before) days.emplace_back(start, end);
  }
  for (const auto& [start, end] : days) {
    if (!dayTaken(database, start, end)) putBackDay(database, start);
  }
}

void dropBefore(SQLiteDatabase& database, std::int64_t before) {
  for (const char* sql :
       {"DELETE FROM aside_minutes WHERE minute < ?1", "DELETE FROM aside_app_minutes WHERE minute < ?1",
        "DELETE FROM aside_workflow_minutes WHERE minute < ?1",
        "DELETE FROM aside_day_summaries WHERE end_minute <= ?1", "DELETE FROM aside_app_days WHERE end_minute <= ?1",
        // Workflow day rows keep no end: kept one day further back, as the table's own.
        "DELETE FROM aside_workflow_days WHERE start_minute < ?1 - 1440"}) {
    run(database, QString::fromLatin1(sql), before);
  }
}

}  // namespace tw::HistoryAside
