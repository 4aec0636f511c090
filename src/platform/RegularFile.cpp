#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

namespace tw {

// The descriptor is checked after opening (without blocking, so a FIFO put in the file's place
// cannot hang us) against what stat saw.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes) {
  const QByteArray name = QFile::encodeName(path);
  struct stat before {};
  if (::stat(name.constData(), &before) != 0 || !S_ISREG(before.st_mode) || before.st_size > maxBytes)
    return std::nullopt;
  const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  struct stat opened {};
  std::optional<QByteArray> content;
  if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_dev == before.st_dev &&
      opened.st_ino == before.st_ino) {
    QByteArray bytes(maxBytes + 1, Qt::Uninitialized);
    qint64 total = 0;
    while (total < bytes.size()) {
      const ssize_t got = ::read(fd, bytes.data() + total, size_t(bytes.size() - total));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      total += got;
    }
    if (total <= maxBytes) content = bytes.left(total);
  }
  ::close(fd);
  return content;
}

}  // namespace tw
