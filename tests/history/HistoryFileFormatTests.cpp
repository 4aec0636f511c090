#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "history/HistoryFileFormat.h"
#include "history/HistoryFixtures.h"
#include "history/HistoryStoreError.h"
#include "history/RawSQLite.h"
#include "history/SQLiteDatabase.h"
#include "support/TempFolder.h"

namespace tw {
namespace {

const QStringList allTables{
    QStringLiteral("minutes"),          QStringLiteral("meta"),          QStringLiteral("apps"),
    QStringLiteral("app_minutes"),      QStringLiteral("day_summaries"), QStringLiteral("app_days"),
    QStringLiteral("workflow_minutes"), QStringLiteral("workflow_days")};

const QStringList temperature{QStringLiteral("temp_s"), QStringLiteral("temp_sum"), QStringLiteral("temp_peak")};

const QStringList dayFields{
    QStringLiteral("end_minute"),       QStringLiteral("first_minute"),    QStringLiteral("last_minute"),
    QStringLiteral("cpu_best_minute"),  QStringLiteral("cpu_best_mean"),   QStringLiteral("cpu_best_s"),
    QStringLiteral("gpu_best_minute"),  QStringLiteral("gpu_best_mean"),   QStringLiteral("gpu_best_s"),
    QStringLiteral("swap_best_minute"), QStringLiteral("swap_best_bytes"), QStringLiteral("swap_best_s")};

class HistoryFileFormatTest : public ::testing::Test {
 protected:
  // Prepares the file as the store's open step does; the refusal, if any.
  std::optional<HistoryStoreError> prepareFile() {
    try {
      SQLiteDatabase database(path_);
      HistoryFileFormat::prepare(database);
    } catch (const HistoryStoreError& error) {
      return error;
    } catch (const SQLiteError& error) {
      return HistoryStoreError::fromSQLite(error);
    }
    return std::nullopt;
  }

