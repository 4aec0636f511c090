#include "history/file/HistorySideFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <optional>
#include <system_error>
#include <utility>

#include "history/file/HistoryFileHeader.h"
#include "history/file/HistoryStoreError.h"

namespace tw::HistorySideFiles {

// Which side files the file owns:
// - A -journal that SQLite would not play back (empty, or its first byte zero) is left alone.
//   Otherwise it is ours only beside a file in rollback-journal mode, with SQLite's journal magic, a
//   valid sector size and the file's page size. When it holds the original page 1, that page must
//   carry the file's application id; when it does not (a writer killed before its commit wrote any
//   page of the file), the size it would restore must be the size the file's header records.
// - A -wal is ours only beside a file in write-ahead-log mode (another tool switched it; we never
//   do), with the log magic, the file's page size, and no valid frame of page 1 that carries
//   another application id.
// - A -shm is ours only together with a -wal that is ours.
// Anything else came from another database, or holds nothing to apply, and is set aside.

namespace {

constexpr unsigned char journalMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
constexpr std::uint32_t journalToEnd = 0xffffffff;
constexpr int walHeaderSize = 32;
constexpr int walFrameHeaderSize = 24;
constexpr int applicationIDOffset = 68;

std::optional<QByteArray> readAt(QIODevice& file, qint64 offset, qint64 count) {
  if (!file.seek(offset)) return std::nullopt;
  QByteArray bytes = file.read(count);
  if (bytes.size() != count) return std::nullopt;
  return bytes;
}

bool isPowerOfTwo(std::uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }

bool carriesApplicationID(QIODevice& file, qint64 pageOffset, const HistoryFileHeader& header) {
  const auto id = readAt(file, pageOffset + applicationIDOffset, 4);
  return id && static_cast<std::int32_t>(bigEndian(id->constData(), 0)) == header.applicationID;
}

}  // namespace

bool ownsJournal(QIODevice& file, const HistoryFileHeader& header) {
  // SQLite plays back no journal whose first byte is zero (a writer stopped before its first
  // sync leaves one): it holds nothing that could reach the file.
  const auto start = readAt(file, 0, 1);
  if (!start || start->at(0) == 0) return true;
  if (header.journalVersion != 1) return false;
  const auto first = readAt(file, 0, 28);
  if (!first || std::memcmp(first->constData(), journalMagic, sizeof journalMagic) != 0) return false;
  const std::uint32_t restoredPages = bigEndian(first->constData(), 16);
  const std::uint32_t sector = bigEndian(first->constData(), 20);
  const std::uint32_t pageSize = bigEndian(first->constData(), 24);
  if (pageSize != header.pageSize || !isPowerOfTwo(sector) || sector < 32 || sector > 65536) return false;

  // The journal is a run of segments, each a header of one sector and its page records (page
  // number, page, checksum), as SQLite plays it back.
  const qint64 size = file.size();
  const qint64 record = 8 + static_cast<qint64>(pageSize);
  for (qint64 segment = 0; segment + sector <= size;) {
    const auto bytes = readAt(file, segment, 12);
    if (!bytes || std::memcmp(bytes->constData(), journalMagic, sizeof journalMagic) != 0) break;
    const std::uint32_t count = bigEndian(bytes->constData(), 8);
    qint64 offset = segment + sector;
    const qint64 available = (size - offset) / record;
    const qint64 records = count == journalToEnd ? available : std::min<qint64>(count, available);
    for (qint64 i = 0; i < records; ++i, offset += record) {
      const auto number = readAt(file, offset, 4);
      if (number && bigEndian(number->constData(), 0) == 1) return carriesApplicationID(file, offset + 4, header);
    }
    segment = (offset + sector - 1) / sector * sector;
  }
  return restoredPages == header.pageCount;
}

bool ownsWal(QIODevice& file, const HistoryFileHeader& header) {
  if (header.journalVersion != 2) return false;
  const auto first = readAt(file, 0, walHeaderSize);
  if (!first) return false;
  const char* h = first->constData();
  const std::uint32_t magic = bigEndian(h, 0);
  if ((magic != 0x377f0682 && magic != 0x377f0683) || bigEndian(h, 4) != 3007000 ||
      bigEndian(h, 8) != header.pageSize) {
    return false;
  }
  // Frames count only while they carry the log's salts, as SQLite reads them.
  const qint64 frame = walFrameHeaderSize + static_cast<qint64>(header.pageSize);
  for (qint64 offset = walHeaderSize; offset + frame <= file.size(); offset += frame) {
    const auto frameHeader = readAt(file, offset, walFrameHeaderSize);
    if (!frameHeader || std::memcmp(frameHeader->constData() + 8, h + 16, 8) != 0) break;
    if (bigEndian(frameHeader->constData(), 0) == 1 &&
        !carriesApplicationID(file, offset + walFrameHeaderSize, header)) {
      return false;
    }
  }
  return true;
}

namespace {

// Opens a side file to read without waiting (a pipe under its name would hold the open up) and
// without following a link; only a regular file is opened.
bool openRegular(QFile& file) {
  const int descriptor =
      ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
      !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(descriptor);
    return false;
  }
  return true;
}

bool ownsJournalFile(const QString& journal, const HistoryFileHeader& header) {
  QFile file(journal);
  return openRegular(file) && ownsJournal(file, header);
}

bool ownsWalFile(const QString& wal, const HistoryFileHeader& header) {
  QFile file(wal);
  return openRegular(file) && ownsWal(file, header);
}

std::optional<struct stat> statusOf(const QString& path) {
  struct stat status {};
  if (::lstat(QFile::encodeName(path).constData(), &status) != 0) return std::nullopt;
  return status;
}

// A stray's number, kept as its decimal digits (no leading zero): the numbers have no top, so the next
// is above every one taken however large a number a name in the folder carries, and never wraps.
class StrayNumber {
 public:
  static StrayNumber first() { return StrayNumber(QStringLiteral("1")); }
  // The number of the stray name `name` of `side`, as name() makes it; absent for any other name.
  static std::optional<StrayNumber> of(const QString& name, const QString& side) {
    const QString first = side + QStringLiteral(".stray");
    if (!name.startsWith(first)) return std::nullopt;
    const QStringView rest = QStringView(name).mid(first.size());
    if (rest.isEmpty()) return StrayNumber::first();
    if (rest.size() < 2 || rest.front() != QLatin1Char('-') || rest[1] == QLatin1Char('0')) return std::nullopt;
    const QStringView digits = rest.mid(1);
    if (!std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
      return std::nullopt;
    }
    if (digits == QLatin1String("1")) return std::nullopt;
    return StrayNumber(digits.toString());
  }

