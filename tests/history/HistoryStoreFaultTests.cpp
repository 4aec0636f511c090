#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimeZone>
#include <functional>

#include "history/HistoryStoreTestSupport.h"
#include "history/RawSQLite.h"
#include "history/store/HistoryFile.h"
#include "support/TempFolder.h"

namespace tw {
namespace {

using test::noonMinute;
using test::noonSeconds;
using test::observedMinutes;

constexpr int skipped = 77;

// Runs `scenario` in a child process and answers its exit code. The child touches only the
// history file (no event loop, no test framework) and leaves with _exit.
int inChildProcess(const std::function<int()>& scenario) {
  const pid_t child = fork();
  if (child == 0) _exit(scenario());
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Gives the child a small file system of its own: a private mount namespace, so nothing is left
// mounted whatever happens, and a tmpfs over the test's folder.
bool mountSmallFileSystem(const QString& folder) {
  if (unshare(CLONE_NEWNS) != 0) return false;
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  return mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=1m") == 0;
}

// Writes 4 KiB blocks until the file system refuses more.
void fillUp(const QString& path) {
  QFile filler(path);
  filler.open(QIODevice::WriteOnly);
  const QByteArray block(4096, 'x');
  while (filler.write(block) == block.size() && filler.flush()) {
  }
}

TEST(HistoryStoreFaultTest, AFullDiskFailsTheWriteAndLosesNoMinute) {
  test::TempFolder folder;
  const int result = inChildProcess([&]() -> int {
    if (!mountSmallFileSystem(folder.path())) return skipped;
    const Date now = Date::fromSeconds(noonSeconds);
    const QTimeZone utc = QTimeZone::utc();
    HistoryFile file(folder.file(QStringLiteral("History")));
    if (file.submit(HistoryBatch{observedMinutes(noonMinute - 600, 10), now, 1, 0}, now, utc)) return 1;

    fillUp(folder.file(QStringLiteral("filler")));
    const auto error = file.submit(HistoryBatch{observedMinutes(noonMinute - 500, 400), now, 2, 0}, now, utc);
    if (error != HistoryStoreError::failed(QStringLiteral("database or disk is full"))) return 2;
    if (test::RawSQLite(file.path()).text(QStringLiteral("PRAGMA quick_check")) != QStringLiteral("ok")) return 3;

    QFile::remove(folder.file(QStringLiteral("filler")));
    if (file.submit(HistoryBatch{{}, std::nullopt, 3, 0}, now, utc)) return 4;
    if (test::RawSQLite(file.path()).integer(QStringLiteral("SELECT count(*) FROM minutes")) != 410) return 5;
    return 0;
  });
  if (result == skipped) GTEST_SKIP() << "no small file system can be mounted here (needs root)";
  EXPECT_EQ(result, 0) << "1: first write, 2: the full disk's error, 3: integrity, 4: later write, 5: minutes lost";
}

TEST(HistoryStoreFaultTest, AProcessKilledInTheMiddleOfAWriteLeavesASoundFile) {
  test::TempFolder folder;
  const QString directory = folder.file(QStringLiteral("History"));
  const QString path = directory + QStringLiteral("/UsageHistory.sqlite");
  int committed[2];
  ASSERT_EQ(pipe(committed), 0);

  // The child adds one second to each of 2000 minutes per batch, forever, and reports each commit.
  const pid_t child = fork();
  if (child == 0) {
    close(committed[0]);
    const Date now = Date::fromSeconds(noonSeconds);
    HistoryFile file(directory);
    for (std::int64_t sequence = 1;; ++sequence) {
      if (file.submit(HistoryBatch{observedMinutes(noonMinute - 2000, 2000, 1), now, sequence, 0}, now,
                      QTimeZone::utc())) {
        _exit(1);
      }
      const char byte = 1;
      if (write(committed[1], &byte, 1) != 1) _exit(2);
    }
  }
  close(committed[1]);
  char byte = 0;
  int commits = 0;
  while (commits < 3 && read(committed[0], &byte, 1) == 1) ++commits;

  // Kill it while a transaction is open: its rollback journal is on disk only then.
  QElapsedTimer timer;
  timer.start();
  while (commits == 3 && !QFile::exists(path + QStringLiteral("-journal")) && timer.elapsed() < 10'000) {
  }
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(committed[0]);
  ASSERT_EQ(commits, 3);
  ASSERT_TRUE(WIFSIGNALED(status));

  // The store is the first to open the file again, so the journal's playback is its own.
  HistoryFile reopened(directory);
  EXPECT_EQ(reopened.prepare(Date::fromSeconds(noonSeconds), QTimeZone::utc()).error, std::nullopt);
  // The journal was the file's own: played back or, never synced, left to SQLite; never set aside,
  // and the copy made before it was applied is gone.
  EXPECT_FALSE(QFile::exists(path + QStringLiteral("-journal.stray")));
  EXPECT_EQ(QDir(directory).entryList({QStringLiteral("*.before-open*")}, QDir::Files), QStringList());
  {
    test::RawSQLite file(path);
    EXPECT_EQ(file.text(QStringLiteral("PRAGMA quick_check")), QStringLiteral("ok"));
    // Every batch is all or nothing: each minute holds the same number of whole batches.
    EXPECT_EQ(file.integer(QStringLiteral("SELECT count(*) FROM minutes")), 2000);
    EXPECT_EQ(file.integer(QStringLiteral("SELECT count(DISTINCT observed_s) FROM minutes")), 1);
    EXPECT_GE(*file.integer(QStringLiteral("SELECT min(observed_s) FROM minutes")), 3);
  }
}

// The History folder made read-only and given back, in a child process. As root, whom permissions
// do not stop, the folder is a small file system of the child's own, remounted read-only and then
// writable again; otherwise the folder and the file lose and get back their write bits.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const QString& folder) : folder_(folder), mounted_(geteuid() == 0) {}

  // False where root cannot mount a file system of its own.
  bool prepare() const { return !mounted_ || mountSmallFileSystem(folder_); }

  void makeReadOnly(const QString& directory, const QString& file) const {
    QFile(file).setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    QFile(directory).setPermissions(QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                    QFile::ReadOther | QFile::ExeOther);
    if (mounted_) remount(MS_RDONLY);
  }

  void giveBack(const QString& directory, const QString& file) const {
    if (mounted_) remount(0);
    QFile(directory).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  }

 private:
  void remount(unsigned long flags) const {
    mount(nullptr, QFile::encodeName(folder_).constData(), nullptr, MS_REMOUNT | flags, nullptr);
  }

  QString folder_;
  bool mounted_;
};

TEST(HistoryStoreFaultTest, AFolderGivenBackAfterAReadOnlyStartRecordsAgainWithoutARestart) {
  test::TempFolder folder;
  const int result = inChildProcess([&]() -> int {
    const ReadOnlyFolder readOnly(folder.path());
    if (!readOnly.prepare()) return skipped;
    const QString directory = folder.file(QStringLiteral("History"));
    Date now = Date::fromSeconds(noonSeconds);
    const QTimeZone utc = QTimeZone::utc();
    if (HistoryFile(directory).submit(HistoryBatch{observedMinutes(noonMinute - 600, 10), now, 1, 0}, now, utc)) {
      return 1;
    }

    const QString path = directory + QStringLiteral("/UsageHistory.sqlite");
    readOnly.makeReadOnly(directory, path);
    HistoryFile file(directory);
    file.prepare(now, utc);
    const HistoryStoreError readOnlyError =
        HistoryStoreError::failed(QStringLiteral("attempt to write a readonly database"));
    for (std::int64_t minute = 0; minute < 3; ++minute) {
      now = Date::fromSeconds(noonSeconds + 60.0 * static_cast<double>(minute + 1));
      if (file.submit(HistoryBatch{observedMinutes(noonMinute + minute, 1), now, minute + 1, 0}, now, utc) !=
          readOnlyError) {
        return 2;
      }
    }

    readOnly.giveBack(directory, path);
    now = Date::fromSeconds(noonSeconds + 240);
    if (file.submit(HistoryBatch{observedMinutes(noonMinute + 3, 1), now, 4, 0}, now, utc)) return 3;
    if (test::RawSQLite(path).integer(QStringLiteral("SELECT count(*) FROM minutes")) != 14) return 4;
    return 0;
  });
  if (result == skipped) GTEST_SKIP() << "root, and no file system of its own can be mounted here to make read-only";
  EXPECT_EQ(result, 0) << "1: first write, 2: the read-only error, 3: the write once given back, 4: minutes lost";
}

// A delete the folder refuses (read-only) removes nothing and so changes nothing: the minutes that
// wait for the file stay pending, and later batches of the same generation still count.
TEST(HistoryStoreFaultTest, ADeleteThatCannotRemoveTheFileKeepsEveryPendingMinute) {
  test::TempFolder folder;
  const int result = inChildProcess([&]() -> int {
    const ReadOnlyFolder readOnly(folder.path());
    if (!readOnly.prepare()) return skipped;
    const QString directory = folder.file(QStringLiteral("History"));
    const QString path = directory + QStringLiteral("/UsageHistory.sqlite");
    Date now = Date::fromSeconds(noonSeconds);
    const QTimeZone utc = QTimeZone::utc();
    if (HistoryFile(directory).submit(HistoryBatch{observedMinutes(noonMinute - 600, 10), now, 1, 0}, now, utc)) {
      return 1;
    }

    readOnly.makeReadOnly(directory, path);
    HistoryFile file(directory);
    for (std::int64_t minute = 0; minute < 3; ++minute) {
      now = Date::fromSeconds(noonSeconds + 60.0 * static_cast<double>(minute + 1));
      if (!file.submit(HistoryBatch{observedMinutes(noonMinute + minute, 1), now, minute + 2, 0}, now, utc)) return 2;
    }
    const HistoryFile::Deleted deleted = file.deleteHistory(1);
    if (deleted.deleted || !deleted.error || !QFile::exists(path)) return 3;

    readOnly.giveBack(directory, path);
    now = Date::fromSeconds(noonSeconds + 240);
    if (file.submit(HistoryBatch{observedMinutes(noonMinute + 3, 1), now, 5, 0}, now, utc)) return 4;
    if (test::RawSQLite(path).integer(QStringLiteral("SELECT count(*) FROM minutes")) != 14) return 5;
    return 0;
  });
  if (result == skipped) GTEST_SKIP() << "root, and no file system of its own can be mounted here to make read-only";
  EXPECT_EQ(result, 0) << "1: first write, 2: a write into the read-only folder, 3: the delete, 4: the write once "
                          "given back, 5: minutes lost";
}

}  // namespace
}  // namespace tw
