#pragma once

#include <QString>

#include "platform/FileDescriptor.h"

namespace tw {

// One writer per history: a store writes the history file, applies or sets aside its side files and
// handles its copies only while it holds an exclusive lock on "UsageHistory.lock" in the History
// folder. Once taken the lock is kept for as long as the store lives, the program's life; the kernel
// releases it when the process ends, also after a crash. The lock belongs to the open file, so two
// stores in one process exclude each other as two processes do.
//
// Only a regular file is locked, and its open never waits. Anything else under the name (a pipe, a
// socket, a folder, a link) is set aside as ".stray" and a fresh lock file made. One copy at a time
// does that, under a lock on the folder itself, so a copy never moves a lock file another copy has
// just made.
class HistoryFileLock {
 public:
  static constexpr const char* fileName = "UsageHistory.lock";

  // The lock file in `directory`; nothing is touched until take().
  explicit HistoryFileLock(const QString& directory);

  // Takes the lock when no one else holds it, without waiting; true while it is held. The folder
  // must exist. Throws HistoryStoreError when the lock file cannot be opened, set aside or locked.
  bool take();
  bool isHeld() const { return file_.isOpen(); }

 private:
  // False when another copy is setting the name aside at this moment (it takes the lock next).
  bool setOtherThanAFileAside();

  QString directory_;
  QString path_;
  FileDescriptor file_;
};

}  // namespace tw
