/*
 * Lets one copy run at a time by means of an flock on a file in the application data folder,
 * backed by a look at the running processes. The gate takes the lock first and then waits for
 * other copies to disappear; either step can end in an alert and a refusal. The descriptor lives
 * in a file-level variable, so the lock outlasts the gate object until releaseInstanceLock() is
 * called. Waiting blocks the calling thread in short pauses.
 */
#include "app/SingleInstanceGate.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <utility>

#include "settings/LaunchSwitches.h"

namespace tw {
namespace {

// Held until releaseInstanceLock(): closing it releases the lock.
int instanceLockDescriptor = -1;

}  // namespace

SingleInstanceGate::SingleInstanceGate(Platform& platform, AlertPresenter& alerts)
    : platform_(platform), alerts_(alerts) {}

QString SingleInstanceGate::supportAddress() { return QStringLiteral("support@tidewatcher.app"); }

// Does nothing when no lock is held. The descriptor is set back to -1 as it is closed, so a second
// call cannot close a number the process has since reused.
void SingleInstanceGate::releaseInstanceLock() {
  if (instanceLockDescriptor < 0) return;
  // Unlocked for every descriptor that shares the open file; a close alone waits for the last of them.
  ::flock(instanceLockDescriptor, LOCK_UN);
  ::close(std::exchange(instanceLockDescriptor, -1));
}

bool SingleInstanceGate::passSingleInstanceGate(const LaunchContext& launch) {
  // These runs take no lock, so the later release finds -1 and returns at once.
  if (runsUnderTestOrPreviewSwitch(launch)) return true;
  // Only a failed attempt answered with Try Again comes round again; every other outcome returns.
  for (;;) {
    const QString path = QDir(platform_.applicationDataFolder()).filePath(QString::fromLatin1(lockFileName));
    const LockOutcome outcome = acquireInstanceLock(path);
    switch (outcome.kind) {
      case LockOutcome::Kind::held:
        // Launching again is how users reopen a running program here: the running copy shows its panel.
        platform_.instanceChannel().askRunningCopyToReopen();
        showDeclinedAlert(firstOtherCopyPath(), false);
        return false;
      case LockOutcome::Kind::acquired: {
        // Holding the lock does not prove the other copy has gone: releaseInstanceLock() can free
        // it while a stuck thread keeps that process alive. A refusal here leaves the lock held
        // until the program's end releases it.
        const auto copy = waitForOtherCopiesToQuit();
        if (!copy) return true;
        // An empty path becomes nullopt, or the alert would show a pair of empty brackets.
        showDeclinedAlert(copy->bundlePath.isEmpty() ? std::nullopt : std::optional(copy->bundlePath), true);
        return false;
      }
      case LockOutcome::Kind::failed:
        if (!showLockErrorAlert(outcome.error)) return false;
        // Leaves the switch, not the loop, so the lock is tried again.
        break;
    }
  }
}

LockOutcome SingleInstanceGate::acquireInstanceLock(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  // O_NOFOLLOW: a link planted in our folder must not make us create or lock another file.
  const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  // A symbolic link at the path ends here too, since O_NOFOLLOW makes open fail with ELOOP.
  if (descriptor < 0) return {LockOutcome::Kind::failed, errno};
  const Date deadline = platform_.clock().now() + waitSeconds;
  for (;;) {
    // The lock belongs to the open file, so the descriptor must stay open on success; the failing
    // paths below close theirs.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
      instanceLockDescriptor = descriptor;
      return {LockOutcome::Kind::acquired, 0};
    }
    // Saved before close(), which may overwrite errno.
    const int error = errno;
    // EWOULDBLOCK means someone else holds the lock and is worth waiting for. Any other error,
    // such as ENOLCK, is reported at once.
    if (error != EWOULDBLOCK) {
      ::close(descriptor);
      return {LockOutcome::Kind::failed, error};
    }
    // Checked after the attempt, so the lock is tried at least once and once more at or past the
    // deadline.
    if (platform_.clock().now() >= deadline) {
      ::close(descriptor);
      return {LockOutcome::Kind::held, 0};
    }
    platform_.blockingPause(pollSeconds);
  }
}

// Returns nullopt as soon as a look finds no other copy, or the copy still there once waitSeconds
// have passed. The list is asked for anew each round, as copies may quit between looks.
std::optional<RunningCopy> SingleInstanceGate::waitForOtherCopiesToQuit() {
  const Date deadline = platform_.clock().now() + waitSeconds;
  for (;;) {
    std::optional<RunningCopy> running;
    for (const RunningCopy& copy : platform_.runningCopies().otherRunningCopies()) {
      if (copy.executablePath.isEmpty()) continue;
      // Only the file name counts, so a copy started from another folder matches, while
      // "tidewatcher-helper" does not.
      if (QFileInfo(copy.executablePath).fileName() == QLatin1String(executableName)) {
        running = copy;
        break;
      }
    }
    if (!running) return std::nullopt;
    if (platform_.clock().now() >= deadline) return running;
    platform_.blockingPause(pollSeconds);
  }
}

std::optional<QString> SingleInstanceGate::firstOtherCopyPath() const {
  const auto copies = platform_.runningCopies().otherRunningCopies();
  if (copies.empty() || copies.front().bundlePath.isEmpty()) return std::nullopt;
  return copies.front().bundlePath;
}

// stillRunning picks the text: true when the lock was free but a process remained, false when the
// lock itself was held. Without a path, the phrase naming it is left out.
void SingleInstanceGate::showDeclinedAlert(const std::optional<QString>& path, bool stillRunning) {
  Alert alert;
  alert.buttons = {QStringLiteral("OK")};
  if (stillRunning) {
    alert.messageText = QStringLiteral("Tidewatcher is still running");
    alert.informativeText = QStringLiteral("Quit Tidewatcher from its menu bar panel") +
                            (path ? QStringLiteral(" (") + *path + QStringLiteral(")") : QString()) +
                            QStringLiteral(", then open Tidewatcher again. ") +
                            QStringLiteral("They share your history, so only one can run.");
  } else {
    alert.messageText = QStringLiteral("Tidewatcher is already running");
    alert.informativeText = QStringLiteral("Another copy is open") +
                            (path ? QStringLiteral(" from ") + *path : QString()) +
                            QStringLiteral(". This copy quits, so your history stays in one place.");
  }
  alerts_.present(alert);
}

bool SingleInstanceGate::showLockErrorAlert(int error) {
  Alert alert;
  alert.messageText = QStringLiteral("Tidewatcher can't start safely");
  alert.informativeText = QStringLiteral("It couldn't confirm that no other copy is running (lock error ") +
                          QString::number(error) + QStringLiteral("), so it hasn't opened your ") +
                          QStringLiteral(
                              "history. Try again. If this keeps happening, restart your computer, "
                              "or write to ") +
                          supportAddress() + QStringLiteral(".");
  alert.buttons = {QStringLiteral("Try Again"), QStringLiteral("Quit")};
  // The answer is an index into the buttons, so Try Again must stay first.
  return alerts_.present(alert) == 0;
}

}  // namespace tw
