/*
 * Turns a record of file copies into a short text note and back, and checks paths on disk against
 * it. Writing lays out one line for the history file, one for each copy and a closing line, then
 * syncs the result. Reading checks the opened file before handing its bytes to the parser, which
 * takes the whole note or nothing. The two sides share one line layout, so a change to either
 * needs the other changed too. Matching goes by device and inode, so a copy is still recognised
 * after a rename.
 */
#include "history/file/HistoryCopyNote.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <cerrno>
#include <cstring>

#include "history/file/HistoryStoreError.h"
#include "platform/FileDescriptor.h"

namespace tw {

namespace {

constexpr const char* firstLine = "Tidewatcher copies before open 1";
// The history file's copy in a "copy" line; side files go by their suffix.
constexpr const char* fileCopy = "file";
// A note names a few copies in a few lines.
constexpr qint64 largestNote = 4096;

// Uses lstat, so a link is judged as a link and never passes for the regular file it leads to.
std::optional<struct stat> statusOf(const QString& path) {
  struct stat status {};
  if (::lstat(QFile::encodeName(path).constData(), &status) != 0) return std::nullopt;
  return status;
}

bool isUsersRegularFile(const struct stat& status) { return S_ISREG(status.st_mode) && status.st_uid == ::geteuid(); }

// Absent for empty text, for anything that isn't a decimal number and for a value beyond 64 bits.
std::optional<quint64> number(const QByteArray& text) {
  bool ok = false;
  const quint64 value = text.toULongLong(&ok);
  return ok ? std::optional(value) : std::nullopt;
}

std::optional<FileIdentity> identity(const QByteArray& device, const QByteArray& inode) {
  const auto d = number(device);
  const auto i = number(inode);
  if (!d || !i) return std::nullopt;
  return FileIdentity{static_cast<dev_t>(*d), static_cast<ino_t>(*i)};
}

std::optional<HistoryCopyNote> parse(const QByteArray& text) {
  // The final newline leaves an empty last element, so a note without copies splits into four:
  // heading, file line, "end" and "".
  const QList<QByteArray> lines = text.split('\n');
  // The last line ends with a newline, so a note cut short by a crash never reads as whole.
  if (lines.size() < 4 || lines.front() != firstLine || lines[lines.size() - 2] != "end" || !lines.back().isEmpty()) {
    return std::nullopt;
  }
  const QList<QByteArray> fileLine = lines[1].split(' ');
  if (fileLine.size() != 3 || fileLine[0] != "file") return std::nullopt;
  const auto file = identity(fileLine[1], fileLine[2]);
  if (!file) return std::nullopt;
  HistoryCopyNote note{*file, {}};
  // Stops before "end" and the empty element: with two copies there are six elements, and the
  // copies are 2 and 3. One malformed line rejects the whole note, so a caller never gets a
  // partial list.
  for (qsizetype i = 2; i < lines.size() - 2; ++i) {
    const QList<QByteArray> fields = lines[i].split(' ');
    if (fields.size() != 5 || fields[0] != "copy") return std::nullopt;
    const auto copy = identity(fields[2], fields[3]);
    const auto size = number(fields[4]);
    if (!copy || !size) return std::nullopt;
    const QString of = fields[1] == fileCopy ? QString() : QString::fromLatin1(fields[1]);
    note.copies.push_back({of, *copy, static_cast<qint64>(*size)});
  }
  return note;
}

}  // namespace

// Also absent when the lookup fails for another reason, such as a folder that can't be searched.
std::optional<FileIdentity> FileIdentity::of(const QString& path) {
  const auto status = statusOf(path);
  if (!status) return std::nullopt;
  return FileIdentity{status->st_dev, status->st_ino};
}

bool HistoryCopyNote::names(const QString& path, const QString& of, bool whole) const {
  const auto status = statusOf(path);
  if (!status || !isUsersRegularFile(*status)) return false;
  for (const Copy& copy : copies) {
    if (copy.of != of) continue;
    // The first entry for `of` decides; a later one with the same name isn't looked at. Without
    // `whole`, a copy still being filled matches too, since the recorded size is the one it will
    // have when complete.
    return copy.identity == FileIdentity{status->st_dev, status->st_ino} && (!whole || copy.size == status->st_size);
  }
  return false;
}

bool HistoryCopyNote::isFor(const QString& path) const {
  const auto found = FileIdentity::of(path);
  if (!found) return false;
  if (*found == file) return true;
  for (const Copy& copy : copies) {
    // A rename keeps the inode, so a copy moved to the history file's place is found here under
    // its own identity. Side file copies don't count.
    if (copy.of.isEmpty() && copy.identity == *found) return true;
  }
  return false;
}

void HistoryCopyNote::write(const QString& path) const {
  QByteArray text = QByteArray(firstLine) + '\n';
  text += "file " + QByteArray::number(static_cast<quint64>(file.device)) + ' ' +
          QByteArray::number(static_cast<quint64>(file.inode)) + '\n';
  for (const Copy& copy : copies) {
    // A 512-byte journal copy on device 2049, inode 77 gives "copy -journal 2049 77 512", the five
    // fields parse() expects.
    text += "copy " + (copy.of.isEmpty() ? QByteArray(fileCopy) : copy.of.toLatin1()) + ' ' +
            QByteArray::number(static_cast<quint64>(copy.identity.device)) + ' ' +
            QByteArray::number(static_cast<quint64>(copy.identity.inode)) + ' ' + QByteArray::number(copy.size) + '\n';
  }
  text += "end\n";

  // O_EXCL makes the open fail when the name is taken, even by a link, so an existing note is
  // never overwritten.
  const FileDescriptor note(
      ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  bool written = note.isOpen();
  // One write may take only part of the text, so `done` carries the position on; an interrupted
  // call is repeated from there.
  for (qsizetype done = 0; written && done < text.size();) {
    const ssize_t count = ::write(note.get(), text.constData() + done, static_cast<size_t>(text.size() - done));
    if (count < 0 && errno == EINTR) continue;
    written = count > 0;
    if (written) done += count;
  }
  if (written && ::fsync(note.get()) == 0) return;
  // Kept before unlink, which may change errno.
  const int error = errno;
  // An open descriptor means this call created the file, so only its own incomplete note is
  // removed; whatever already held the name stays.
  if (note.isOpen()) ::unlink(QFile::encodeName(path).constData());
  throw HistoryStoreError::failed(QStringLiteral("%1 couldn't be written (%2).")
                                      .arg(QFileInfo(path).fileName(), QString::fromLocal8Bit(std::strerror(error))));
}

std::optional<HistoryCopyNote> HistoryCopyNote::read(const QString& path) {
  // O_NONBLOCK: a pipe under this name must not hold the open up.
  const FileDescriptor note(
      ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat status {};
  // Checks the opened file rather than the path, so what was checked is what gets read. The limit
  // also bounds the buffer: 4096 bytes pass, 4097 don't.
  if (!note.isOpen() || ::fstat(note.get(), &status) != 0 || !isUsersRegularFile(status) ||
      status.st_size > largestNote) {
    return std::nullopt;
  }
  QByteArray text(static_cast<qsizetype>(status.st_size), '\0');
  qsizetype done = 0;
  while (done < text.size()) {
    const ssize_t count = ::read(note.get(), text.data() + done, static_cast<size_t>(text.size() - done));
    if (count < 0 && errno == EINTR) continue;
    // An end before the expected size means the file shrank after fstat; it counts as no note.
    if (count <= 0) return std::nullopt;
    done += count;
  }
  return parse(text);
}

}  // namespace tw