  QString name(const QString& side) const {
    return digits_ == QLatin1String("1") ? side + QStringLiteral(".stray") : side + QStringLiteral(".stray-") + digits_;
  }

  StrayNumber next() const {
    QString digits = digits_;
    qsizetype at = digits.size() - 1;
    for (; at >= 0 && digits[at] == u'9'; --at) digits[at] = u'0';
    if (at < 0) return StrayNumber(QLatin1Char('1') + digits);
    digits[at] = QChar(digits[at].unicode() + 1);
    return StrayNumber(digits);
  }

  // More digits is more; of as many digits, the one first in order.
  bool operator<(const StrayNumber& other) const {
    return digits_.size() != other.digits_.size() ? digits_.size() < other.digits_.size() : digits_ < other.digits_;
  }

 private:
  explicit StrayNumber(QString digits) : digits_(std::move(digits)) {}

  QString digits_;
};

// The strays of `side` in its folder, oldest first; none when the folder cannot be listed.
std::map<StrayNumber, QString> straysOf(const QString& side) {
  const QFileInfo info(side);
  std::map<StrayNumber, QString> strays;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(QFile::encodeName(info.absolutePath()).toStdString(), error), end;
       !error && entry != end; entry.increment(error)) {
    const QString name = QFile::decodeName(QByteArray::fromStdString(entry->path().filename().string()));
    if (std::optional<StrayNumber> number = StrayNumber::of(name, info.fileName())) {
      strays.emplace(std::move(*number), QDir(info.absolutePath()).filePath(name));
    }
  }
  return strays;
}

// Above every stray of `side` there is; only a name found taken is skipped (one that cannot be looked
// at would be skipped for ever), and the rename never replaces what it does not see.
StrayNumber nextStrayNumber(const QString& side) {
  const std::map<StrayNumber, QString> strays = straysOf(side);
  StrayNumber number = strays.empty() ? StrayNumber::first() : strays.rbegin()->first.next();
  while (statusOf(number.name(side))) number = number.next();
  return number;
}

}  // namespace

bool isThere(const QString& path) {
  struct stat status {};
  return ::lstat(QFile::encodeName(path).constData(), &status) == 0 || errno != ENOENT;
}

bool isOtherThanAFile(const QString& path) {
  const std::optional<struct stat> status = statusOf(path);
  return status && !S_ISREG(status->st_mode);
}

void setAside(const QString& path) { setAside(path, path); }

void setAside(const QString& path, const QString& as) {
  const QByteArray from = QFile::encodeName(path);
  for (StrayNumber number = nextStrayNumber(as);; number = number.next()) {
    const QByteArray to = QFile::encodeName(number.name(as));
    int result = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    // A file system that cannot refuse to replace: the name was free a moment ago.
    if (result != 0 && errno == EINVAL) result = ::rename(from.constData(), to.constData());
    if (result == 0) break;
    // Taken since it was found free: the next one.
    if (errno == EEXIST) continue;
    throw HistoryStoreError::failed(QStringLiteral("%1 couldn't be set aside (%2).")
                                        .arg(QFileInfo(path).fileName(), QString::fromLocal8Bit(std::strerror(errno))));
  }
  pruneStrays(as);
}

void pruneStrays(const QString& side) {
  const std::map<StrayNumber, QString> strays = straysOf(side);
  if (strays.size() <= straysKept) return;
  const auto newest = std::prev(strays.end(), straysKept);
  for (auto stray = strays.begin(); stray != newest; ++stray) {
    // Never followed into: a link goes as a link, a folder only when empty. What cannot go stays.
    std::error_code error;
    std::filesystem::remove(QFile::encodeName(stray->second).toStdString(), error);
  }
}

void setStrayAside(const QString& path, const HistoryFileHeader& header) {
  const QString journal = path + QStringLiteral("-journal");
  const QString wal = path + QStringLiteral("-wal");
  const QString shm = path + QStringLiteral("-shm");
  const bool walIsOurs = isThere(wal) && ownsWalFile(wal, header);
  if (isThere(journal) && !ownsJournalFile(journal, header)) setAside(journal);
  if (isThere(wal) && !walIsOurs) setAside(wal);
  if (isThere(shm) && (!walIsOurs || isOtherThanAFile(shm))) setAside(shm);
}

bool anyToApply(const QString& path) {
  if (QFileInfo(path).size() == 0) return false;
  QFile journal(path + QStringLiteral("-journal"));
  if (openRegular(journal)) {
    const auto start = readAt(journal, 0, 1);
    if (start && start->at(0) != 0) return true;
  }
  return QFileInfo(path + QStringLiteral("-wal")).size() > 0;
}

}  // namespace tw::HistorySideFiles