  test::RawSQLite raw() { return test::RawSQLite(path_); }
  QStringList tables() {
    return test::RawSQLite(path_).texts(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"));
  }
  std::optional<std::int64_t> pragma(const char* name) {
    return test::RawSQLite(path_).integer(QStringLiteral("PRAGMA %1").arg(QLatin1StringView(name)));
  }

  test::TempFolder folder_;
  QString path_ = folder_.file(QStringLiteral("UsageHistory.sqlite"));
};

TEST_F(HistoryFileFormatTest, ANewFileGetsEveryTableTheIdentificationAndNoMetaRows) {
  EXPECT_EQ(prepareFile(), std::nullopt);
  EXPECT_EQ(tables(), allTables);
  EXPECT_EQ(pragma("application_id"), 0x514C5241);  // "QLRA"
  EXPECT_EQ(pragma("user_version"), 4);
  test::RawSQLite file(path_);
  EXPECT_EQ(file.integer(QStringLiteral("SELECT count(*) FROM meta")), 0);

  const QStringList figures = test::figuresBeforeTemperature() + temperature;
  EXPECT_EQ(file.columns(QStringLiteral("minutes")), QStringList{QStringLiteral("minute")} + figures);
  EXPECT_EQ(file.columns(QStringLiteral("day_summaries")),
            QStringList{QStringLiteral("start_minute")} + figures + dayFields);
  // The byte counts are integers; every other figure is real.
  EXPECT_EQ(file.texts(QStringLiteral("SELECT name FROM pragma_table_info('minutes') WHERE type = 'INTEGER'")),
            (QStringList{QStringLiteral("minute"), QStringLiteral("swap_in_bytes"), QStringLiteral("swap_out_bytes"),
                         QStringLiteral("swap_occupied_peak")}));
  EXPECT_EQ(file.columns(QStringLiteral("app_minutes")),
            (QStringList{QStringLiteral("minute"), QStringLiteral("app"), QStringLiteral("observed"),
                         QStringLiteral("memory_integral"), QStringLiteral("memory_observed"),
                         QStringLiteral("memory_partial"), QStringLiteral("memory_unavailable"),
                         QStringLiteral("memory_peak"), QStringLiteral("cpu_time"), QStringLiteral("cpu_observed"),
                         QStringLiteral("cpu_partial"), QStringLiteral("cpu_unavailable")}));
  EXPECT_EQ(file.text(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'meta'")),
            QStringLiteral("CREATE TABLE meta (key INTEGER PRIMARY KEY, value REAL NOT NULL)"));
  EXPECT_EQ(file.text(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'app_days'")),
            QStringLiteral("CREATE TABLE app_days (start_minute INTEGER NOT NULL, end_minute INTEGER NOT NULL, app "
                           "INTEGER NOT NULL, observed REAL NOT NULL DEFAULT 0,memory_integral REAL NOT NULL DEFAULT "
                           "0,memory_observed REAL NOT NULL DEFAULT 0,memory_partial REAL NOT NULL DEFAULT "
                           "0,memory_unavailable REAL NOT NULL DEFAULT 0,memory_peak REAL NOT NULL DEFAULT 0,cpu_time "
                           "REAL NOT NULL DEFAULT 0,cpu_observed REAL NOT NULL DEFAULT 0,cpu_partial REAL NOT NULL "
                           "DEFAULT 0,cpu_unavailable REAL NOT NULL DEFAULT 0, PRIMARY KEY(start_minute,app)) WITHOUT "
                           "ROWID"));
  EXPECT_EQ(
      file.text(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'apps'")),
      QStringLiteral("CREATE TABLE apps (id INTEGER PRIMARY KEY, bundle TEXT NOT NULL UNIQUE, name TEXT NOT NULL)"));
}

TEST_F(HistoryFileFormatTest, AZeroByteFileBecomesANewHistoryFile) {
  test::writeFile(path_, {});
  EXPECT_EQ(prepareFile(), std::nullopt);
  EXPECT_EQ(tables(), allTables);
  EXPECT_EQ(pragma("user_version"), 4);
}

TEST_F(HistoryFileFormatTest, ACurrentFileIsUsedAsItIs) {
  ASSERT_EQ(prepareFile(), std::nullopt);
  raw().exec(QStringLiteral("INSERT INTO minutes (minute, observed_s) VALUES (5, 60)"));
  const QByteArray before = test::readFile(path_);
  EXPECT_EQ(prepareFile(), std::nullopt);
  EXPECT_EQ(test::readFile(path_), before);
}

TEST_F(HistoryFileFormatTest, EveryOlderFormatIsMigratedKeepingItsRows) {
  struct Case {
    int version;
    QStringList minuteExtras;
  };
  for (const Case& c :
       {Case{1, {}}, Case{2, {}}, Case{3, {}}, Case{3, {QStringLiteral("temp_s"), QStringLiteral("temp_sum")}}}) {
    SCOPED_TRACE(testing::Message() << "format " << c.version << " with " << c.minuteExtras.size() << " extras");
    QFile::remove(path_);
    test::writeOldHistoryFile(path_, c.version, c.minuteExtras);

    EXPECT_EQ(prepareFile(), std::nullopt);
    EXPECT_EQ(pragma("user_version"), 4);
    QStringList sorted = tables();
    sorted.sort();
    QStringList expected = allTables;
    expected.sort();
    EXPECT_EQ(sorted, expected);

    test::RawSQLite file(path_);
    // The temperature columns come last, each added once; a day table made by the migration has
    // them from the start.
    const QStringList figures = test::figuresBeforeTemperature() + temperature;
    EXPECT_EQ(file.columns(QStringLiteral("minutes")), QStringList{QStringLiteral("minute")} + figures);
    const QStringList dayColumns = file.columns(QStringLiteral("day_summaries"));
    EXPECT_EQ(dayColumns.mid(1, 28), test::figuresBeforeTemperature());
    for (const QString& column : temperature) EXPECT_EQ(dayColumns.count(column), 1) << column.toStdString();
    EXPECT_EQ(
        file.integer(QStringLiteral("SELECT observed_s + swap_in_bytes + temp_s + temp_sum + temp_peak FROM minutes "
                                    "WHERE minute = 100")),
        67);
    EXPECT_EQ(file.real(QStringLiteral("SELECT value FROM meta WHERE key = 1")), 6060);
  }
}

TEST_F(HistoryFileFormatTest, FilesThatAreNotOursOrNewerAreRefusedUntouched) {
  struct Case {
    const char* name;
    std::function<void(const QString&)> write;
    HistoryStoreError error;
  };
  const auto identified = [](std::int64_t application, std::int64_t version) {
    return [=](const QString& path) {
      test::RawSQLite file(path);
      file.exec(QStringLiteral("PRAGMA application_id = %1").arg(application));
      file.exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
    };
  };
  const Case cases[] = {
      {"newer format", [](const QString& path) { test::writeOldHistoryFile(path, 5); },
       HistoryStoreError::unsupportedVersion(5)},
      {"format 0 of ours", identified(0x514C5241, 0), HistoryStoreError::unsupportedVersion(0)},
      {"negative format", identified(0x514C5241, -2), HistoryStoreError::unsupportedVersion(-2)},
      {"another program's database", test::writeForeignDatabase, HistoryStoreError::unrecognizedFile()},
      {"no identification but a version", identified(0, 3), HistoryStoreError::unrecognizedFile()},
      {"another application id", identified(0x41424344, 4), HistoryStoreError::unrecognizedFile()},
      {"a text file", [](const QString& path) { test::writeFile(path, QByteArray("just some notes\n").repeated(64)); },
       HistoryStoreError::unrecognizedFile()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(path_);
    c.write(path_);
    const QByteArray before = test::readFile(path_);
    EXPECT_EQ(prepareFile(), c.error);
    EXPECT_EQ(test::readFile(path_), before);
  }
}

TEST_F(HistoryFileFormatTest, ADamagedFileIsRefusedUntouched) {
  struct Case {
    int version;
    const char* detail;
  };
  for (const Case& c : {Case{2, "integrity check failed before migration"},
                        Case{3, "integrity check failed before migration"}, Case{4, "integrity check failed"}}) {
    SCOPED_TRACE(c.version);
    QFile::remove(path_);
    if (c.version == 4) {
      ASSERT_EQ(prepareFile(), std::nullopt);
    } else {
      test::writeOldHistoryFile(path_, c.version);
    }
    test::damageIndexPage(path_);
    const QByteArray before = test::readFile(path_);
    EXPECT_EQ(prepareFile(), HistoryStoreError::damaged(QString::fromLatin1(c.detail)));
    EXPECT_EQ(test::readFile(path_), before);
  }
}

}  // namespace
}  // namespace tw
