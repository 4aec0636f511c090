#include "history/tables/HistoryFileFormat.h"

#include <sqlite3.h>

#include <QSet>
#include <optional>
#include <vector>

#include "history/file/HistoryFileHeader.h"
#include "history/file/HistorySideFiles.h"
#include "history/file/HistoryStoreError.h"
#include "history/file/ImmediateTransaction.h"
#include "history/file/SQLiteDatabase.h"
#include "history/tables/AppHistoryTables.h"
#include "history/tables/HistoryAside.h"
#include "history/tables/HistoryFileCopy.h"
#include "history/tables/WorkflowHistoryTables.h"

namespace tw::HistoryFileFormat {

namespace {

QStringList minuteColumnDefinitions() {
  QStringList definitions;
  for (const MinuteColumn& column : minuteColumns) {
    definitions << QLatin1StringView(column.name) + QLatin1Char(' ') +
                       (column.integer ? QLatin1StringView("INTEGER") : QLatin1StringView("REAL")) +
                       QLatin1StringView(" NOT NULL DEFAULT 0");
  }
  return definitions;
}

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
  HistoryAside::createTables(database);
  database.execute(QStringLiteral("PRAGMA application_id = %1").arg(applicationID));
  setCurrentVersion(database);
}

// A table of the format and the columns its rows are read and written with. A table that may be
// created is made when missing (the workflow tables and those of minutes kept aside came after the
// others, without a new format).
struct Table {
  const char* name;
  QStringList columns;
  bool mayBeCreated;
};

QStringList appColumns() {
  QStringList names;
  for (const char* column : AppHistoryTables::columns) names << QLatin1StringView(column);
  return names;
}

std::vector<Table> mainTables() {
  return {
      {"minutes", QStringList{QStringLiteral("minute")} + minuteColumnNames(), false},
      {"meta", {QStringLiteral("key"), QStringLiteral("value")}, false},
      {"apps", {QStringLiteral("id"), QStringLiteral("bundle"), QStringLiteral("name")}, false},
      {"app_minutes", QStringList{QStringLiteral("minute"), QStringLiteral("app")} + appColumns(), false},
      {"day_summaries", QStringList{QStringLiteral("start_minute")} + daySummaryColumnNames(), false},
      {"app_days",
       QStringList{QStringLiteral("start_minute"), QStringLiteral("end_minute"), QStringLiteral("app")} + appColumns(),
       false},
      {"workflow_minutes", {QStringLiteral("minute"), QStringLiteral("category"), QStringLiteral("session")}, true},
      {"workflow_days",
       {QStringLiteral("start_minute"), QStringLiteral("category"), QStringLiteral("minutes"),
        QStringLiteral("sessions"), QStringLiteral("known_s"), QStringLiteral("elevated_s"),
        QStringLiteral("critical_s"), QStringLiteral("unknown_s"), QStringLiteral("swap_out_bytes"),
        QStringLiteral("swap_known_s"), QStringLiteral("cpu_high_s"), QStringLiteral("cpu_s")},
       true},
  };
}

std::vector<Table> tables() {
  std::vector<Table> all = mainTables();
  // The twins of rows kept aside came after the others too.
  for (const auto& [table, aside] : HistoryAside::twins()) all.push_back({aside, columnsOf(table), true});
  return all;
}

// Without one of its tables or columns every later write would fail; such a file is damaged.
void checkTables(SQLiteDatabase& database) {
  for (const Table& table : tables()) {
    QSet<QString> present;
    auto info = database.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(QLatin1StringView(table.name)));
    while (info.step()) present.insert(info.text(1).value_or(QString()));
    if (present.isEmpty()) {
      if (table.mayBeCreated) continue;
      throw HistoryStoreError::damaged(QStringLiteral("the table %1 is missing").arg(QLatin1StringView(table.name)));
    }
    for (const QString& column : table.columns) {
      if (!present.contains(column)) {
        throw HistoryStoreError::damaged(
            QStringLiteral("the column %1 of the table %2 is missing").arg(column, QLatin1StringView(table.name)));
      }
    }
  }
}

// The format keeps SQLite's rollback journal. A file another tool switched to a write-ahead log is
// switched back (its log goes into the file) before the first write.
void useRollbackJournal(SQLiteDatabase& database) {
  const std::optional<QString> mode = database.queryText("PRAGMA journal_mode = DELETE");
  if (mode != QStringLiteral("delete")) {
    throw HistoryStoreError::failed(
        QStringLiteral("the history file's journal stayed in %1 mode").arg(mode.value_or(QStringLiteral("another"))));
  }
}

std::unique_ptr<SQLiteDatabase> openPrepared(const QString& path) {
  auto database = std::make_unique<SQLiteDatabase>(path);
  prepare(*database);
  return database;
}

// Called inside a catch block: whether the failure says the file is not one to use (rather than
// that the open did not work this time).
bool refusesTheFile() {
  try {
    throw;
  } catch (const HistoryStoreError& error) {
    return error.kind() == HistoryStoreError::Kind::damaged ||
           error.kind() == HistoryStoreError::Kind::unrecognizedFile ||
           error.kind() == HistoryStoreError::Kind::unsupportedVersion;
  } catch (const SQLiteError& error) {
    return (error.code & 0xff) == SQLITE_CORRUPT || (error.code & 0xff) == SQLITE_NOTADB;
  } catch (...) {
    return false;
  }
}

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

