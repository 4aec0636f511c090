#include "history/file/HistoryFileHeader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <cstring>

#include "platform/FileDescriptor.h"

namespace tw {

namespace {

// The header proper (100 bytes) and the start of page 1's b-tree header.
constexpr int headerSize = 100;
constexpr int readSize = 108;

}  // namespace

std::uint32_t bigEndian(const char* bytes, int offset, int count) {
  std::uint32_t value = 0;
  for (int i = 0; i < count; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
  return value;
}

HistoryFileHeader HistoryFileHeader::read(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  const FileDescriptor file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat status {};
  if (!file.isOpen()) {
    // A socket cannot be opened at all; anything else that fails is read as no file, as SQLite will.
    HistoryFileHeader header;
    header.otherThanAFile = ::stat(name.constData(), &status) == 0 && !S_ISREG(status.st_mode);
    return header;
  }
  if (::fstat(file.get(), &status) != 0) return {};
  if (!S_ISREG(status.st_mode)) {
    HistoryFileHeader header;
    header.otherThanAFile = true;
    return header;
  }
  QByteArray bytes(readSize, '\0');
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t count = ::read(file.get(), bytes.data() + done, static_cast<size_t>(bytes.size() - done));
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    done += count;
  }
  bytes.truncate(done);
  return parse(bytes, status.st_size);
}

HistoryFileHeader HistoryFileHeader::parse(QByteArrayView bytes, std::int64_t fileSize) {
  HistoryFileHeader header;
  header.fileSize = fileSize;
  if (bytes.size() < headerSize || std::memcmp(bytes.constData(), "SQLite format 3", 16) != 0) return header;
  const char* b = bytes.constData();
  header.isSQLite = true;
  // A stored page size of 1 stands for 65536.
  const std::uint32_t storedPageSize = bigEndian(b, 16, 2);
  header.pageSize = storedPageSize == 1 ? 65536 : storedPageSize;
  header.journalVersion = static_cast<unsigned char>(b[19]);
  // The recorded size is valid only when the change counter it was written with is current.
  const std::uint32_t recordedPages = bigEndian(b, 28);
  const bool recordedIsValid = recordedPages != 0 && bigEndian(b, 24) == bigEndian(b, 92);
  header.pageCount = recordedIsValid || header.pageSize == 0
                         ? recordedPages
                         : static_cast<std::uint32_t>(header.fileSize / header.pageSize);
  header.userVersion = static_cast<std::int32_t>(bigEndian(b, 60));
  header.applicationID = static_cast<std::int32_t>(bigEndian(b, 68));
  header.emptySchema =
      bytes.size() >= readSize && static_cast<unsigned char>(b[100]) == 0x0D && bigEndian(b, 103, 2) == 0;
  return header;
}

}  // namespace tw
