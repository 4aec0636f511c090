#include "history/HistoryFileCopy.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <filesystem>
#include <system_error>
#include <utility>

#include "history/HistorySideFiles.h"
#include "history/HistoryStoreError.h"

namespace tw {

namespace {

const QStringList sideSuffixes{QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};

std::filesystem::path fileSystemPath(const QString& path) { return {QFile::encodeName(path).toStdString()}; }

QString copyOf(const QString& file) { return file + QStringLiteral(".before-open"); }
// The file's copy is written under this name and renamed once it is whole and on the disk.
QString partOf(const QString& file) { return copyOf(file) + QStringLiteral(".part"); }

bool isThere(const QString& file) {
  std::error_code error;
  return std::filesystem::symlink_status(fileSystemPath(file), error).type() != std::filesystem::file_type::not_found;
}

HistoryStoreError fileFailure(const char* what, const QString& file, const std::error_code& error) {
  return HistoryStoreError::failed(
      QStringLiteral("%1 couldn't be %2 (%3).")
          .arg(QFileInfo(file).fileName(), QLatin1StringView(what), QString::fromLocal8Bit(error.message())));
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

void removeQuietly(const QString& file) {
  std::error_code ignored;
  std::filesystem::remove(fileSystemPath(file), ignored);
}

// On failure nothing is left at `to`.
void copyFile(const QString& from, const QString& to) {
  std::error_code error;
  std::filesystem::copy_file(fileSystemPath(from), fileSystemPath(to),
                             std::filesystem::copy_options::overwrite_existing, error);
  if (!error) {
    const int descriptor = ::open(QFile::encodeName(to).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0 || ::fsync(descriptor) != 0) error.assign(errno, std::generic_category());
    if (descriptor >= 0) ::close(descriptor);
  }
  if (error) {
    removeQuietly(to);
    throw fileFailure("copied aside", from, error);
  }
}

}  // namespace

qint64 HistoryFileCopy::freeSpaceOnDisk(const QString& folder) {
  const QStorageInfo storage(folder);
  return storage.isValid() ? storage.bytesAvailable() : -1;
}

QStringList HistoryFileCopy::copyPaths(const QString& path) {
  QStringList paths{copyOf(path), partOf(path)};
  for (const QString& suffix : sideSuffixes) paths << copyOf(path + suffix);
  return paths;
}

void HistoryFileCopy::putBackLeftover(const QString& path) {
  HistoryFileCopy leftover(path);
  for (const QString& suffix : sideSuffixes) {
    if (isThere(copyOf(path + suffix))) leftover.sides_ << suffix;
  }
  // An open never removes the file, so beside a missing one the copies outlived Delete History.
  if (isThere(copyOf(path)) && isThere(path)) {
    leftover.putBack();
    return;
  }
  // Stopped while copying: nothing had been applied yet.
  leftover.settled_ = true;
  removeIfThere(copyOf(path));
  removeIfThere(partOf(path));
  for (const QString& suffix : leftover.sides_) removeIfThere(copyOf(path + suffix));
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
  // Until the file's own copy exists, nothing needs putting back: only the side files' copies go.
  copy.settled_ = true;
  try {
    for (const QString& suffix : sideSuffixes) {
      if (!isThere(path + suffix)) continue;
      copyFile(path + suffix, copyOf(path + suffix));
      copy.sides_ << suffix;
    }
    copyFile(path, partOf(path));
    move(partOf(path), copyOf(path));
  } catch (const HistoryStoreError&) {
    removeQuietly(partOf(path));
    for (const QString& suffix : copy.sides_) removeQuietly(copyOf(path + suffix));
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
  // A side file's copy left here is removed by the next open.
  for (const QString& suffix : sides_) removeQuietly(copyOf(path_ + suffix));
}

void HistoryFileCopy::putBackSettingAside() { restore(true); }

void HistoryFileCopy::putBack() { restore(false); }

void HistoryFileCopy::restore(bool setAside) {
  settled_ = true;
  for (const QString& suffix : sideSuffixes) {
    const QString side = path_ + suffix;
    if (sides_.contains(suffix)) {
      move(copyOf(side), setAside ? HistorySideFiles::strayName(side) : side);
    }
    // What SQLite left or made while it had the file open belongs to the file being replaced.
    if (setAside || !sides_.contains(suffix)) removeIfThere(side);
  }
  move(copyOf(path_), path_);
}

}  // namespace tw