QString figureInRange(const QString& column, bool mayBeNegative) {
  // A comparison with NULL is not true, and none with an infinity holds: both bounds leave them out.
  return QStringLiteral("(%1 %2 AND %1 < 9223372036854775807)")
      .arg(column, mayBeNegative ? QLatin1StringView("> -9223372036854775807") : QLatin1StringView(">= 0"));
}

QStringList daySummaryColumnNames() {
  QStringList names = minuteColumnNames();
  for (const DayColumn& column : dayColumns) names << QLatin1StringView(column.name);
  return names;
}

QString minutesTableBody() {
  return QStringLiteral("(minute INTEGER PRIMARY KEY, ") + minuteColumnDefinitions().join(QStringLiteral(", ")) +
         QStringLiteral(") WITHOUT ROWID");
}

QString createMinutesTable() { return QStringLiteral("CREATE TABLE minutes ") + minutesTableBody(); }

QString createMetaTable() { return QStringLiteral("CREATE TABLE meta (key INTEGER PRIMARY KEY, value REAL NOT NULL)"); }

QString daySummariesTableBody() {
  QStringList definitions = minuteColumnDefinitions();
  for (const DayColumn& column : dayColumns) {
    definitions << QLatin1StringView(column.name) + QLatin1Char(' ') + QLatin1StringView(column.type);
  }
  return QStringLiteral("(start_minute INTEGER PRIMARY KEY, ") + definitions.join(QStringLiteral(", ")) +
         QStringLiteral(") WITHOUT ROWID");
}

QString createDaySummariesTable() {
  return QStringLiteral("CREATE TABLE IF NOT EXISTS day_summaries ") + daySummariesTableBody();
}

QStringList columnsOf(const char* table) {
  for (const Table& each : mainTables()) {
    if (QLatin1StringView(each.name) == QLatin1StringView(table)) return each.columns;
  }
  return {};
}

QString placeholders(int count) {
  QStringList marks;
  for (int i = 0; i < count; ++i) marks << QStringLiteral("?");
  return marks.join(QStringLiteral(", "));
}

void checkHeader(const HistoryFileHeader& header) {
  // SQLite would wait on a pipe for ever, and a folder holds no history.
  if (header.otherThanAFile) throw HistoryStoreError::unrecognizedFile();
  if (header.fileSize == 0) return;
  if (!header.isSQLite) throw HistoryStoreError::unrecognizedFile();
  if (header.applicationID == applicationID) {
    if (header.userVersion > currentVersion) throw HistoryStoreError::unsupportedVersion(header.userVersion);
    if (header.userVersion < 1) throw HistoryStoreError::unrecognizedFile();
  } else if (header.applicationID != 0 || header.userVersion != 0 || !header.emptySchema) {
    throw HistoryStoreError::unrecognizedFile();
  }
}

void prepare(SQLiteDatabase& database) {
  const std::int64_t application = pragmaValue(database, "PRAGMA application_id");
  const std::int64_t version = pragmaValue(database, "PRAGMA user_version");
  const std::int64_t objects = pragmaValue(database, "SELECT count(*) FROM sqlite_master");

  if (application == 0 && version == 0 && objects == 0) {
    inImmediateTransaction(database, [&] { createAllTables(database); });
  } else if (application == applicationID && version >= 1) {
    if (version == 1 || version == 2 || version == 3) {
      checkIntegrity(database, "integrity check failed before migration");
      // A table the migration cannot make whole rolls the migration back.
      inImmediateTransaction(database, [&] {
        migrateFrom(database, version);
        checkTables(database);
      });
    } else if (version != currentVersion) {
      throw HistoryStoreError::unsupportedVersion(version);
    }
  } else {
    // Format 0 or below was never written: like another application id, not our file.
    throw HistoryStoreError::unrecognizedFile();
  }

  checkIntegrity(database, "integrity check failed");
  checkTables(database);
  useRollbackJournal(database);
  inImmediateTransaction(database, [&] {
    WorkflowHistoryTables::createWorkflowTables(database);
    HistoryAside::createTables(database);
  });
}

std::unique_ptr<SQLiteDatabase> open(const QString& path, const FreeSpace& freeSpace) {
  HistoryFileCopy::putBackLeftover(path);
  const HistoryFileHeader header = HistoryFileHeader::read(path);
  checkHeader(header);
  HistoryFileCopy::checkRoom(path, freeSpace);
  HistorySideFiles::setStrayAside(path, header);
  std::optional<HistoryFileCopy> copy = HistoryFileCopy::beforeApplying(path);
  if (!copy) return openPrepared(path);
  try {
    std::unique_ptr<SQLiteDatabase> database = openPrepared(path);
    copy->remove();
    return database;
  } catch (...) {
    // The connection is closed by now.
    if (!refusesTheFile()) {
      copy->putBack();
      throw;
    }
  }
  copy->putBackSettingAside();
  return openPrepared(path);
}

std::unique_ptr<SQLiteDatabase> openForReading(const QString& path) {
  const HistoryFileHeader header = HistoryFileHeader::read(path);
  checkHeader(header);
  if (header.fileSize == 0) return nullptr;
  if (header.userVersion != currentVersion || header.journalVersion != 1) throw HistoryStoreError::inUse();
  auto database = std::make_unique<SQLiteDatabase>(path, SQLiteDatabase::Access::readOnly);
  checkTables(*database);
  return database;
}

}  // namespace tw::HistoryFileFormat
