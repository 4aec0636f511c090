#pragma once

#include <sys/types.h>

#include "platform/RunningCopies.h"

namespace tw {

// Other copies of this program: processes under /proc owned by the same user whose `exe` link
// names our own executable, skipping zombies: a zombie has already quit, also one whose main thread
// has ended while another lingers in a read the kernel cannot cut short.
class ProcRunningCopies final : public RunningCopies {
 public:
  ProcRunningCopies(QString procRoot, QString ownExecutable, qint64 ownPid, uid_t user);

  // This process, reading the real /proc.
  static ProcRunningCopies forThisProcess();

  std::vector<RunningCopy> otherRunningCopies() const override;

 private:
  QString procRoot_;
  QString ownExecutable_;
  qint64 ownPid_;
  uid_t user_;
};

}  // namespace tw
