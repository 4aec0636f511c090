#include "history/HistoryAside.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <limits>

#include "history/AppHistoryTables.h"
#include "history/HistoryFileFormat.h"
#include "history/SQLiteDatabase.h"
#include "history/WorkflowHistoryTables.h"

namespace tw::HistoryAside {

namespace {

// A minute table and its twin, with the statements that move rows between them, made once.
struct Twin {
  Table table;
  QString create;
  QString columns;
  QByteArray setAside[2];  // copy, delete
  QByteArray putBack[2];
  QByteArray free;
  QByteArray drop;
  QByteArray recorded;
  QByteArray dropAt;
  const char* aside;
};

Twin twin(Table table, const char* name, const char* aside, const QString& body, const QStringList& columns) {
  const QString list = columns.join(QLatin1Char(','));
  const auto copy = [&list](const char* source, const char* target) {
    return QStringLiteral(
               "INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE minute >= ? AND minute < ? ON CONFLICT DO NOTHING")
        .arg(QLatin1StringView(target), list, QLatin1StringView(source))
        .toUtf8();
  };
  const auto remove = [](const char* from) {
    return QStringLiteral("DELETE FROM %1 WHERE minute >= ? AND minute < ?").arg(QLatin1StringView(from)).toUtf8();
  };
  return {table,
          QStringLiteral("CREATE TABLE IF NOT EXISTS %1 ").arg(QLatin1StringView(aside)) + body,
          list,
          {copy(name, aside), remove(name)},
          {copy(aside, name), remove(aside)},
          QStringLiteral("SELECT DISTINCT minute FROM %1 AS a WHERE minute < ? AND NOT EXISTS (SELECT 1 FROM %2 "
                         "WHERE %2.minute = a.minute) ORDER BY minute")
              .arg(QLatin1StringView(aside), QLatin1StringView(name))
              .toUtf8(),
          remove(aside),
          QStringLiteral("SELECT 1 FROM %1 WHERE minute = ? LIMIT 1").arg(QLatin1StringView(name)).toUtf8(),
          QStringLiteral("DELETE FROM %1 WHERE minute = ?").arg(QLatin1StringView(aside)).toUtf8(),
          aside};
}

const std::array<Twin, 3>& twins() {
  static const std::array<Twin, 3> all = [] {
    QStringList app{QStringLiteral("minute"), QStringLiteral("app")};
    for (const char* column : AppHistoryTables::columns) app << QLatin1StringView(column);
    return std::array<Twin, 3>{
        twin(Table::minutes, "minutes", "aside_minutes", HistoryFileFormat::minutesTableBody(),
             QStringList{QStringLiteral("minute")} + HistoryFileFormat::minuteColumnNames()),
        twin(Table::appMinutes, "app_minutes", "aside_app_minutes", AppHistoryTables::appMinutesTableBody(), app),
        twin(Table::workflowMinutes, "workflow_minutes", "aside_workflow_minutes",
             QLatin1StringView(WorkflowHistoryTables::workflowMinutesTableBody()),
             {QStringLiteral("minute"), QStringLiteral("category"), QStringLiteral("session")}),
    };
  }();
  return all;
}

const Twin& twinOf(Table table) {
  for (const Twin& twin : twins()) {
    if (twin.table == table) return twin;
  }
  return twins().front();
}

// Moves the rows of [from, to) by a copy and a delete; a row already at its place stays there.
bool move(SQLiteDatabase& database, const QByteArray (&statements)[2], std::int64_t from, std::int64_t to) {
  bool moved = false;
  for (const QByteArray& sql : statements) {
    auto statement = database.reuse(sql.constData());
    statement.bind(from, 1);
    statement.bind(to, 2);
    statement.step();
    moved = database.changes() > 0;
  }
  return moved;
}

}  // namespace

void createTables(SQLiteDatabase& database) {
  for (const Twin& twin : twins()) database.execute(twin.create);
}

std::vector<std::pair<const char*, QStringList>> tableColumns() {
  std::vector<std::pair<const char*, QStringList>> tables;
  for (const Twin& twin : twins()) tables.emplace_back(twin.aside, twin.columns.split(QLatin1Char(',')));
  return tables;
}

bool setAside(SQLiteDatabase& database, std::int64_t from, std::int64_t to) {
  bool moved = false;
  for (const Twin& twin : twins()) moved = move(database, twin.setAside, from, to) || moved;
  return moved;
}

void putBack(SQLiteDatabase& database, std::int64_t before) {
  for (const Twin& twin : twins()) {
    // Only to minutes their table leaves free, a run of them at a time.
    std::vector<std::pair<std::int64_t, std::int64_t>> runs;
    auto free = database.reuse(twin.free.constData());
    free.bind(before, 1);
    while (free.step()) {
      const std::int64_t minute = free.int64(0);
      if (!runs.empty() && runs.back().second == minute) {
        runs.back().second = minute + 1;
      } else {
        runs.emplace_back(minute, minute + 1);
      }
    }
    for (const auto& [from, to] : runs) move(database, twin.putBack, from, to);
  }
}

void drop(SQLiteDatabase& database, std::int64_t from, std::int64_t to) {
  for (const Twin& twin : twins()) {
    auto remove = database.reuse(twin.drop.constData());
    remove.bind(from, 1);
    remove.bind(to, 2);
    remove.step();
  }
}

std::set<std::int64_t> recorded(SQLiteDatabase& database, Table table, const std::set<std::int64_t>& minutes) {
  std::set<std::int64_t> held;
  if (minutes.empty()) return held;
  auto query = database.reuse(twinOf(table).recorded.constData());
  for (const std::int64_t minute : minutes) {
    query.bind(minute, 1);
    if (query.step()) held.insert(minute);
    query.reset();
  }
  return held;
}

void dropAt(SQLiteDatabase& database, Table table, const std::set<std::int64_t>& minutes) {
  auto remove = database.reuse(twinOf(table).dropAt.constData());
  for (const std::int64_t minute : minutes) {
    remove.bind(minute, 1);
    remove.step();
    remove.reset();
  }
}

}  // namespace tw::HistoryAside
