#include "history/file/HistoryFileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>

#include "history/file/HistorySideFiles.h"
#include "history/file/HistoryStoreError.h"

namespace tw {

namespace {

HistoryStoreError lockFailure(int error) {
  return HistoryStoreError::failed(
      QStringLiteral("%1 couldn't be locked (%2).")
          .arg(QLatin1StringView(HistoryFileLock::fileName), QString::fromLocal8Bit(std::strerror(error))));
}

bool isRegularFile(const FileDescriptor& file) {
  struct stat status {};
  return ::fstat(file.get(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

HistoryFileLock::HistoryFileLock(const QString& directory)
    : directory_(directory), path_(QDir(directory).filePath(QLatin1StringView(fileName))) {}

bool HistoryFileLock::take() {
  if (isHeld()) return true;
  // Another round only after something was set aside; what is found under the name after that stays
  // a failure.
  for (int round = 0; round < 2; ++round) {
    // Read-only is enough for flock, and works in a folder mounted read-only once the file exists.
    // O_NOFOLLOW: a link planted in the folder must not make us create or lock another file.
    // O_NONBLOCK: a pipe under the name must not hold the open up for ever.
    FileDescriptor file(
        ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600));
    if (file.isOpen() && isRegularFile(file)) {
      if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) return false;
        throw lockFailure(errno);
      }
      file_ = std::move(file);
      return true;
    }
    if (!file.isOpen()) {
      const int error = errno;
      if (!HistorySideFiles::isOtherThanAFile(path_)) throw lockFailure(error);
    }
    file.reset();
    if (!setOtherThanAFileAside()) return false;
  }
  throw lockFailure(EEXIST);
}

bool HistoryFileLock::setOtherThanAFileAside() {
  const FileDescriptor folder(::open(QFile::encodeName(directory_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.isOpen()) throw lockFailure(errno);
  if (::flock(folder.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return false;
    throw lockFailure(errno);
  }
  // Looked at again under the folder's lock: a copy that set it aside before may have made the lock
  // file already.
  if (HistorySideFiles::isOtherThanAFile(path_)) HistorySideFiles::setAside(path_);
  return true;
}

}  // namespace tw
