#include "history/HistoryAside.h"

#include <QString>
#include <array>
#include <limits>

#include "history/AppHistoryTables.h"
#include "history/HistoryFileFormat.h"
#include "history/SQLiteDatabase.h"
#include "history/WorkflowHistoryTables.h"

namespace tw::HistoryAside {

namespace {

struct Twin {
  Table table;
  const char* name;
  const char* aside;
  QString body;
  QStringList columns;
};

std::array<Twin, 3> twins() {
  QStringList app{QStringLiteral("minute"), QStringLiteral("app")};
  for (const char* column : AppHistoryTables::columns) app << QLatin1StringView(column);
  return {{
      {Table::minutes, "minutes", "aside_minutes", HistoryFileFormat::minutesTableBody(),
       QStringList{QStringLiteral("minute")} + HistoryFileFormat::minuteColumnNames()},
      {Table::appMinutes, "app_minutes", "aside_app_minutes", AppHistoryTables::appMinutesTableBody(), app},
      {Table::workflowMinutes,
       "workflow_minutes",
       "aside_workflow_minutes",
       QLatin1StringView(WorkflowHistoryTables::workflowMinutesTableBody()),
       {QStringLiteral("minute"), QStringLiteral("category"), QStringLiteral("session")}},
  }};
}

const char* asideName(Table table) {
  switch (table) {
    case Table::minutes: return "aside_minutes";
    case Table::appMinutes: return "aside_app_minutes";
    case Table::workflowMinutes: return "aside_workflow_minutes";
  }
  return "aside_minutes";
}

// Moves the rows of [from, to) from one table to its twin; a row already at its place stays there.
bool move(SQLiteDatabase& database, const QString& columns, const char* source, const char* target, std::int64_t from,
          std::int64_t to) {
  auto copy = database.reuse(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE minute >= ? AND minute < ? "
                                            "ON CONFLICT DO NOTHING")
                                 .arg(QLatin1StringView(target), columns, QLatin1StringView(source)));
  copy.bind(from, 1);
  copy.bind(to, 2);
  copy.step();
  auto remove =
      database.reuse(QStringLiteral("DELETE FROM %1 WHERE minute >= ? AND minute < ?").arg(QLatin1StringView(source)));
  remove.bind(from, 1);
  remove.bind(to, 2);
  remove.step();
  return database.changes() > 0;
}

}  // namespace

void createTables(SQLiteDatabase& database) {
  for (const Twin& twin : twins()) {
    database.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 ").arg(QLatin1StringView(twin.aside)) + twin.body);
  }
}

std::vector<std::pair<const char*, QStringList>> tableColumns() {
  std::vector<std::pair<const char*, QStringList>> tables;
  for (const Twin& twin : twins()) tables.emplace_back(twin.aside, twin.columns);
  return tables;
}

bool setAside(SQLiteDatabase& database, std::int64_t from, std::int64_t to) {
  bool moved = false;
  for (const Twin& twin : twins()) {
    moved = move(database, twin.columns.join(QLatin1Char(',')), twin.name, twin.aside, from, to) || moved;
  }
  return moved;
}

void putBack(SQLiteDatabase& database, std::int64_t before) {
  for (const Twin& twin : twins()) {
    move(database, twin.columns.join(QLatin1Char(',')), twin.aside, twin.name, std::numeric_limits<std::int64_t>::min(),
         before);
  }
}

void drop(SQLiteDatabase& database, std::int64_t from, std::int64_t to) {
  for (const Twin& twin : twins()) {
    auto remove = database.reuse(
        QStringLiteral("DELETE FROM %1 WHERE minute >= ? AND minute < ?").arg(QLatin1StringView(twin.aside)));
    remove.bind(from, 1);
    remove.bind(to, 2);
    remove.step();
  }
}

std::set<std::int64_t> heldAside(SQLiteDatabase& database, Table table, const std::set<std::int64_t>& minutes) {
  std::set<std::int64_t> held;
  if (minutes.empty()) return held;
  auto query = database.reuse(
      QStringLiteral("SELECT 1 FROM %1 WHERE minute = ? LIMIT 1").arg(QLatin1StringView(asideName(table))));
  for (const std::int64_t minute : minutes) {
    query.bind(minute, 1);
    if (query.step()) held.insert(minute);
    query.reset();
  }
  return held;
}

void dropAt(SQLiteDatabase& database, Table table, const std::set<std::int64_t>& minutes) {
  auto remove =
      database.reuse(QStringLiteral("DELETE FROM %1 WHERE minute = ?").arg(QLatin1StringView(asideName(table))));
  for (const std::int64_t minute : minutes) {
    remove.bind(minute, 1);
    remove.step();
    remove.reset();
  }
}

}  // namespace tw::HistoryAside
