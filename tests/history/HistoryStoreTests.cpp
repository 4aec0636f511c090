#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTimeZone>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "history/store/HistoryFile.h"

#include "history/HistoryFixtures.h"
#include "history/HistoryStoreTestSupport.h"
#include "history/RawSQLite.h"
#include "history/store/HistoryStore.h"
#include "platform/fake/ManualClock.h"
#include "platform/fake/ManualScheduler.h"
#include "support/StuckWorker.h"
#include "support/TempFolder.h"

namespace tw {
namespace {

using test::noonMinute;
using test::noonSeconds;
using test::observedMinute;
using test::observedMinutes;

const HistoryFile::Deleted deleted{true, std::nullopt};

class HistoryStoreBatchTest : public test::HistoryStoreTest {
 protected:
  std::optional<std::int64_t> count(const char* sql = "SELECT count(*) FROM minutes") {
    return test::RawSQLite(path()).integer(QString::fromLatin1(sql));
  }
  std::optional<double> observed(std::int64_t minute) {
    return test::RawSQLite(path()).real(QStringLiteral("SELECT observed_s FROM minutes WHERE minute = %1").arg(minute));
  }
};

TEST(HistoryStoreErrorTest, SentencesAndMapping) {
  EXPECT_EQ(HistoryStoreError::unsupportedVersion(7).message(),
            QStringLiteral("The history file was written by a newer version of Tidewatcher (format 7). It was left "
                           "untouched."));
  EXPECT_EQ(HistoryStoreError::damaged(QStringLiteral("integrity check failed")).message(),
            QStringLiteral("The history file is damaged (integrity check failed). It was left untouched; Delete "
                           "History replaces it."));
  EXPECT_EQ(HistoryStoreError::failed(QStringLiteral("database is locked")).message(),
            QStringLiteral("History couldn't be saved: database is locked"));
  EXPECT_EQ(HistoryStoreError::unrecognizedFile().message(),
            QStringLiteral("The history file isn't one Tidewatcher recognizes. It was left untouched; Delete History "
                           "replaces it."));

  // The primary code decides, also for an extended code.
  EXPECT_EQ(HistoryStoreError::fromSQLite({11, QStringLiteral("database disk image is malformed")}),
            HistoryStoreError::damaged(QStringLiteral("database disk image is malformed")));
  EXPECT_EQ(HistoryStoreError::fromSQLite({267, QStringLiteral("malformed")}),
            HistoryStoreError::damaged(QStringLiteral("malformed")));
  EXPECT_EQ(HistoryStoreError::fromSQLite({26, QStringLiteral("file is not a database")}),
            HistoryStoreError::unrecognizedFile());
  EXPECT_EQ(HistoryStoreError::fromSQLite({13, QStringLiteral("database or disk is full")}),
            HistoryStoreError::failed(QStringLiteral("database or disk is full")));
  EXPECT_NE(HistoryStoreError::failed(QStringLiteral("a")), HistoryStoreError::damaged(QStringLiteral("a")));
  EXPECT_NE(HistoryStoreError::unsupportedVersion(5), HistoryStoreError::unsupportedVersion(6));
}

TEST_F(HistoryStoreBatchTest, NothingIsTouchedUntilThereIsSomethingToWrite) {
  EXPECT_EQ(submit({}), std::nullopt);
  EXPECT_FALSE(QDir(HistoryStore::directory(platform_)).exists());

  const Date frontier = now();
  EXPECT_EQ(submit({}, frontier), std::nullopt);
  EXPECT_EQ(test::RawSQLite(path()).real(QStringLiteral("SELECT value FROM meta WHERE key = 1")),
            frontier.secondsSince1970);
  EXPECT_EQ(prepare(), (HistoryFile::Prepared{frontier, std::nullopt}));
}

TEST_F(HistoryStoreBatchTest, AMinuteWrittenInPartsIsStoredWhole) {
  ASSERT_EQ(submit({observedMinute(noonMinute - 1, 20, 0.3)}), std::nullopt);
  ASSERT_EQ(submit({observedMinute(noonMinute - 1, 40, 0.7)}), std::nullopt);
  test::RawSQLite file(path());
  EXPECT_EQ(file.real(QStringLiteral("SELECT observed_s FROM minutes")), 60);
  EXPECT_EQ(file.real(QStringLiteral("SELECT cpu_peak FROM minutes")), 0.7);
  EXPECT_DOUBLE_EQ(*file.real(QStringLiteral("SELECT cpu_sum FROM minutes")), 20 * 0.3 + 40 * 0.7);
  EXPECT_EQ(count(), 1);
}

TEST_F(HistoryStoreBatchTest, OldSequencesAndOlderGenerationsAreIgnored) {
  ASSERT_EQ(submit({observedMinute(noonMinute - 5, 30)}, std::nullopt, 3), std::nullopt);
  EXPECT_EQ(submit({observedMinute(noonMinute - 5, 30)}, std::nullopt, 3), std::nullopt);
  EXPECT_EQ(submit({observedMinute(noonMinute - 5, 30)}, std::nullopt, 2), std::nullopt);
  EXPECT_EQ(observed(noonMinute - 5), 30);

  generation_ = 3;
  ASSERT_EQ(deleteHistory(), deleted);  // generation 4
  EXPECT_EQ(submit({observedMinute(noonMinute - 4, 30)}, now(), 10, 3), std::nullopt);
  EXPECT_FALSE(QFile::exists(path()));
  EXPECT_EQ(submit({observedMinute(noonMinute - 4, 30)}, now(), 11, 4), std::nullopt);
  EXPECT_EQ(observed(noonMinute - 4), 30);
}

TEST_F(HistoryStoreBatchTest, PreparingAnswersTheLaterRecordedThroughTime) {
  EXPECT_EQ(prepare(), (HistoryFile::Prepared{std::nullopt, std::nullopt}));
  EXPECT_TRUE(QFile::exists(path()));
  ASSERT_EQ(submit({}, now() - 30), std::nullopt);
  EXPECT_EQ(prepare().recordedThrough, now() - 30);
  EXPECT_EQ(prepareApps(), (HistoryFile::Prepared{std::nullopt, std::nullopt}));
  test::RawSQLite(path()).exec(
      QStringLiteral("INSERT INTO meta (key, value) VALUES (2, %1)").arg(noonSeconds - 90, 0, 'f'));
  EXPECT_EQ(prepareApps().recordedThrough, now() - 90);
}

TEST_F(HistoryStoreBatchTest, ARefusedFileKeepsRefusingAndKeepsTheMinutesPending) {
  QDir().mkpath(HistoryStore::directory(platform_));
  test::writeOldHistoryFile(path(), 7);
  const QByteArray before = test::readFile(path());
  const HistoryStoreError newer = HistoryStoreError::unsupportedVersion(7);
  EXPECT_TRUE(newer.message().contains(QStringLiteral("(format 7)")));

  EXPECT_EQ(prepare(), (HistoryFile::Prepared{std::nullopt, newer}));
  // 3000 minutes wait; a failed write keeps the newest 2880, two days.
  EXPECT_EQ(submit(observedMinutes(noonMinute - 3000, 3000), now()), newer);
  EXPECT_EQ(prepare(), (HistoryFile::Prepared{now(), newer}));  // the pending frontier answers
  EXPECT_EQ(prepareApps(), (HistoryFile::Prepared{std::nullopt, newer}));
  EXPECT_EQ(test::readFile(path()), before);

  // Once the file is out of the way (the user moved it), the kept minutes are written.
  QFile::remove(path());
  EXPECT_EQ(submit({}), std::nullopt);
  EXPECT_EQ(count(), 2880);
  EXPECT_EQ(count("SELECT min(minute) FROM minutes"), noonMinute - 2880);
  EXPECT_EQ(test::RawSQLite(path()).real(QStringLiteral("SELECT value FROM meta WHERE key = 1")), noonSeconds);
}

TEST_F(HistoryStoreBatchTest, EveryKindOfUnusableFileGivesItsError) {
  struct Case {
    const char* name;
    std::function<void(const QString&)> write;
    std::optional<HistoryStoreError> error;
  };
  const Case cases[] = {
      {"a text file", [](const QString& p) { test::writeFile(p, QByteArray("notes\n").repeated(200)); },
       HistoryStoreError::unrecognizedFile()},
      {"another program's database", test::writeForeignDatabase, HistoryStoreError::unrecognizedFile()},
      {"a damaged history file",
       [](const QString& p) {
         test::writeOldHistoryFile(p, 4);
         test::damageIndexPage(p);
       },
       HistoryStoreError::damaged(QStringLiteral("integrity check failed"))},
      {"a zero-byte file", [](const QString& p) { test::writeFile(p, {}); }, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(deleteHistory(), deleted);
    QDir().mkpath(HistoryStore::directory(platform_));
    c.write(path());
    const QByteArray before = test::readFile(path());
    EXPECT_EQ(submit({observedMinute(noonMinute - 1, 60)}, now()), c.error);
    if (c.error) {
      EXPECT_EQ(test::readFile(path()), before);
      QFile::remove(path());
      EXPECT_EQ(submit({}), std::nullopt);
    }
    EXPECT_EQ(observed(noonMinute - 1), 60);  // the minute was kept until it could be written
  }
}

// A folder that cannot be made is named as the user knows it, from the home folder, so that the
// cause still fits the error line; one outside the home folder is named in full.
TEST(HistoryFolderErrorTest, TheFolderIsNamedFromTheHomeFolder) {
  test::TempFolder home;
  const QByteArray savedHome = qgetenv("HOME");
  qputenv("HOME", QFile::encodeName(home.path()));
  const QString data = home.path() + QStringLiteral("/.local/share/Tidewatcher");
  ASSERT_TRUE(QDir().mkpath(data));
  // A symbolic link to itself: every attempt to go through it loops.
  ASSERT_TRUE(QFile::link(data + QStringLiteral("/History"), data + QStringLiteral("/History")));
  HistoryFile file(data + QStringLiteral("/History"));
  const HistoryFile::Prepared prepared = file.prepare(Date::fromSeconds(test::noonSeconds), QTimeZone::utc());
  qputenv("HOME", savedHome);
  ASSERT_TRUE(prepared.error.has_value());
  EXPECT_EQ(prepared.error->message(),
            QStringLiteral("History couldn't be saved: The folder ~/.local/share/Tidewatcher/History couldn't be "
                           "created (Too many levels of symbolic links)."));

  // With the home folder elsewhere, the same folder is named in full.
  const HistoryFile::Prepared again = file.prepare(Date::fromSeconds(test::noonSeconds), QTimeZone::utc());
  ASSERT_TRUE(again.error.has_value());
  EXPECT_TRUE(again.error->message().contains(QStringLiteral("The folder ") + QDir::cleanPath(data) +
                                              QStringLiteral("/History couldn't")));
}

TEST_F(HistoryStoreBatchTest, ALockedFileFailsTheWriteAndTheMinutesGoOutWithTheNext) {
  ASSERT_EQ(submit({observedMinute(noonMinute - 3, 60)}), std::nullopt);
  {
    test::RawSQLite other(path());
    other.exec(QStringLiteral("BEGIN IMMEDIATE"));
    EXPECT_EQ(submit({observedMinute(noonMinute - 2, 60)}, now()),
              HistoryStoreError::failed(QStringLiteral("database is locked")));
    other.exec(QStringLiteral("ROLLBACK"));
  }
  EXPECT_EQ(submit({observedMinute(noonMinute - 1, 60)}), std::nullopt);
  EXPECT_EQ(count(), 3);
  EXPECT_EQ(test::RawSQLite(path()).real(QStringLiteral("SELECT value FROM meta WHERE key = 1")), noonSeconds);
}

TEST_F(HistoryStoreBatchTest, DeleteHistoryRemovesTheFileAndItsSideFiles) {
  ASSERT_EQ(submit({observedMinute(noonMinute - 1, 60)}), std::nullopt);
  test::writeFile(path() + QStringLiteral("-wal"), "wal");
  test::writeFile(path() + QStringLiteral("-shm"), "shm");
  // Copies an open stopped half-way left, and their note: the next open would put them back.
  test::writeFile(path() + QStringLiteral(".before-open"), "copy");
  test::writeFile(path() + QStringLiteral("-wal.before-open"), "copy");
  test::writeFile(path() + QStringLiteral(".before-open.note"), "note");
  EXPECT_EQ(deleteHistory(), deleted);
  for (const char* suffix : {"", "-journal", "-wal", "-shm", ".before-open", "-wal.before-open", ".before-open.note"})
    EXPECT_FALSE(QFile::exists(path() + QLatin1StringView(suffix))) << suffix;
  EXPECT_TRUE(QDir(HistoryStore::directory(platform_)).exists());

  // Nothing pending survives a delete; the next write makes a new file.
  EXPECT_EQ(prepare(), (HistoryFile::Prepared{std::nullopt, std::nullopt}));
  EXPECT_EQ(count(), 0);
}

TEST_F(HistoryStoreBatchTest, DeleteHistoryDropsWhatIsPending) {
  QDir().mkpath(HistoryStore::directory(platform_));
  test::writeOldHistoryFile(path(), 9);
  ASSERT_NE(submit({observedMinute(noonMinute - 1, 60)}, now()), std::nullopt);
  EXPECT_EQ(deleteHistory(), deleted);
  EXPECT_EQ(submit({observedMinute(noonMinute, 10)}), std::nullopt);
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(observed(noonMinute), 10);
  // Only what the new file remembers of the clocks, and how far its first look found rows kept aside.
  EXPECT_EQ(
      test::RawSQLite(path()).integer(QStringLiteral("SELECT count(*) FROM meta WHERE key NOT BETWEEN 16 AND 30")), 0);
}

TEST_F(HistoryStoreBatchTest, AFailedRemovalEndsTheDeleteWithItsReason) {
  ASSERT_EQ(submit({observedMinute(noonMinute - 1, 60)}), std::nullopt);
  // A folder where the journal would be cannot be removed as a file.
  QDir().mkpath(path() + QStringLiteral("-journal/inside"));
  test::writeFile(path() + QStringLiteral("-wal"), "wal");
  const HistoryFile::Deleted answer = deleteHistory();
  // The history has gone all the same: what stays beside it is never applied to the next file.
  EXPECT_TRUE(answer.deleted);
  const std::optional<HistoryStoreError>& error = answer.error;
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->kind(), HistoryStoreError::Kind::failed);
  EXPECT_TRUE(error->message().startsWith(
      QStringLiteral("History couldn't be saved: UsageHistory.sqlite-journal couldn't be removed (")))
      << error->message().toStdString();
  EXPECT_FALSE(QFile::exists(path()));
  EXPECT_TRUE(QFile::exists(path() + QStringLiteral("-wal")));  // later files are left
}

TEST_F(HistoryStoreBatchTest, AFileWhoseStatusCannotBeReadIsAFailedDelete) {
  // The history folder is reached through a link that leads back to itself: the file's status
  // cannot be read, and it may well be there.
  test::TempFolder folder;
  const QString looped = folder.file(QStringLiteral("History"));
  ASSERT_TRUE(QFile::link(looped, looped));
  HistoryFile file(looped);
  const HistoryFile::Deleted answer = file.deleteHistory(1);
  EXPECT_FALSE(answer.deleted);
  const std::optional<HistoryStoreError>& error = answer.error;
  ASSERT_TRUE(error.has_value());
  // It fails where the folder is first needed: for the history's lock, taken before anything goes.
  EXPECT_EQ(error->message(), QStringLiteral("History couldn't be saved: The folder %1 couldn't be created (Too many "
                                             "levels of symbolic links).")
                                  .arg(looped));
}

TEST_F(HistoryStoreBatchTest, AnswersArriveOnTheMainQueueAndOnlyWhileTheirContextLives) {
  bool answered = false;
  store_.submit(HistoryBatch{{observedMinute(noonMinute - 1, 60)}, now(), 1, 0}, now(), calendar_, &context_,
                [&](const HistoryStore::Written&) { answered = true; });
  EXPECT_FALSE(answered);
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(answered);

  answered = false;
  auto gone = std::make_unique<QObject>();
  store_.submit(HistoryBatch{{}, now(), 2, 0}, now(), calendar_, gone.get(),
                [&](const HistoryStore::Written&) { answered = true; });
  gone.reset();
  QCoreApplication::sendPostedEvents();
  EXPECT_FALSE(answered);
}

TEST_F(HistoryStoreBatchTest, TheTerminationWriteAnswersAtOnce) {
  EXPECT_EQ(store_.submitAndWait(HistoryBatch{{observedMinute(noonMinute, 12)}, now(), 1, 0}, now(), calendar_),
            std::nullopt);
  EXPECT_EQ(observed(noonMinute), 12);
  // The in-flight batch written again under its own number is not counted twice.
  EXPECT_EQ(store_.submitAndWait(HistoryBatch{{observedMinute(noonMinute, 12)}, std::nullopt, 1, 0}, now(), calendar_),
            std::nullopt);
  EXPECT_EQ(observed(noonMinute), 12);
}

// A quit is never held by the store: each wait for the worker ends at the limit, a worker that did
// not answer is not waited for again, and the store goes without joining it. A job it runs late
// still has its file.
TEST(HistoryStoreQuitTest, AWorkerThatDoesNotAnswerNeverHoldsTheQuit) {
  test::TempFolder folder;
  const QString directory = folder.file(QStringLiteral("History"));
  const QTimeZone utc = QTimeZone::utc();
  const Date noon = Date::fromSeconds(noonSeconds);
  bool workerGone = false;
  auto owned = std::make_unique<test::StuckWorker>(workerGone);
  test::StuckWorker* worker = owned.get();
  ManualClock clock(noon, 1000);
  ManualScheduler scheduler(clock);
  auto store = std::make_unique<HistoryStore>(directory, std::move(owned), clock, scheduler);

  const HistoryStoreError notInTime =
      HistoryStoreError::failed(QStringLiteral("the history file didn't answer in time"));
  EXPECT_EQ(store->submitAndWait(HistoryBatch{{observedMinute(noonMinute, 30)}, noon, 1, 0}, noon, utc), notInTime);
  EXPECT_EQ(store->submitAppsAndWait(AppHistoryBatch{{}, {}, noon, 1, 0}, noon, utc), notInTime);
  EXPECT_EQ(store->submitAndWait(HistoryBatch{{observedMinute(noonMinute, 30)}, noon, 2, 0}, noon, utc), notInTime);
  store.reset();
  EXPECT_EQ(worker->waits(), 1);
  EXPECT_EQ(worker->limits(), std::vector<std::chrono::milliseconds>{HistoryStore::quitLimit});
  EXPECT_FALSE(workerGone);

  // Once unstuck, the worker writes what it was given, into the file its jobs kept.
  const std::unique_ptr<test::StuckWorker> left(worker);
  left->runStuckJobs();
  EXPECT_EQ(test::RawSQLite(directory + QStringLiteral("/UsageHistory.sqlite"))
                .real(QStringLiteral("SELECT observed_s FROM minutes WHERE minute = %1").arg(noonMinute)),
            30);
}

}  // namespace
}  // namespace tw
