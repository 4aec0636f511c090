#include "history/HistoryAside.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <array>
#include <utility>

#include "history/AppHistoryTables.h"
#include "history/HistoryFileFormat.h"
#include "history/SQLiteDatabase.h"
#include "history/WorkflowHistoryTables.h"

namespace tw::HistoryAside {

namespace {

// A minute table and its twin, with the statements that move rows between them, made once. A twin
// has no key: it keeps every row set aside, several of one minute among them (a minute recorded
// beside a row kept aside, and set aside in turn), and gives back the oldest of each.
struct Twin {
  Table table;
  const char* name;
  const char* aside;
  QString create;
  QString index;
  QString columns;
  QByteArray setAside[2];  // copy, delete
  QByteArray putBack[2];
  QByteArray drop;
  QByteArray recorded;
};

// The main table's columns without its key: the twin's.
QString keyless(const QString& body) {
  QString columns = body;
  columns.remove(QStringLiteral(" WITHOUT ROWID"));
  columns.remove(QRegularExpression(QStringLiteral(", PRIMARY KEY\\([^)]*\\)")));
  columns.replace(QStringLiteral(" PRIMARY KEY"), QStringLiteral(" NOT NULL"));
  return columns;
}

Twin twin(Table table, const char* name, const char* aside, const QString& body, const QStringList& columns,
          const char* key) {
  const QString list = columns.join(QLatin1Char(','));
  const QString range = QStringLiteral("minute >= ?1 AND minute < ?2");
  // The oldest row of each key in the range.
  const QString oldest = QStringLiteral("rowid IN (SELECT min(rowid) FROM %1 WHERE %2 GROUP BY %3)")
                             .arg(QLatin1StringView(aside), range, QLatin1StringView(key));
  const auto sql = [](const QString& text) { return text.toUtf8(); };
  return {table,
          name,
          aside,
          QStringLiteral("CREATE TABLE IF NOT EXISTS %1 %2").arg(QLatin1StringView(aside), keyless(body)),
          QStringLiteral("CREATE INDEX IF NOT EXISTS %1_minute ON %1 (minute)").arg(QLatin1StringView(aside)),
          list,
          {sql(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE %4")
                   .arg(QLatin1StringView(aside), list, QLatin1StringView(name), range)),
           sql(QStringLiteral("DELETE FROM %1 WHERE %2").arg(QLatin1StringView(name), range))},
          {sql(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE %4")
                   .arg(QLatin1StringView(name), list, QLatin1StringView(aside), oldest)),
           sql(QStringLiteral("DELETE FROM %1 WHERE %2").arg(QLatin1StringView(aside), oldest))},
          sql(QStringLiteral("DELETE FROM %1 WHERE minute < ?").arg(QLatin1StringView(aside))),
          sql(QStringLiteral("SELECT 1 FROM %1 WHERE minute = ? LIMIT 1").arg(QLatin1StringView(name)))};
}

const std::array<Twin, 3>& twins() {
  static const std::array<Twin, 3> all = [] {
    QStringList app{QStringLiteral("minute"), QStringLiteral("app")};
    for (const char* column : AppHistoryTables::columns) app << QLatin1StringView(column);
    return std::array<Twin, 3>{
        twin(Table::minutes, "minutes", "aside_minutes", HistoryFileFormat::minutesTableBody(),
             QStringList{QStringLiteral("minute")} + HistoryFileFormat::minuteColumnNames(), "minute"),
        twin(Table::appMinutes, "app_minutes", "aside_app_minutes", AppHistoryTables::appMinutesTableBody(), app,
             "minute, app"),
        twin(Table::workflowMinutes, "workflow_minutes", "aside_workflow_minutes",
             QLatin1StringView(WorkflowHistoryTables::workflowMinutesTableBody()),
             {QStringLiteral("minute"), QStringLiteral("category"), QStringLiteral("session")}, "minute"),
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

// Runs a copy and a delete over the minutes [from, to). True when the copy moved a row.
bool move(SQLiteDatabase& database, const QByteArray (&statements)[2], std::int64_t from, std::int64_t to) {
  bool moved = false;
  for (const QByteArray& sql : statements) {
    auto statement = database.reuse(sql.constData());
    statement.bind(from, 1);
    statement.bind(to, 2);
    statement.step();
    if (&sql == &statements[0]) moved = database.changes() > 0;
  }
  return moved;
}

// The minutes kept aside before ?1 at which no minute table holds a row, in order. A folded day holds
// all its minutes: its rows keep no minutes to tell the free ones by, and a minute put back there
// would be folded onto its totals.
const QByteArray& freeMinutes() {
  static const QByteArray sql = [] {
    QStringList aside;
    QStringList taken;
    for (const Twin& twin : twins()) {
      aside << QStringLiteral("SELECT minute FROM %1 WHERE minute < ?1").arg(QLatin1StringView(twin.aside));
      taken
          << QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 WHERE minute = a.minute)").arg(QLatin1StringView(twin.name));
    }
    for (const char* days : {"day_summaries", "app_days"}) {
      taken << QStringLiteral(
                   "NOT EXISTS (SELECT 1 FROM %1 WHERE start_minute = (SELECT max(start_minute) FROM %1 "
                   "WHERE start_minute <= a.minute) AND end_minute > a.minute)")
                   .arg(QLatin1StringView(days));
    }
    return QStringLiteral("SELECT minute FROM (%1) AS a WHERE %2 ORDER BY minute")
        .arg(aside.join(QStringLiteral(" UNION ")), taken.join(QStringLiteral(" AND ")))
        .toUtf8();
  }();
  return sql;
}

// An earlier version's twin kept one row a key and dropped the other: it is made again, keyless.
void rebuildKeyed(SQLiteDatabase& database, const Twin& twin) {
  auto schema = database.reuse("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?");
  schema.bindText(QString::fromLatin1(twin.aside), 1);
  if (!schema.step() || !schema.text(0).value_or(QString()).contains(QStringLiteral("WITHOUT ROWID"))) return;
  const QLatin1StringView aside(twin.aside);
  database.execute(QStringLiteral("ALTER TABLE %1 RENAME TO %1_keyed").arg(aside));
  database.execute(twin.create);
  database.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %1_keyed").arg(aside, twin.columns));
  database.execute(QStringLiteral("DROP TABLE %1_keyed").arg(aside));
}

}  // namespace

void createTables(SQLiteDatabase& database) {
  for (const Twin& twin : twins()) {
    database.execute(twin.create);
    rebuildKeyed(database, twin);
    database.execute(twin.index);
  }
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
  // A run of free minutes at a time.
  std::vector<std::pair<std::int64_t, std::int64_t>> runs;
  auto free = database.reuse(freeMinutes().constData());
  free.bind(before, 1);
  while (free.step()) {
    const std::int64_t minute = free.int64(0);
    if (!runs.empty() && runs.back().second == minute) {
      runs.back().second = minute + 1;
    } else {
      runs.emplace_back(minute, minute + 1);
    }
  }
  for (const auto& [from, to] : runs) {
    for (const Twin& twin : twins()) move(database, twin.putBack, from, to);
  }
}

void dropBefore(SQLiteDatabase& database, std::int64_t before) {
  for (const Twin& twin : twins()) {
    auto remove = database.reuse(twin.drop.constData());
    remove.bind(before, 1);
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

}  // namespace tw::HistoryAside
