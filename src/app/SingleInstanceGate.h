#pragma once

#include <optional>

#include "platform/AlertPresenter.h"
#include "platform/Platform.h"

namespace tw {

// The result of trying to take the instance lock.
struct LockOutcome {
  enum class Kind { acquired, held, failed };
  Kind kind = Kind::failed;
  int error = 0;  // errno, for failed

  friend bool operator==(const LockOutcome&, const LockOutcome&) = default;
};

// Two running copies would record into the same history file, so only one may run per user. The
// lock, once taken, is held until the program has ended (releaseInstanceLock); the kernel releases it
// after a crash.
class SingleInstanceGate {
 public:
  static constexpr const char* lockFileName = "SingleInstance.lock";
  static constexpr const char* executableName = "tidewatcher";
  static constexpr double waitSeconds = 5.0;
  static constexpr double pollSeconds = 0.2;

  SingleInstanceGate(Platform& platform, AlertPresenter& alerts);

  // True when start-up may go on; false when this copy is ending (its alert has been shown).
  bool passSingleInstanceGate(const LaunchContext& launch);

  LockOutcome acquireInstanceLock(const QString& path);
  std::optional<RunningCopy> waitForOtherCopiesToQuit();
  std::optional<QString> firstOtherCopyPath() const;
  void showDeclinedAlert(const std::optional<QString>& path, bool stillRunning);
  // True when the user chose Try Again.
  bool showLockErrorAlert(int error);

  // Where users can write when the lock cannot be taken.
  static QString supportAddress();

  // Lets go of the lock taken by a gate of this process, if any. For the end of the program, once the
  // history store has ended: the kernel would release the lock only with the process's last thread,
  // and a thread stuck in a read of a driver that never answers outlives the quit, holding the
  // process's descriptors with it, so a later start would be refused with nothing of this copy left
  // on screen. A store whose own worker is stuck keeps the history's lock, which is what keeps a
  // second writer out of the file.
  static void releaseInstanceLock();

 private:
  Platform& platform_;
  AlertPresenter& alerts_;
};

}  // namespace tw
