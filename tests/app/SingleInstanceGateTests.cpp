/*
 * Checks the gate that lets one copy of the program start per data folder. The gate takes a lock
 * file and also looks for running copies; when either stands in the way it waits, then declines
 * with an alert, while a lock error lets the user try again. The fakes supply the clock, the list
 * of copies and the alert answers, so the waits are measured on the fake clock. LockHolder is a
 * real second process, because the lock itself is a real file lock.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "app/SingleInstanceGate.h"
#include "platform/fake/FakeAlertPresenter.h"
#include "platform/fake/FakePlatform.h"
#include "support/TempFolder.h"

namespace tw {
namespace {

// The data folder "app" does not exist when a test begins, so tests can see whether the gate
// created it or can put something else in its place. The gate is built from platform and alerts
// and must stay declared after them, since members are initialised in declaration order.
class SingleInstanceGateTest : public ::testing::Test {
 protected:
  QString lockPath() const { return data.file("app/SingleInstance.lock"); }

  test::TempFolder data;
  FakePlatform platform{data.file("app"), Date{1'700'000'000}, 50};
  FakeAlertPresenter alerts;
  SingleInstanceGate gate{platform, alerts};
};

// Holds the lock from another process until the test ends, as a running copy would.
class LockHolder {
 public:
  // Forks a child that takes the lock and reports it with one byte. The constructor returns after
  // reading that byte, so the lock is already held when the test goes on.
  explicit LockHolder(const QString& path) {
    // O_CREAT in the child makes the file but not its folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    EXPECT_EQ(pipe(release_), 0);
    pid_ = fork();
    if (pid_ == 0) {
      // The child must close its copy of release_'s write end. Otherwise that end would stay open
      // in the child itself, and its read would not end when the parent closes the other copy.
      close(ready[0]);
      close(release_[1]);
      const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT, 0600);
      flock(fd, LOCK_EX);
      char byte = 1;
      (void)!write(ready[1], &byte, 1);
      (void)!read(release_[0], &byte, 1);  // until the parent closes its end
      // Leaves without running the exit handlers or flushing the output buffers that the child
      // copied from the test program.
      _exit(0);
    }
    char byte = 0;
    EXPECT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    close(ready[1]);
    close(release_[0]);
  }
  ~LockHolder() {
    // Closing the last write end makes the child's read return, and the child exits. Waiting first
    // would hang; waiting afterwards makes sure that the lock is gone and no zombie is left.
    close(release_[1]);
    waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_ = -1;
  // Nothing is written to this pipe; the closing of its write end is the signal.
  int release_[2] = {-1, -1};
};

TEST_F(SingleInstanceGateTest, TestAndPreviewSwitchesTakeNoLock) {
  // The first variable is set to an empty value and still counts, so its presence is enough.
  const std::vector<LaunchContext> switches = {
      {{{"XCTestConfigurationFilePath", ""}}, {}},      {{{"XCTestBundlePath", "/x"}}, {}},
      {{{"XCTestSessionIdentifier", "1"}}, {}},         {{{"XCODE_RUNNING_FOR_PREVIEWS", "1"}}, {}},
      {{}, {"tidewatcher", "-renderStoreScreenshots"}},
  };
  for (const LaunchContext& launch : switches) {
    EXPECT_TRUE(gate.passSingleInstanceGate(launch));
  }
  EXPECT_FALSE(QFile::exists(lockPath()));
  // Not even the folder may appear, so the gate has to check the switches before it prepares the
  // lock's path.
  EXPECT_FALSE(QDir(data.file("app")).exists());

  // Only the value "1" counts for previews.
  EXPECT_TRUE(gate.passSingleInstanceGate({{{"XCODE_RUNNING_FOR_PREVIEWS", "0"}}, {}}));
  EXPECT_TRUE(QFile::exists(lockPath()));
}

TEST_F(SingleInstanceGateTest, AFirstCopyTakesTheLockAtOnce) {
  EXPECT_TRUE(gate.passSingleInstanceGate({}));
  EXPECT_TRUE(alerts.shown.empty());
  struct stat info {};
  ASSERT_EQ(stat(QFile::encodeName(lockPath()).constData(), &info), 0);
  // st_mode also carries the file type, so it is masked down to the permission bits: read and
  // write for the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(platform.clock().now(), Date{1'700'000'000});  // no waiting
}

TEST_F(SingleInstanceGateTest, ALockHeldByAnotherProcessDeclinesAfterFiveSeconds) {
  LockHolder holder(lockPath());
  platform.fakeRunningCopies().setCopies({{77, "/usr/bin/tidewatcher", "/usr/bin/tidewatcher"}});

  EXPECT_FALSE(gate.passSingleInstanceGate({}));

  EXPECT_GE(platform.clock().now() - Date{1'700'000'000}, 5.0);
  // The upper bound leaves half a second for the step in which the gate checks again.
  EXPECT_LT(platform.clock().now() - Date{1'700'000'000}, 5.5);
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(alerts.shown[0], (Alert{"Tidewatcher is already running",
                                    "Another copy is open from /usr/bin/tidewatcher. This copy quits, so your "
                                    "history stays in one place.",
                                    {"OK"}}));
  // The running copy is asked to show its panel.
  EXPECT_EQ(platform.fakeInstanceChannel().askCount(), 1);
}

// The program lets go of the lock at its end, before its process is gone: a thread stuck in a read may
// keep the process long after. A start after that takes the lock at once.
TEST_F(SingleInstanceGateTest, TheLockIsHeldUntilTheProgramReleasesIt) {
  ASSERT_TRUE(gate.passSingleInstanceGate({}));
  // The lock also keeps out a second attempt from the same process.
  EXPECT_EQ(gate.acquireInstanceLock(lockPath()).kind, LockOutcome::Kind::held);

  SingleInstanceGate::releaseInstanceLock();
  // Read after the attempt above, so that any time it spent waiting is not counted.
  const Date released = platform.clock().now();
  EXPECT_EQ(gate.acquireInstanceLock(lockPath()).kind, LockOutcome::Kind::acquired);
  EXPECT_EQ(platform.clock().now(), released);

  SingleInstanceGate::releaseInstanceLock();
  SingleInstanceGate::releaseInstanceLock();  // nothing left to release
  EXPECT_EQ(gate.acquireInstanceLock(lockPath()).kind, LockOutcome::Kind::acquired);
  SingleInstanceGate::releaseInstanceLock();
}

// The lock is held as before, but the list of running copies is empty, so the alert has no path to
// name.
TEST_F(SingleInstanceGateTest, ALockHeldWithoutAKnownCopyLeavesThePathOut) {
  LockHolder holder(lockPath());
  EXPECT_FALSE(gate.passSingleInstanceGate({}));
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(alerts.shown[0].informativeText,
            "Another copy is open. This copy quits, so your history stays in one place.");
}

// No one holds the lock here; the running copy alone is enough to decline, and the alert asks the
// user to quit it.
TEST_F(SingleInstanceGateTest, ACopyStillRunningWithoutTheLockIsNamedAfterFiveSeconds) {
  platform.fakeRunningCopies().setCopies({{42, "/opt/old/tidewatcher", "/opt/old/tidewatcher"}});
  EXPECT_FALSE(gate.passSingleInstanceGate({}));
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(alerts.shown[0], (Alert{"Tidewatcher is still running",
                                    "Quit Tidewatcher from its menu bar panel (/opt/old/tidewatcher), then open "
                                    "Tidewatcher again. They share your history, so only one can run.",
                                    {"OK"}}));
  EXPECT_GE(platform.clock().now() - Date{1'700'000'000}, 5.0);
}

TEST_F(SingleInstanceGateTest, ACopyThatQuitsWithinTheWaitLetsStartUpGoOn) {
  platform.fakeRunningCopies().setCopies({{42, "/opt/tw/tidewatcher", "/opt/tw/tidewatcher"}});
  // The other copy is gone two seconds into the wait.
  platform.manualScheduler().schedule(2, nullptr, [this] { platform.fakeRunningCopies().setCopies({}); });
  // The scheduled change takes effect during this call, while the gate waits, so the gate has to
  // look at the list again instead of relying on its first answer.
  EXPECT_TRUE(gate.passSingleInstanceGate({}));
  EXPECT_TRUE(alerts.shown.empty());
}

TEST_F(SingleInstanceGateTest, CopiesUnderAnotherExecutableNameOrWithoutOneDoNotBlock) {
  // The first copy has a different file name and the second has no path at all, so neither is
  // taken for this program.
  platform.fakeRunningCopies().setCopies({{42, "/opt/tw/tidewatcher-helper", ""}, {43, "", ""}});
  EXPECT_TRUE(gate.passSingleInstanceGate({}));
  EXPECT_TRUE(alerts.shown.empty());
}

TEST_F(SingleInstanceGateTest, ALockErrorOffersTryAgainUntilTheUserQuits) {
  // A file where the data folder should be: the lock file cannot be opened.
  QFile blocker(data.file("app"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // Answers are positions in the alert's button list, used up one per alert.
  alerts.answers = {0, 1};  // Try Again, then Quit

  EXPECT_FALSE(gate.passSingleInstanceGate({}));

  ASSERT_EQ(alerts.shown.size(), 2u);
  // ENOTDIR is the system's error for a path that runs through a plain file as if it were a
  // folder.
  EXPECT_EQ(alerts.shown[0],
            (Alert{"Tidewatcher can't start safely",
                   "It couldn't confirm that no other copy is running (lock error " + QString::number(ENOTDIR) +
                       "), so it hasn't opened your history. Try again. If this keeps happening, "
                       "restart your computer, or write to " +
                       SingleInstanceGate::supportAddress() + ".",
                   {"Try Again", "Quit"}}));
  EXPECT_EQ(alerts.shown[1], alerts.shown[0]);
}

TEST_F(SingleInstanceGateTest, TryAgainSucceedsOnceTheFolderIsUsable) {
  QFile blocker(data.file("app"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  alerts.answers = {0};
  // The first alert is answered after the user has mended the folder.
  struct MendingAlerts : AlertPresenter {
    FakeAlertPresenter& inner;
    QString path;
    explicit MendingAlerts(FakeAlertPresenter& i, QString p) : inner(i), path(std::move(p)) {}
    // The blocking file is removed before the answer is returned, so the retry that follows can
    // create the folder. The inner presenter still records the alert and supplies the answer.
    int present(const Alert& alert) override {
      QFile::remove(path);
      return inner.present(alert);
    }
  } mending(alerts, data.file("app"));
  SingleInstanceGate mendingGate(platform, mending);
  EXPECT_TRUE(mendingGate.passSingleInstanceGate({}));
  // One alert in all: the second attempt got the lock without asking again.
  EXPECT_EQ(alerts.shown.size(), 1u);
  EXPECT_TRUE(QFile::exists(lockPath()));
}

TEST_F(SingleInstanceGateTest, ALinkInPlaceOfTheLockFileIsRefused) {
  test::TempFolder elsewhere;
  // The gate has not run yet, so the folder that will hold the link has to be made first.
  QDir().mkpath(data.file("app"));
  ASSERT_TRUE(QFile::link(elsewhere.file("target"), lockPath()));
  EXPECT_EQ(gate.acquireInstanceLock(lockPath()), (LockOutcome{LockOutcome::Kind::failed, ELOOP}));
  // The link's target does not exist, so opening the lock through the link with creation allowed
  // would have made it. ELOOP is what open reports when it is told not to follow a link.
  EXPECT_FALSE(QFile::exists(elsewhere.file("target")));
}

}  // namespace
}  // namespace tw
