/*
 * Checks what opening a history file does to the bytes and rows on disk. Each test builds a file
 * in a temporary folder, often with a journal, a log or leftover copies beside it, opens it
 * through HistoryFileFormat and inspects the result with a separate SQLite connection or byte by
 * byte. The helpers capture side files while the connection that wrote them is still open, because
 * SQLite removes them once a transaction ends or the last connection closes. Row counts and
 * observed_s values then tell which state of the file survived the open.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <optional>

#include "history/HistoryFixtures.h"
#include "history/RawSQLite.h"
#include "history/file/HistoryStoreError.h"
#include "history/file/SQLiteDatabase.h"
#include "history/tables/HistoryFileCopy.h"
#include "history/tables/HistoryFileFormat.h"
#include "support/TempFolder.h"

namespace tw {
namespace {

// Listed in the order in which a new file creates them, because the test of a new file compares
// this list unsorted with the order in sqlite_master. A new table has to be added at its place in
// that order.
const QStringList allTables{QStringLiteral("minutes"),
                            QStringLiteral("meta"),
                            QStringLiteral("apps"),
                            QStringLiteral("app_minutes"),
                            QStringLiteral("day_summaries"),
                            QStringLiteral("app_days"),
                            QStringLiteral("workflow_minutes"),
                            QStringLiteral("workflow_days"),
                            QStringLiteral("aside_minutes"),
                            QStringLiteral("aside_app_minutes"),
                            QStringLiteral("aside_workflow_minutes"),
                            QStringLiteral("aside_day_summaries"),
                            QStringLiteral("aside_app_days"),
                            QStringLiteral("aside_workflow_days")};

// Kept apart from the other figures because older formats lack some or all of these columns and
// the migration has to add them.
const QStringList temperature{QStringLiteral("temp_s"), QStringLiteral("temp_sum"), QStringLiteral("temp_peak")};

// The columns that day_summaries has after the figures it shares with minutes, in table order.
const QStringList dayFields{
    QStringLiteral("end_minute"),       QStringLiteral("first_minute"),    QStringLiteral("last_minute"),
    QStringLiteral("cpu_best_minute"),  QStringLiteral("cpu_best_mean"),   QStringLiteral("cpu_best_s"),
    QStringLiteral("gpu_best_minute"),  QStringLiteral("gpu_best_mean"),   QStringLiteral("gpu_best_s"),
    QStringLiteral("swap_best_minute"), QStringLiteral("swap_best_bytes"), QStringLiteral("swap_best_s")};

class HistoryFileFormatTest : public ::testing::Test {
 protected:
  // Opens and prepares the file as the store's open step does; the refusal, if any.
  std::optional<HistoryStoreError> prepareFile() {
    // Errors of the history code pass through as they are, while a bare SQLite error is converted
    // first, so the tests can compare a single error type.
    try {
      HistoryFileFormat::open(path_);
    } catch (const HistoryStoreError& error) {
      return error;
    } catch (const SQLiteError& error) {
      return HistoryStoreError::fromSQLite(error);
    }
    return std::nullopt;
  }

  // Returns a fresh connection for a single statement. As a temporary it ends with that statement,
  // so it isn't still open when a test reads the file's bytes or opens the file again.
  test::RawSQLite raw() { return test::RawSQLite(path_); }
  // SQLite adds a row to sqlite_master for each table it creates, so in a new file the rowid order
  // is the order of creation.
  QStringList tables() {
    return test::RawSQLite(path_).texts(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"));
  }
  std::optional<std::int64_t> pragma(const char* name) {
    return test::RawSQLite(path_).integer(QStringLiteral("PRAGMA %1").arg(QLatin1StringView(name)));
  }

  // Must stay declared before path_, whose initializer calls it: members are initialized in the
  // order of their declaration.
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

  // The temperature columns come after all other figures even in a new file, so that new and
  // migrated minutes tables have the same column order.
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
  // SQLite keeps the text of a CREATE TABLE statement as it was written, so these comparisons pin
  // the schema down to its spaces. The missing spaces after some commas in app_days are part of
  // the expected text.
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

// SQLite takes a file of zero bytes for an empty database. It has no identification yet, but it
// also holds nothing that could belong to another program, so it is filled and not refused.
TEST_F(HistoryFileFormatTest, AZeroByteFileBecomesANewHistoryFile) {
  test::writeFile(path_, {});
  EXPECT_EQ(prepareFile(), std::nullopt);
  EXPECT_EQ(tables(), allTables);
  EXPECT_EQ(pragma("user_version"), 4);
}

TEST_F(HistoryFileFormatTest, ACurrentFileIsUsedAsItIs) {
  ASSERT_EQ(prepareFile(), std::nullopt);
  raw().exec(QStringLiteral("INSERT INTO minutes (minute, observed_s) VALUES (5, 60)"));
  // Comparing all bytes, not just the rows, shows that opening a current file writes nothing at
  // all. Even a rewritten header with the same meaning would fail here.
  const QByteArray before = test::readFile(path_);
  EXPECT_EQ(prepareFile(), std::nullopt);
  EXPECT_EQ(test::readFile(path_), before);
}

TEST_F(HistoryFileFormatTest, EveryOlderFormatIsMigratedKeepingItsRows) {
  struct Case {
    int version;
    QStringList minuteExtras;
  };
  // The fourth case is a format 3 file that already has two of the three temperature columns.
  // SQLite fails when ALTER TABLE adds a column that exists, so the migration has to look at the
  // columns present and not rely on the version number alone.
  for (const Case& c :
       {Case{1, {}}, Case{2, {}}, Case{3, {}}, Case{3, {QStringLiteral("temp_s"), QStringLiteral("temp_sum")}}}) {
    SCOPED_TRACE(testing::Message() << "format " << c.version << " with " << c.minuteExtras.size() << " extras");
    QFile::remove(path_);
    test::writeOldHistoryFile(path_, c.version, c.minuteExtras);

    EXPECT_EQ(prepareFile(), std::nullopt);
    EXPECT_EQ(pragma("user_version"), 4);
    // Both lists are sorted because a migrated file creates its newer tables after the older ones,
    // so the creation order may differ from that of a new file.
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
    // Skips start_minute and takes the 28 figures that precede the temperature. The place of the
    // temperature columns isn't fixed for the day table, so the loop below only asks that each
    // occurs once.
    EXPECT_EQ(dayColumns.mid(1, 28), test::figuresBeforeTemperature());
    for (const QString& column : temperature) EXPECT_EQ(dayColumns.count(column), 1) << column.toStdString();
    // One sum checks five columns together. In SQL a single NULL makes the whole sum NULL, so this
    // also proves that the added temperature columns hold numbers in rows written before the
    // migration.
    EXPECT_EQ(
        file.integer(QStringLiteral("SELECT observed_s + swap_in_bytes + temp_s + temp_sum + temp_peak FROM minutes "
                                    "WHERE minute = 100")),
        67);
    EXPECT_EQ(file.real(QStringLiteral("SELECT value FROM meta WHERE key = 1")), 6060);
  }
}

// A refusal must leave the file exactly as it was, since it may belong to another program or to a
// newer format. The bytes are therefore compared as well as the error.
TEST_F(HistoryFileFormatTest, FilesThatAreNotOursOrNewerAreRefusedUntouched) {
  struct Case {
    const char* name;
    std::function<void(const QString&)> write;
    HistoryStoreError error;
  };
  // Returns a writer that sets just the two header numbers. The inner lambda copies both
  // arguments, because it is called after this outer call has returned.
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
      // Format 0 or below was never written: the file is not one of ours.
      {"format 0 of ours", identified(0x514C5241, 0), HistoryStoreError::unrecognizedFile()},
      {"format 0 of ours with tables",
       [&](const QString& path) {
         test::writeOldHistoryFile(path, 3);
         identified(0x514C5241, 0)(path);
       },
       HistoryStoreError::unrecognizedFile()},
      {"negative format", identified(0x514C5241, -2), HistoryStoreError::unrecognizedFile()},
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

// An old file is checked before its migration, and the error says so; a current file is checked
// too, with a shorter detail. In both cases the damaged bytes have to stay as they were.
TEST_F(HistoryFileFormatTest, ADamagedFileIsRefusedUntouched) {
  struct Case {
    int version;
    const char* detail;
  };
  for (const Case& c : {Case{2, "integrity check failed before migration"},
                        Case{3, "integrity check failed before migration"}, Case{4, "integrity check failed"}}) {
    SCOPED_TRACE(c.version);
    QFile::remove(path_);
    // A current file is made by the open itself, the older formats by the fixture. The damage is
    // done afterwards, so the first open can't run into it.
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

// The copies an open makes before a side file is applied; none may outlast the open.
QStringList copiesLeft(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral("*.before-open*")}, QDir::Files | QDir::Hidden);
}

// A current history file with 3000 minutes, about 240 kB.
void writeLargeHistoryFile(const QString& path) {
  // The minutes run from 29000001 to 29003000 without a gap, and each has observed_s = 60. Later
  // tests rely on both: they count rows that still hold 60, and exactly 1500 of the minutes are
  // even.
  HistoryFileFormat::open(path);
  test::RawSQLite(path).exec(
      QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                     "INSERT INTO minutes (minute, observed_s, cpu_s, cpu_sum, mem_used_sum) "
                     "SELECT 29000000 + i, 60, 60, random() / 1e19, random() / 1e10 FROM n"));
}

// What another database leaves beside itself when its program stops in the middle of its work: its
// write-ahead log (with the -shm), or the rollback journal of an open transaction (with the
// original of its page 1, or without it).
enum class Foreign { wal, journal, journalWithoutPageOne };

// Builds a small database of its own in the scratch folder, stops it in mid-work and copies its
// side files under the names SQLite would look for beside path. The history file itself isn't
// touched.
void placeForeignSideFiles(const QString& path, Foreign kind, const QString& scratch) {
  const QString other = scratch + QStringLiteral("/other.sqlite");
  QFile::remove(other);
  test::RawSQLite db(other);
  db.exec(QStringLiteral("CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT)"));
  db.exec(
      QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                     "INSERT INTO notes SELECT i, hex(randomblob(100)) FROM n"));
  // The ASSERT returns from this lambda only, so after a failed copy the rest of the function
  // still runs, though the test is marked as failed.
  const auto copy = [&](const char* suffix) {
    ASSERT_TRUE(QFile::copy(other + QLatin1StringView(suffix), path + QLatin1StringView(suffix))) << suffix;
  };
  if (kind == Foreign::wal) {
    db.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    // Without this, SQLite could move the log's content into the database by itself and start the
    // log over. With 0 the changes stay in the log until the connection closes.
    db.exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
    // A new table changes the schema counter in the file's header, so page 1 gets a frame in the
    // log.
    db.exec(QStringLiteral("CREATE TABLE more (x)"));
    db.exec(QStringLiteral("UPDATE notes SET body = 'x'"));
    copy("-wal");
    copy("-shm");
  } else {
    // Without syncs the journal's header is complete at once.
    db.exec(QStringLiteral("PRAGMA synchronous = OFF"));
    db.exec(QStringLiteral("BEGIN"));
    // As with the log, the new table changes page 1, and so its original goes into the journal.
    // Without this statement the journal holds only pages of the notes table.
    if (kind == Foreign::journal) db.exec(QStringLiteral("CREATE TABLE more (x)"));
    db.exec(QStringLiteral("UPDATE notes SET body = 'x'"));
    // Has to happen before the ROLLBACK, which plays the journal back and deletes it.
    copy("-journal");
    db.exec(QStringLiteral("ROLLBACK"));
  }
}

// Played back over the history file, a foreign journal or log would overwrite its pages and set
// its size to that of the other database. The open has to notice this from the side files and move
// them away unchanged.
TEST_F(HistoryFileFormatTest, SideFilesOfAnotherDatabaseAreSetAsideAndNeverApplied) {
  struct Case {
    const char* name;
    Foreign kind;
    QStringList sideFiles;
  };
  const Case cases[] = {
      {"write-ahead log", Foreign::wal, {QStringLiteral("-wal"), QStringLiteral("-shm")}},
      {"journal with its records", Foreign::journal, {QStringLiteral("-journal")}},
      {"journal without page 1", Foreign::journalWithoutPageOne, {QStringLiteral("-journal")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder folder;
    const QString path = folder.file(QStringLiteral("UsageHistory.sqlite"));
    writeLargeHistoryFile(path);
    const qint64 size = QFileInfo(path).size();
    // The other database holds 200 rows of 200 characters, about 40 kB. The history file has to be
    // clearly larger, so that an applied side file would show up as a changed size.
    ASSERT_GT(size, 200'000);
    placeForeignSideFiles(path, c.kind, folder.path());
    std::vector<QByteArray> sides;
    for (const QString& suffix : c.sideFiles) sides.push_back(test::readFile(path + suffix));

    EXPECT_NO_THROW(HistoryFileFormat::open(path));
    EXPECT_EQ(QFileInfo(path).size(), size);
    test::RawSQLite file(path);
    EXPECT_EQ(file.text(QStringLiteral("PRAGMA quick_check")), QStringLiteral("ok"));
    EXPECT_EQ(file.integer(QStringLiteral("SELECT count(*) FROM minutes")), 3000);
    for (std::size_t i = 0; i < sides.size(); ++i) {
      const QString side = path + c.sideFiles[static_cast<int>(i)];
      EXPECT_FALSE(QFileInfo::exists(side)) << side.toStdString();
      // The side files are renamed with .stray added and keep every byte, so whoever owns them can
      // still get at them.
      EXPECT_EQ(test::readFile(side + QStringLiteral(".stray")), sides[i]) << side.toStdString();
    }
  }
}

// As soon as SQLite reads a database it plays back a journal lying beside it, even if the caller
// only wants the version number. A file of a newer format therefore has to be recognized before
// SQLite gets to open it, or the foreign journal would change it.
TEST_F(HistoryFileFormatTest, ARefusedFileIsNotOpenedSoNoSideFileReachesIt) {
  for (const Foreign kind : {Foreign::wal, Foreign::journal}) {
    SCOPED_TRACE(static_cast<int>(kind));
    test::TempFolder folder;
    const QString path = folder.file(QStringLiteral("UsageHistory.sqlite"));
    test::writeOldHistoryFile(path, 5);
    // Adds 3000 rows of 200 characters, so the file is far larger than the database the side files
    // come from and playing them back would be certain to change it.
    test::RawSQLite(path).exec(
        QStringLiteral("CREATE TABLE filler AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                       "WHERE i < 3000) SELECT i, hex(randomblob(100)) AS body FROM n"));
    placeForeignSideFiles(path, kind, folder.path());
    const QByteArray before = test::readFile(path);

    try {
      HistoryFileFormat::open(path);
      ADD_FAILURE() << "opened";
    } catch (const HistoryStoreError& error) {
      EXPECT_EQ(error, HistoryStoreError::unsupportedVersion(5));
    } catch (const SQLiteError& error) {
      // An SQLite error here would mean that the file was refused only after SQLite had worked on
      // it, so it counts as a failure even though the file wasn't accepted.
      ADD_FAILURE() << error.message.toStdString();
    }
    EXPECT_EQ(test::readFile(path), before);
  }
}

// The counterpart to the foreign journals: this one belongs to the file and is needed to repair
// it. Setting it aside would leave the half-written pages in place, so the test also checks that
// no .stray file appears.
TEST_F(HistoryFileFormatTest, TheJournalOfOurOwnInterruptedWriteIsRolledBack) {
  writeLargeHistoryFile(path_);
  const QByteArray before = test::readFile(path_);
  // A writer stopped after some changed pages reached the file: copies of the file and its
  // journal taken at that moment. With page 1 changed its original is in the journal; without, the
  // journal's recorded size tells it apart.
  for (const bool pageOneChanged : {true, false}) {
    SCOPED_TRACE(pageOneChanged);
    const QString copy = folder_.file(QStringLiteral("copy-%1.sqlite").arg(pageOneChanged));
    {
      test::RawSQLite writer(path_);
      writer.exec(QStringLiteral("PRAGMA synchronous = OFF"));
      // With room for a single page in the cache, SQLite has to write changed pages to the file
      // before the commit. That produces the half-written file this test needs.
      writer.exec(QStringLiteral("PRAGMA cache_size = 1"));
      writer.exec(QStringLiteral("BEGIN"));
      // The value is the one already there, but setting it still writes page 1, so its original
      // goes into the journal.
      if (pageOneChanged) writer.exec(QStringLiteral("PRAGMA user_version = 4"));
      writer.exec(QStringLiteral("UPDATE minutes SET observed_s = 1"));
      ASSERT_TRUE(QFile::copy(path_, copy));
      ASSERT_TRUE(QFile::copy(path_ + QStringLiteral("-journal"), copy + QStringLiteral("-journal")));
      // Brings the source file back to its old content, so the second round starts from the same
      // 3000 rows with observed_s = 60.
      writer.exec(QStringLiteral("ROLLBACK"));
    }
    // Makes sure that changed pages really reached the copy. Otherwise the open would have nothing
    // to undo and the checks below would pass without testing anything.
    ASSERT_NE(test::readFile(copy), before);

    EXPECT_NO_THROW(HistoryFileFormat::open(copy));
    EXPECT_FALSE(QFileInfo::exists(copy + QStringLiteral("-journal")));
    EXPECT_FALSE(QFileInfo::exists(copy + QStringLiteral("-journal.stray")));
    EXPECT_EQ(copiesLeft(folder_.path()), QStringList());
    // The interrupted update set observed_s to 1, so 3000 rows with 60 mean that every page was
    // restored.
    EXPECT_EQ(test::RawSQLite(copy).integer(QStringLiteral("SELECT count(*) FROM minutes WHERE observed_s = 60")),
              3000);
  }
}

// Here the log holds committed changes of the history itself. They have to be moved into the file
// before it returns to a rollback journal; dropping the log or setting it aside would lose them.
TEST_F(HistoryFileFormatTest, AFileSwitchedToAWriteAheadLogKeepsItsLogAndGetsItsJournalBack) {
  writeLargeHistoryFile(path_);
  const QString copy = folder_.file(QStringLiteral("copy.sqlite"));
  {
    test::RawSQLite tool(path_);
    tool.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    tool.exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
    tool.exec(QStringLiteral("UPDATE minutes SET observed_s = 30 WHERE minute % 2 = 0"));
    // Copied while the tool's connection is still open. Closing it would move the log into the
    // file and delete both side files, leaving nothing to test.
    for (const char* suffix : {"", "-wal", "-shm"}) {
      ASSERT_TRUE(QFile::copy(path_ + QLatin1StringView(suffix), copy + QLatin1StringView(suffix)));
    }
  }
  EXPECT_NO_THROW(HistoryFileFormat::open(copy));
  for (const char* suffix : {"-wal", "-shm", "-wal.stray", "-shm.stray"}) {
    EXPECT_FALSE(QFileInfo::exists(copy + QLatin1StringView(suffix))) << suffix;
  }
  // Read and write versions 1: the rollback journal.
  EXPECT_EQ(test::readFile(copy).mid(18, 2), QByteArray("\x01\x01", 2));
  test::RawSQLite file(copy);
  // The update reached only the even minutes, 1500 of the 3000, and was in the log alone. Finding
  // them all shows that the log was applied.
  EXPECT_EQ(file.integer(QStringLiteral("SELECT count(*) FROM minutes WHERE observed_s = 30")), 1500);
}

// Side files that pass every check of their headers and still belong to another database: a journal
// without page 1 from a database of exactly the history file's size, and a log without a frame of
// page 1 beside a history file that another tool switched to a write-ahead log.
enum class Disguised { journalOfTheSameSize, logWithoutPageOne };

// Returns the suffix of the side file it placed, which the caller needs to find it. It may also
// add minutes to the history file at path, so callers should take sizes and row counts after this
// call.
QString placeDisguisedSideFile(const QString& path, Disguised kind, const QString& scratch) {
  const QString other = scratch + QStringLiteral("/other.sqlite");
  test::RawSQLite db(other);
  db.exec(QStringLiteral("CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT)"));
  if (kind == Disguised::journalOfTheSameSize) {
    test::RawSQLite history(path);
    // Grows whichever is smaller until both hold the same number of pages.
    for (int minute = 30'000'000; minute < 30'100'000;) {
      const auto own = history.integer(QStringLiteral("PRAGMA page_count"));
      const auto theirs = db.integer(QStringLiteral("PRAGMA page_count"));
      if (own == theirs) break;
      if (theirs < own) {
        db.exec(QStringLiteral("INSERT INTO notes (body) VALUES (hex(randomblob(900)))"));
      } else {
        history.exec(QStringLiteral("INSERT INTO minutes (minute, observed_s) VALUES (%1, 60)").arg(minute++));
      }
    }
    EXPECT_EQ(history.integer(QStringLiteral("PRAGMA page_count")), db.integer(QStringLiteral("PRAGMA page_count")));
    // A writer stopped before its commit touched page 1; without syncs the journal's header is
    // complete at once.
    db.exec(QStringLiteral("PRAGMA synchronous = OFF"));
    db.exec(QStringLiteral("BEGIN"));
    db.exec(QStringLiteral("UPDATE notes SET body = 'x'"));
    EXPECT_TRUE(QFile::copy(other + QStringLiteral("-journal"), path + QStringLiteral("-journal")));
    db.exec(QStringLiteral("ROLLBACK"));
    return QStringLiteral("-journal");
  }
  // The journal mode is stored in the file's header and outlasts this short connection, whose own
  // log is removed on closing. The history file then expects a log, and the foreign one fits its
  // name.
  test::RawSQLite(path).exec(QStringLiteral("PRAGMA journal_mode = WAL"));
  db.exec(
      QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                     "INSERT INTO notes SELECT i, hex(randomblob(900)) FROM n"));
  // Commits in a log leave page 1 alone unless the schema or the file's size changes.
  db.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
  db.exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
  db.exec(QStringLiteral("UPDATE notes SET body = 'x'"));
  // Only the log is copied. SQLite rebuilds a missing -shm from it, so the foreign log can be
  // applied without one.
  EXPECT_TRUE(QFile::copy(other + QStringLiteral("-wal"), path + QStringLiteral("-wal")));
  return QStringLiteral("-wal");
}

// These side files can't be told apart by their headers, so the open applies them, finds the file
// broken and has to go back to the copy it made beforehand. Afterwards the file must be as before
// and the side file must be set aside with its bytes unchanged.
TEST_F(HistoryFileFormatTest, ASideFileThatBreaksTheFileIsUndoneAndSetAside) {
  for (const Disguised kind : {Disguised::journalOfTheSameSize, Disguised::logWithoutPageOne}) {
    SCOPED_TRACE(kind == Disguised::journalOfTheSameSize ? "journal" : "log");
    test::TempFolder folder;
    const QString path = folder.file(QStringLiteral("UsageHistory.sqlite"));
    writeLargeHistoryFile(path);
    const QString suffix = placeDisguisedSideFile(path, kind, folder.path());
    const QByteArray side = test::readFile(path + suffix);
    // Read after the side file was placed, because matching the page counts may have added rows
    // and made the file larger.
    const qint64 size = QFileInfo(path).size();
    ASSERT_FALSE(side.isEmpty());

    EXPECT_NO_THROW(HistoryFileFormat::open(path));
    EXPECT_EQ(QFileInfo(path).size(), size);
    test::RawSQLite file(path);
    EXPECT_EQ(file.text(QStringLiteral("PRAGMA quick_check")), QStringLiteral("ok"));
    // The number of minutes can be more than 3000 here, as matching the sizes may have added some.
    // Each of them has observed_s = 60, so both counts have to agree.
    EXPECT_EQ(file.integer(QStringLiteral("SELECT count(*) FROM minutes WHERE observed_s = 60")),
              file.integer(QStringLiteral("SELECT count(*) FROM minutes")));
    EXPECT_GE(file.integer(QStringLiteral("SELECT count(*) FROM minutes")), 3000);
    EXPECT_EQ(file.integer(QStringLiteral("PRAGMA application_id")), HistoryFileFormat::applicationID);
    EXPECT_FALSE(QFileInfo::exists(path + suffix));
    EXPECT_EQ(test::readFile(path + suffix + QStringLiteral(".stray")), side);
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-shm")));
    EXPECT_EQ(copiesLeft(folder.path()), QStringList());
  }
}

// The open needs room for a copy of the file and of its side file before it applies anything.
// Without it, the open must stop with nothing changed, so that a later try with enough room can
// still repair the file.
TEST_F(HistoryFileFormatTest, WithoutRoomForTheCopyNothingIsAppliedOrMovedUntilThereIs) {
  writeLargeHistoryFile(path_);
  // Our own writer, stopped after its changed pages reached the file: copies of the file and its
  // journal taken at that moment.
  const QString copy = folder_.file(QStringLiteral("copy.sqlite"));
  const QString journal = copy + QStringLiteral("-journal");
  {
    test::RawSQLite writer(path_);
    writer.exec(QStringLiteral("PRAGMA synchronous = OFF"));
    writer.exec(QStringLiteral("PRAGMA cache_size = 1"));
    writer.exec(QStringLiteral("BEGIN"));
    writer.exec(QStringLiteral("UPDATE minutes SET observed_s = 1"));
    ASSERT_TRUE(QFile::copy(path_, copy));
    ASSERT_TRUE(QFile::copy(path_ + QStringLiteral("-journal"), journal));
    writer.exec(QStringLiteral("ROLLBACK"));
  }
  const QByteArray file = test::readFile(copy);
  const QByteArray side = test::readFile(journal);
  const qint64 needed = file.size() + side.size();

  // One byte less than both files together. The refusal here and the success with exactly that
  // size below fix the limit on both sides.
  qint64 free = needed - 1;
  // Captures free by reference, so the assignment further down changes what the second open is
  // told. It also checks that the space is asked for in the folder of the history file, where the
  // copies are put.
  const FreeSpace freeSpace = [&](const QString& folder) {
    EXPECT_EQ(folder, folder_.path());
    return free;
  };
  try {
    HistoryFileFormat::open(copy, freeSpace);
    ADD_FAILURE() << "opened";
  } catch (const HistoryStoreError& error) {
    EXPECT_EQ(error.message(), QStringLiteral("History couldn't be saved: there is no room to open the history file "
                                              "safely"));
  }
  EXPECT_EQ(test::readFile(copy), file);
  EXPECT_EQ(test::readFile(journal), side);
  EXPECT_EQ(copiesLeft(folder_.path()), QStringList());

  free = needed;
  EXPECT_NO_THROW(HistoryFileFormat::open(copy, freeSpace));
  EXPECT_FALSE(QFileInfo::exists(journal));
  EXPECT_EQ(copiesLeft(folder_.path()), QStringList());
  EXPECT_EQ(test::RawSQLite(copy).integer(QStringLiteral("SELECT count(*) FROM minutes WHERE observed_s = 60")), 3000);
}

// The copies an open makes before it applies a side file, left as a kill right after making them
// leaves them: whole, with their note, nothing applied yet. A child process makes them and ends
// without settling them.
void leaveCopiesOfAKilledOpen(const QString& path) {
  const pid_t child = fork();
  if (child == 0) {
    try {
      // _exit ends the child at once, without running destructors or exit handlers. What
      // beforeApplying returned is therefore never destroyed and can't tidy up the copies, just as
      // in a kill. The exit code tells the parent whether copies were made.
      _exit(HistoryFileCopy::beforeApplying(path) ? 0 : 1);
    } catch (...) {
      _exit(2);
    }
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Whatever has one of the copies' names, even a link that leads nowhere.
QStringList copyNamesTaken(const QString& path) {
  QStringList taken;
  for (const QString& copy : HistoryFileCopy::copyPaths(path)) {
    // exists() follows a link and is false when its target is gone, so a link that leads nowhere
    // has to be asked for separately.
    if (QFileInfo(copy).isSymLink() || QFileInfo::exists(copy)) taken << QFileInfo(copy).fileName();
  }
  return taken;
}

QStringList straysIn(const QString& folder) {
  // The System filter is needed for links that lead nowhere, which Qt otherwise leaves out of the
  // list. The trailing star also finds names with something after .stray.
  return QDir(folder).entryList({QStringLiteral("*.stray*")}, QDir::AllEntries | QDir::System | QDir::Hidden);
}

// Each case starts from an interrupted write with whole copies beside it and then changes the
// files to what a kill at one particular point leaves. The next open has to finish or undo the
// work, end with an intact history and leave no copies or strays behind.
TEST_F(HistoryFileFormatTest, AnOpenStoppedAtAnyPointLeavesAWholeCopyToPutBackOrNothingThatGoesBack) {
  struct Case {
    const char* name;
    // From the copies, whole with their note, to what the kill left.
    std::function<void(const QString& path)> stop;
    std::int64_t minutes;
  };
  const Case cases[] = {
      {"after the journal was applied and broke the file",
       [](const QString& path) {
         QFile file(path);
         ASSERT_TRUE(file.open(QIODevice::ReadWrite));
         // Keeps the first 8192 bytes, with the header in them, and overwrites the rest. The file
         // still looks like a history file at its start but can't be read, and with the journal
         // gone only the copies can repair it.
         file.seek(8192);
         file.write(QByteArray(file.size() - 8192, '\x07'));
         QFile::remove(path + QStringLiteral("-journal"));
       },
       2400},
      {"while the file's copy was being filled",
       [](const QString& path) {
         // A copy under the .part name is unfinished and must not go back. The file and its
         // journal are still as the interrupted write left them, so the open can simply start
         // again from those.
         ASSERT_TRUE(QFile::rename(path + QStringLiteral(".before-open"), path + QStringLiteral(".before-open.part")));
         ASSERT_TRUE(QFile::resize(path + QStringLiteral(".before-open.part"), 4096));
       },
       2400},
      // The journal's copy must not come back: the file has changed since it was played back.
      {"while the copies were removed after a good open",
       [](const QString& path) {
         // This connection plays the waiting journal back by itself before it inserts, so the file
         // is whole and has 10 minutes more: 2400 + 10 = 2410. Playing the journal's copy back
         // over it would damage or lose them.
         test::RawSQLite file(path);
         file.exec(
             QStringLiteral("INSERT INTO minutes (minute, observed_s, cpu_s, cpu_sum, cpu_peak) "
                            "SELECT minute + 2400, 60, 60, 30, 0.75 FROM minutes LIMIT 10"));
         ASSERT_TRUE(QFile::remove(path + QStringLiteral(".before-open")));
       },
       2410},
      // The file went back first; its journal's copy still waits to follow it.
      {"in a put-back, after the file went back",
       [](const QString& path) {
         QFile::remove(path + QStringLiteral("-journal"));
         // QFile::rename refuses to replace an existing file, while the system's rename swaps the
         // copy in over the history file in one step.
         ASSERT_EQ(::rename(QFile::encodeName(path + QStringLiteral(".before-open")).constData(),
                            QFile::encodeName(path).constData()),
                   0);
       },
       2400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder folder;
    const QString original = folder.file(QStringLiteral("original.sqlite"));
    const QString path = folder.file(QStringLiteral("UsageHistory.sqlite"));
    test::writeHistoryFile(original, 2400);
    ASSERT_TRUE(test::copyInterruptedWrite(original, path));
    leaveCopiesOfAKilledOpen(path);
    // The file's copy, the journal's copy and the note. Were one missing, the stop below would not
    // start from the state it describes.
    ASSERT_EQ(copyNamesTaken(path).size(), 3);
    c.stop(path);

    EXPECT_NO_THROW(HistoryFileFormat::open(path));
    EXPECT_EQ(copyNamesTaken(path), QStringList());
    EXPECT_EQ(straysIn(folder.path()), QStringList());
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-journal")));
    test::RawSQLite file(path);
    EXPECT_EQ(file.text(QStringLiteral("PRAGMA quick_check")), QStringLiteral("ok"));
    EXPECT_EQ(file.integer(QStringLiteral("SELECT count(*) FROM minutes")), c.minutes);
    EXPECT_EQ(test::changedMinutes(path), 0);
  }
}

// The copy's name alone proves nothing, as anything may lie there. The number of minutes shows
// what the open chose: 2400 means the history file stayed, 122 that the copy replaced it, which is
// right only in the last case.
TEST_F(HistoryFileFormatTest, OnlyTheProgramsOwnWholeCopyOfThisVeryFileIsEverPutBack) {
  struct Case {
    const char* name;
    // Leaves something under the file's copy's name, beside the history file of 2400 minutes.
    std::function<void(const QString& path, const QString& folder)> leave;
    // The minutes the history holds after the open.
    std::int64_t minutes;
  };
  const auto history = [](const QString& path) { test::writeHistoryFile(path, 2400); };
  // The program's own copies, made when the file held 122 minutes; it has grown to 2400 since.
  const auto ownCopies = [](const QString& path) {
    test::writeHistoryFile(path, 122);
    // A log waiting to be applied makes the open copy the file first.
    test::writeFile(path + QStringLiteral("-wal"), "x");
    leaveCopiesOfAKilledOpen(path);
    QFile::remove(path + QStringLiteral("-wal"));
    // Adds minutes 123 to 2400, which is 2278 rows on top of the 122. The file and its copy can
    // then be told apart by their row counts.
    test::RawSQLite(path).exec(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 123 UNION ALL SELECT i + 1 FROM n WHERE i < 2400) "
                       "INSERT INTO minutes (minute, observed_s, cpu_s, cpu_sum, cpu_peak) "
                       "SELECT 29000000 + i, 60, 60, 30, 0.75 FROM n"));
  };
  const Case cases[] = {
      {"an older copy of the history",
       [&](const QString& path, const QString& folder) {
         history(path);
         test::writeHistoryFile(folder + QStringLiteral("/older.sqlite"), 122);
         QFile::rename(folder + QStringLiteral("/older.sqlite"), path + QStringLiteral(".before-open"));
       },
       2400},
      {"another program's SQLite file",
       [&](const QString& path, const QString&) {
         history(path);
         test::writeForeignDatabase(path + QStringLiteral(".before-open"));
       },
       2400},
      {"a link to a file of the user's",
       [&](const QString& path, const QString& folder) {
         history(path);
         test::writeFile(folder + QStringLiteral("/notes.txt"), "the user's notes");
         // The link's target is a file the program doesn't own. Opening the copy through the link,
         // or putting it back, could change that file.
         QFile::link(folder + QStringLiteral("/notes.txt"), path + QStringLiteral(".before-open"));
       },
       2400},
      {"a link that leads nowhere",
       [&](const QString& path, const QString& folder) {
         history(path);
         QFile::link(folder + QStringLiteral("/gone"), path + QStringLiteral(".before-open"));
       },
       2400},
      {"a folder",
       [&](const QString& path, const QString&) {
         history(path);
         QDir().mkpath(path + QStringLiteral(".before-open/inside"));
       },
       2400},
      {"the program's copy without its note",
       [&](const QString& path, const QString&) {
         ownCopies(path);
         QFile::remove(path + QStringLiteral(".before-open.note"));
       },
       2400},
      // The file was replaced since (restored from a backup): its copy is of another file.
      {"the program's copy with a note naming another file",
       [&](const QString& path, const QString&) {
         ownCopies(path);
         // Path and content stay the same, but the history is now a different file on disk from
         // the one the note was written for.
         QFile::copy(path, path + QStringLiteral(".restored"));
         QFile::remove(path);
         QFile::rename(path + QStringLiteral(".restored"), path);
       },
       2400},
      // Changed in place since, as large as the note says: it fails the file's checks.
      {"the program's whole copy of this file with its note, failing the file's checks",
       [&](const QString& path, const QString&) {
         ownCopies(path);
         QFile copy(path + QStringLiteral(".before-open"));
         ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
         // Overwrites the first 18 bytes, and with them the 16-byte text that starts every SQLite
         // file, without changing the copy's size. The note still fits, so only a check of the
         // content can reject the copy.
         copy.write("not a history file");
       },
       2400},
      {"the program's whole copy of this file with its note",
       [&](const QString& path, const QString&) { ownCopies(path); }, 122},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder folder;
    const QString path = folder.file(QStringLiteral("UsageHistory.sqlite"));
    const QString copy = path + QStringLiteral(".before-open");
    c.leave(path, folder.path());
    const QFileInfo left(copy);
    ASSERT_TRUE(left.isSymLink() || left.exists());
    // Target and content are read now because the open moves the entry away from this name.
    const QString target = left.symLinkTarget();
    const QByteArray bytes = left.isFile() ? test::readFile(copy) : QByteArray();

    EXPECT_NO_THROW(HistoryFileFormat::open(path));
    test::RawSQLite file(path);
    EXPECT_EQ(file.text(QStringLiteral("PRAGMA quick_check")), QStringLiteral("ok"));
    EXPECT_EQ(file.integer(QStringLiteral("SELECT count(*) FROM minutes")), c.minutes);
    EXPECT_EQ(copyNamesTaken(path), QStringList());
    // In this case the copy went back to being the history file, so there is nothing to find under
    // the .stray name.
    if (c.minutes == 122) continue;
    // Set aside as it was, never deleted.
    const QFileInfo aside(copy + QStringLiteral(".stray"));
    EXPECT_TRUE(aside.isSymLink() || aside.exists());
    EXPECT_EQ(aside.symLinkTarget(), target);
    EXPECT_EQ(aside.isDir(), left.isDir());
    // Empty for a folder and for a link that leads nowhere. For the link to the notes these are
    // the bytes of its target, read again through the moved link.
    if (!bytes.isEmpty()) {
      EXPECT_EQ(test::readFile(copy + QStringLiteral(".stray")), bytes);
    }
    if (QFileInfo::exists(folder.file(QStringLiteral("notes.txt")))) {
      EXPECT_EQ(test::readFile(folder.file(QStringLiteral("notes.txt"))), "the user's notes");
    }
  }
}

// A folder with something in it can be neither overwritten by a file nor removed with a plain
// delete, so it would block the copy the open needs. It has to be moved aside with its content,
// and the repair must then go on as usual.
TEST_F(HistoryFileFormatTest, AFolderUnderACopysNameIsSetAsideAndTheJournalIsStillPlayedBack) {
  // The four names an open uses for its work: the file's copy, that copy while it is being filled,
  // the journal's copy and the note.
  for (const char* name : {".before-open", ".before-open.part", "-journal.before-open", ".before-open.note"}) {
    SCOPED_TRACE(name);
    test::TempFolder folder;
    const QString original = folder.file(QStringLiteral("original.sqlite"));
    const QString path = folder.file(QStringLiteral("UsageHistory.sqlite"));
    test::writeHistoryFile(original, 2400);
    ASSERT_TRUE(test::copyInterruptedWrite(original, path));
    const QString leftover = path + QLatin1StringView(name);
    ASSERT_TRUE(QDir().mkpath(leftover + QStringLiteral("/inside")));
    test::writeFile(leftover + QStringLiteral("/inside/kept"), "kept");

    EXPECT_NO_THROW(HistoryFileFormat::open(path));
    EXPECT_EQ(test::readFile(leftover + QStringLiteral(".stray/inside/kept")), "kept");
    EXPECT_EQ(copyNamesTaken(path), QStringList());
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-journal")));
    EXPECT_EQ(test::RawSQLite(path).integer(QStringLiteral("SELECT count(*) FROM minutes")), 2400);
    EXPECT_EQ(test::changedMinutes(path), 0);
  }
}

// Tables with the core history can't be made up again, so their absence is reported as damage.
// Missing workflow and aside tables are created empty. A column missing from a table that exists
// counts as damage even in those, except in the earlier form of aside_minutes below.
TEST_F(HistoryFileFormatTest, AMissingTableOrColumnIsDamageAndAMissingWorkflowTableIsMade) {
  struct Case {
    const char* change;
    std::optional<HistoryStoreError> error;
  };
  const auto missing = [](const char* what) { return HistoryStoreError::damaged(QString::fromLatin1(what)); };
  const Case cases[] = {
      {"DROP TABLE minutes", missing("the table minutes is missing")},
      {"DROP TABLE meta", missing("the table meta is missing")},
      {"DROP TABLE apps", missing("the table apps is missing")},
      {"DROP TABLE app_minutes", missing("the table app_minutes is missing")},
      {"DROP TABLE day_summaries", missing("the table day_summaries is missing")},
      {"DROP TABLE app_days", missing("the table app_days is missing")},
      {"ALTER TABLE minutes DROP COLUMN cpu_peak", missing("the column cpu_peak of the table minutes is missing")},
      {"ALTER TABLE app_days DROP COLUMN memory_peak",
       missing("the column memory_peak of the table app_days is missing")},
      {"ALTER TABLE workflow_days DROP COLUMN cpu_s",
       missing("the column cpu_s of the table workflow_days is missing")},
      {"DROP TABLE workflow_minutes", std::nullopt},
      {"DROP TABLE workflow_days", std::nullopt},
      {"DROP TABLE aside_app_minutes", std::nullopt},
      {"DROP TABLE aside_day_summaries", std::nullopt},
      // As an earlier version made it.
      {"DROP INDEX aside_minutes_dated; DROP INDEX aside_minutes_back; ALTER TABLE aside_minutes DROP COLUMN "
       "dated_wrong; "
       "CREATE INDEX aside_minutes_minute ON aside_minutes (minute)",
       std::nullopt},
      {"ALTER TABLE aside_minutes DROP COLUMN cpu_peak",
       missing("the column cpu_peak of the table aside_minutes is missing")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    QFile::remove(path_);
    ASSERT_EQ(prepareFile(), std::nullopt);
    // Changes a complete current file, so the version number still says 4 and the open has to find
    // the gap by looking at the schema itself.
    raw().exec(QString::fromLatin1(c.change));
    const QByteArray before = test::readFile(path_);
    EXPECT_EQ(prepareFile(), c.error);
    if (c.error) {
      EXPECT_EQ(test::readFile(path_), before);
      EXPECT_TRUE(c.error->message().endsWith(QStringLiteral("Delete History replaces it.")));
    } else {
      // The count shows that the dropped table was made again.
      EXPECT_EQ(tables().size(), allTables.size());
    }
  }
}

}  // namespace
}  // namespace tw
