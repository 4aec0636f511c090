#include "history/tables/HistoryFileCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "history/file/HistoryCopyNote.h"
#include "history/file/HistoryFileHeader.h"
#include "history/file/HistorySideFiles.h"
#include "history/file/HistoryStoreError.h"
#include "history/tables/HistoryFileFormat.h"
#include "platform/FileDescriptor.h"

namespace tw {

namespace {

using HistorySideFiles::isThere;

const QStringList sideSuffixes{QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};

std::filesystem::path fileSystemPath(const QString& path) { return {QFile::encodeName(path).toStdString()}; }

QString copyOf(const QString& file) { return file + QStringLiteral(".before-open"); }
// The file's copy is written under this name and renamed once it is whole and on the disk.
QString partOf(const QString& file) { return copyOf(file) + QStringLiteral(".part"); }
QString noteOf(const QString& file) { return copyOf(file) + QStringLiteral(".note"); }

HistoryStoreError fileFailure(const char* what, const QString& file, const std::error_code& error) {
  return HistoryStoreError::failed(
      QStringLiteral("%1 couldn't be %2 (%3).")
          .arg(QFileInfo(file).fileName(), QLatin1StringView(what), QString::fromLocal8Bit(error.message())));
}

HistoryStoreError fileFailure(const char* what, const QString& file, int error) {
  return fileFailure(what, file, std::error_code(error, std::generic_category()));
}

// Replaces whatever is at `to`.
void move(const QString& from, const QString& to) {
  std::error_code error;
  std::filesystem::rename(fileSystemPath(from), fileSystemPath(to), error);
  if (error) throw fileFailure("put back", from, error);
}

// Only what is there: a read-only file system refuses even to remove what is not.
void removeIfThere(const QString& file) {
  if (!isThere(file)) return;
  std::error_code error;
  std::filesystem::remove(fileSystemPath(file), error);
  if (error) throw fileFailure("removed", file, error);
}

bool removeQuietly(const QString& file) {
  std::error_code error;
  std::filesystem::remove(fileSystemPath(file), error);
  return !error;
}

// Puts the names made or changed in the folder of `file` on the disk, where the file system can.
void syncFolder(const QString& file) {
  const FileDescriptor folder(
      ::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.isOpen()) ::fsync(folder.get());
}

bool passesHeaderChecks(const QString& file) {
  try {
    HistoryFileFormat::checkHeader(HistoryFileHeader::read(file));
    return true;
  } catch (const HistoryStoreError&) {
    return false;
  }
}

// One copy in the making: its source and its new, empty destination, both open.
struct Copying {
  QString source;
  FileDescriptor from;
  FileDescriptor to;
  HistoryCopyNote::Copy noted;
};

// Creates the empty copy of `source` at `destination`, where nothing may be; `made` gets its name.
Copying startCopy(const QString& of, const QString& source, const QString& destination, QStringList& made) {
  // O_NONBLOCK: a pipe under a side file's name must not hold the open up.
  Copying copying{source,
                  FileDescriptor(::open(QFile::encodeName(source).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)),
                  FileDescriptor(),
                  {of, {}, 0}};
  struct stat status {};
  if (!copying.from.isOpen() || ::fstat(copying.from.get(), &status) != 0) {
    throw fileFailure("copied aside", source, errno);
  }
  copying.noted.size = status.st_size;
  copying.to = FileDescriptor(
      ::open(QFile::encodeName(destination).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!copying.to.isOpen()) throw fileFailure("copied aside", source, errno);
  made << destination;
  if (::fstat(copying.to.get(), &status) != 0) throw fileFailure("copied aside", source, errno);
  copying.noted.identity = {status.st_dev, status.st_ino};
  return copying;
}

// Fills the copy with the whole source, as large as the note says, and syncs it.
void fill(Copying& copying) {
  std::vector<char> buffer(1 << 16);
  qint64 copied = 0;
  for (;;) {
    const ssize_t count = ::read(copying.from.get(), buffer.data(), buffer.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) throw fileFailure("copied aside", copying.source, errno);
    if (count == 0) break;
    for (ssize_t written = 0; written < count;) {
      const ssize_t part = ::write(copying.to.get(), buffer.data() + written, static_cast<size_t>(count - written));
      if (part < 0 && errno == EINTR) continue;
      if (part <= 0) throw fileFailure("copied aside", copying.source, part < 0 ? errno : ENOSPC);
      written += part;
    }
    copied += count;
  }
  if (copied != copying.noted.size) {
    throw HistoryStoreError::failed(
        QStringLiteral("%1 changed while it was copied aside.").arg(QFileInfo(copying.source).fileName()));
  }
  if (::fsync(copying.to.get()) != 0) throw fileFailure("copied aside", copying.source, errno);
}

}  // namespace

qint64 HistoryFileCopy::freeSpaceOnDisk(const QString& folder) {
  const QStorageInfo storage(folder);
  return storage.isValid() ? storage.bytesAvailable() : -1;
}

QStringList HistoryFileCopy::copyPaths(const QString& path) {
  QStringList paths{copyOf(path), partOf(path)};
  for (const QString& suffix : sideSuffixes) paths << copyOf(path + suffix);
  paths << noteOf(path);
  return paths;
}

void HistoryFileCopy::putBackLeftover(const QString& path) {
  std::optional<HistoryCopyNote> note = HistoryCopyNote::read(noteOf(path));
  // A note of another file names nothing here.
  if (note && !note->isFor(path)) note.reset();

  // Stopped after the file's copy was whole: it goes back, with the side files the note names.
  if (note && FileIdentity::of(path) == note->file && note->names(copyOf(path), {}, true) &&
      passesHeaderChecks(copyOf(path))) {
    HistoryFileCopy leftover(path);
    for (const QString& suffix : sideSuffixes) {
      const QString copy = copyOf(path + suffix);
      if (note->names(copy, suffix, true)) {
        leftover.sides_ << suffix;
      } else if (isThere(copy)) {
        HistorySideFiles::setAside(copy);
      }
    }
    if (isThere(partOf(path))) HistorySideFiles::setAside(partOf(path));
    leftover.putBack();
    return;
  }

  // Nothing goes over the file. Copies the note names were never applied and go, except after a
  // put-back stopped half-way (the file is its copy already): the side files' copies then follow it.
  // A copy of the file under its full name may have been applied since: not put back (not whole, or
  // failing the file's checks), it is no more provably ours than any other, and it is set aside with
  // the side files' copies beside it, never removed. Under ".part" it was never applied.
  const bool putBackBegun = note && FileIdentity::of(path) != note->file;
  const bool fileCopyLeft = isThere(copyOf(path));
  for (const QString& suffix : sideSuffixes) {
    const QString copy = copyOf(path + suffix);
    if (!isThere(copy)) continue;
    if (!note || !note->names(copy, suffix, false)) {
      HistorySideFiles::setAside(copy);
    } else if (putBackBegun && note->names(copy, suffix, true)) {
      move(copy, path + suffix);
    } else if (fileCopyLeft) {
      HistorySideFiles::setAside(copy);
    } else {
      removeIfThere(copy);
    }
  }
  if (fileCopyLeft) HistorySideFiles::setAside(copyOf(path));
  if (isThere(partOf(path))) {
    if (note && note->names(partOf(path), {}, false)) {
      removeIfThere(partOf(path));
    } else {
      HistorySideFiles::setAside(partOf(path));
    }
  }
  if (!isThere(noteOf(path))) return;
  if (note) {
    removeIfThere(noteOf(path));
  } else {
    HistorySideFiles::setAside(noteOf(path));
  }
}

void HistoryFileCopy::checkRoom(const QString& path, const FreeSpace& freeSpace) {
  if (!HistorySideFiles::anyToApply(path)) return;
  qint64 needed = QFileInfo(path).size();
  for (const QString& suffix : sideSuffixes) needed += QFileInfo(path + suffix).size();
  const qint64 available = freeSpace(QFileInfo(path).absolutePath());
  if (available >= 0 && available < needed) {
    throw HistoryStoreError::failed(QStringLiteral("there is no room to open the history file safely"));
  }
}

std::optional<HistoryFileCopy> HistoryFileCopy::beforeApplying(const QString& path) {
  if (!HistorySideFiles::anyToApply(path)) return std::nullopt;
  HistoryFileCopy copy(path);
  // Until the file's own copy has its name, nothing needs putting back: what was made goes.
  copy.settled_ = true;
  QStringList made;
  try {
    std::vector<Copying> copies;
    for (const QString& suffix : sideSuffixes) {
      if (!isThere(path + suffix)) continue;
      copies.push_back(startCopy(suffix, path + suffix, copyOf(path + suffix), made));
      copy.sides_ << suffix;
    }
    copies.push_back(startCopy({}, path, partOf(path), made));

    const std::optional<FileIdentity> file = FileIdentity::of(path);
    if (!file) throw fileFailure("copied aside", path, errno);
    HistoryCopyNote note{*file, {}};
    for (const Copying& copying : copies) note.copies.push_back(copying.noted);
    note.write(noteOf(path));
    made << noteOf(path);
    syncFolder(path);

    for (Copying& copying : copies) fill(copying);
    move(partOf(path), copyOf(path));
    syncFolder(path);
  } catch (const HistoryStoreError&) {
    for (const QString& name : made) removeQuietly(name);
    throw;
  }
  copy.settled_ = false;
  return copy;
}

HistoryFileCopy::HistoryFileCopy(HistoryFileCopy&& other) noexcept
    : path_(std::move(other.path_)), sides_(std::move(other.sides_)), settled_(std::exchange(other.settled_, true)) {}

HistoryFileCopy::~HistoryFileCopy() {
  if (settled_) return;
  try {
    putBack();
  } catch (const HistoryStoreError&) {
    // The copy stays, and the next open puts it back.
  }
}

void HistoryFileCopy::remove() {
  settled_ = true;
  removeIfThere(copyOf(path_));
  // A side file's copy left here is removed by the next open, which the note tells that it may.
  bool removed = true;
  for (const QString& suffix : sides_) removed = removeQuietly(copyOf(path_ + suffix)) && removed;
  if (removed) removeQuietly(noteOf(path_));
}

void HistoryFileCopy::putBackSettingAside() { restore(true); }

void HistoryFileCopy::putBack() { restore(false); }

void HistoryFileCopy::restore(bool setAside) {
  settled_ = true;
  // What SQLite left or made while it had the file open belongs to the file being replaced.
  for (const QString& suffix : sideSuffixes) {
    const QString side = path_ + suffix;
    if (setAside && sides_.contains(suffix)) HistorySideFiles::setAside(copyOf(side), side);
    if (setAside || !sides_.contains(suffix)) removeIfThere(side);
  }
  // The file goes back before its side files: a put-back stopped after it is finished by the next
  // open, which finds the file to be the note's copy.
  move(copyOf(path_), path_);
  if (!setAside) {
    for (const QString& suffix : sides_) move(copyOf(path_ + suffix), path_ + suffix);
  }
  removeIfThere(noteOf(path_));
}

}  // namespace tw
