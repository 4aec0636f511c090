/*
 * Brings an opened SQLite file to the current table layout, or refuses it by throwing. prepare()
 * reads the file's application id, version and object count, and from these creates the tables,
 * migrates an older layout or rejects the file; an integrity check and the workflow tables follow.
 * Creating and migrating each run in one immediate transaction that also writes the version
 * number, so layout and number change together. The CREATE statements and the column-name lists
 * come from the same column arrays, which keeps names and order in step.
 */
#include "history/HistoryFileFormat.h"

#include <QSet>

#include "history/AppHistoryTables.h"
#include "history/HistoryStoreError.h"
#include "history/ImmediateTransaction.h"
#include "history/SQLiteDatabase.h"
#include "history/WorkflowHistoryTables.h"

namespace tw::HistoryFileFormat {

namespace {

// Shared by minutes and day_summaries, so a column added to minuteColumns reaches both tables of a
// new file. Files that already exist get it only through a migration step.
QStringList minuteColumnDefinitions() {
  QStringList definitions;
  for (const MinuteColumn& column : minuteColumns) {
    definitions << QLatin1StringView(column.name) + QLatin1Char(' ') +
                       (column.integer ? QLatin1StringView("INTEGER") : QLatin1StringView("REAL")) +
                       QLatin1StringView(" NOT NULL DEFAULT 0");
  }
  return definitions;
}

// Answers 0 when there is no row, the same value SQLite reports for an id or version that was
// never set.
std::int64_t pragmaValue(SQLiteDatabase& database, const char* sql) {
  auto statement = database.prepare(sql);
  return statement.step() ? statement.int64(0) : 0;
}

// quick_check answers with the single row "ok" when it finds nothing wrong.
void checkIntegrity(SQLiteDatabase& database, const char* detail) {
  if (database.queryText("PRAGMA quick_check") != QStringLiteral("ok")) throw HistoryStoreError::damaged(detail);
}

void setCurrentVersion(SQLiteDatabase& database) {
  database.execute(QStringLiteral("PRAGMA user_version = %1").arg(currentVersion));
}

// Formats before 4 had no temperature figures; existing rows read 0 for them, which is what a
// minute without temperature readings holds.
void addTemperatureColumns(SQLiteDatabase& database) {
  for (const char* table : {"minutes", "day_summaries"}) {
    QSet<QString> present;
    auto info = database.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(QLatin1StringView(table)));
    while (info.step()) present.insert(info.text(1).value_or(QString()));
    for (const char* column : {"temp_s", "temp_sum", "temp_peak"}) {
      // SQLite refuses to add a column twice, and the day_summaries of a version 1 or 2 file was
      // created from the current definitions just before this.
      if (present.contains(QLatin1StringView(column))) continue;
      database.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 REAL NOT NULL DEFAULT 0")
                           .arg(QLatin1StringView(table), QLatin1StringView(column)));
    }
  }
}

void createAllTables(SQLiteDatabase& database) {
  database.execute(createMinutesTable());
  database.execute(createMetaTable());
  AppHistoryTables::createAppTables(database);
  database.execute(createDaySummariesTable());
  AppHistoryTables::createAppDays(database);
  WorkflowHistoryTables::createWorkflowTables(database);
  database.execute(QStringLiteral("PRAGMA application_id = %1").arg(applicationID));
  setCurrentVersion(database);
}

// The steps add up: version 1 runs all of them, version 2 skips the app tables, and version 3 gets
// only the temperature columns. The version is written last.
void migrateFrom(SQLiteDatabase& database, std::int64_t version) {
  if (version == 1) AppHistoryTables::createAppTables(database);
  if (version <= 2) {
    database.execute(createDaySummariesTable());
    AppHistoryTables::createAppDays(database);
  }
  addTemperatureColumns(database);
  setCurrentVersion(database);
}

}  // namespace

QStringList minuteColumnNames() {
  QStringList names;
  for (const MinuteColumn& column : minuteColumns) names << QLatin1StringView(column.name);
  return names;
}

// Minute columns first, then day columns, in the order createDaySummariesTable() declares them.
// The key start_minute is left out.
QStringList daySummaryColumnNames() {
  QStringList names = minuteColumnNames();
  for (const DayColumn& column : dayColumns) names << QLatin1StringView(column.name);
  return names;
}

QString createMinutesTable() {
  return QStringLiteral("CREATE TABLE minutes (minute INTEGER PRIMARY KEY, ") +
         minuteColumnDefinitions().join(QStringLiteral(", ")) + QStringLiteral(") WITHOUT ROWID");
}

QString createMetaTable() { return QStringLiteral("CREATE TABLE meta (key INTEGER PRIMARY KEY, value REAL NOT NULL)"); }

QString createDaySummariesTable() {
  QStringList definitions = minuteColumnDefinitions();
  for (const DayColumn& column : dayColumns) {
    definitions << QLatin1StringView(column.name) + QLatin1Char(' ') + QLatin1StringView(column.type);
  }
  return QStringLiteral("CREATE TABLE IF NOT EXISTS day_summaries (start_minute INTEGER PRIMARY KEY, ") +
         definitions.join(QStringLiteral(", ")) + QStringLiteral(") WITHOUT ROWID");
}

void prepare(SQLiteDatabase& database) {
  const std::int64_t application = pragmaValue(database, "PRAGMA application_id");
  const std::int64_t version = pragmaValue(database, "PRAGMA user_version");
  const std::int64_t objects = pragmaValue(database, "SELECT count(*) FROM sqlite_master");

  // Another program's database may also have id 0 and version 0, so tables are created only in a
  // file that holds no objects at all.
  if (application == 0 && version == 0 && objects == 0) {
    inImmediateTransaction(database, [&] { createAllTables(database); });
  } else if (application == applicationID) {
    if (version == 1 || version == 2 || version == 3) {
      // Checked before the layout changes, so a damaged file is refused instead of altered.
      checkIntegrity(database, "integrity check failed before migration");
      inImmediateTransaction(database, [&] { migrateFrom(database, version); });
    } else if (version != currentVersion) {
      throw HistoryStoreError::unsupportedVersion(version);
    }
  } else {
    throw HistoryStoreError::unrecognizedFile();
  }

  checkIntegrity(database, "integrity check failed");
  // Runs for each accepted file, also one just created, so createWorkflowTables() has to tolerate
  // tables that are already there. Migrated files get theirs here.
  inImmediateTransaction(database, [&] { WorkflowHistoryTables::createWorkflowTables(database); });
}

}  // namespace tw::HistoryFileFormat
