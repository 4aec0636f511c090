#pragma once

#include <QString>

#include "platform/FileDescriptor.h"

namespace tw {

// One writer per history: a store writes the history file, applies or sets aside its side files and
// handles its copies only while it holds an exclusive lock on "UsageHistory.lock" in the History
// folder. Once taken the lock is kept for as long as the store lives, the program's life; the kernel
// releases it when the process ends, also after a crash. The lock belongs to the open file, so two
// stores in one process exclude each other as two processes do.
class HistoryFileLock {
 public:
  static constexpr const char* fileName = "UsageHistory.lock";

  // The lock file in `directory`; nothing is touched until take().
  explicit HistoryFileLock(const QString& directory);

  // Takes the lock when no one else holds it, without waiting; true while it is held. The folder
  // must exist. Throws HistoryStoreError when the lock file cannot be opened or locked.
  bool take();
  bool isHeld() const { return file_.isOpen(); }

 private:
  QString path_;
  FileDescriptor file_;
};

}  // namespace tw
