#include "history/HistoryFileLock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>

#include "history/HistoryStoreError.h"

namespace tw {

namespace {

HistoryStoreError lockFailure(int error) {
  return HistoryStoreError::failed(
      QStringLiteral("%1 couldn't be locked (%2).")
          .arg(QLatin1StringView(HistoryFileLock::fileName), QString::fromLocal8Bit(std::strerror(error))));
}

}  // namespace

HistoryFileLock::HistoryFileLock(const QString& directory)
    : path_(QDir(directory).filePath(QLatin1StringView(fileName))) {}

bool HistoryFileLock::take() {
  if (isHeld()) return true;
  // Read-only is enough for flock, and works in a folder mounted read-only once the file exists.
  // O_NOFOLLOW: a link planted in the folder must not make us create or lock another file.
  FileDescriptor file(::open(QFile::encodeName(path_).constData(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!file.isOpen()) throw lockFailure(errno);
  if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return false;
    throw lockFailure(errno);
  }
  file_ = std::move(file);
  return true;
}

}  // namespace tw
