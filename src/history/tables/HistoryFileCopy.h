#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace tw {

// Bytes free for new files in a folder; negative when unknown.
using FreeSpace = std::function<qint64(const QString& folder)>;

// The way back when SQLite applies a side file: the history file and its side files are copied
// aside before a connection opens them, so a journal or log that passed every check of its header
// and still breaks the file can be undone. The copies sit beside the originals with ".before-open"
// added, and a note beside them (HistoryCopyNote) names them: the copies are created empty, the note
// is written and synced, the copies are filled and synced, and the file's own copy, filled under
// ".before-open.part", gets its name last. It is removed first and the note last. So while the file's
// copy is there and the note names it whole, the copies are whole and the open that made them has
// not finished. Only the store that holds the history's lock (HistoryFileLock) uses this.
class HistoryFileCopy {
 public:
  static qint64 freeSpaceOnDisk(const QString& folder);

  // Every name a copy of the file at `path` or of its side files, or their note, may have.
  static QStringList copyPaths(const QString& path);

  // Settles what an open stopped half-way (a crash, a kill) left, trusting only what the note names
  // for this very file: a whole copy of the file that passes the file's header checks goes back,
  // with the side files as they were; a copy that was never applied is removed. Anything else under
  // a copy's name (another file, a link, a folder, a copy without its note or with another file's, a
  // copy of the file the note names that is not whole or fails the checks) is set aside with
  // ".stray", never deleted, and the file stays as it is. Throws HistoryStoreError when that fails.
  static void putBackLeftover(const QString& path);

  // Throws HistoryStoreError, before anything changed, when a side file waits to be applied and
  // the folder has no room for the copies.
  static void checkRoom(const QString& path, const FreeSpace& freeSpace);

  // Copies the file and its side files aside when SQLite would apply a side file on opening it;
  // absent when it would not. Throws HistoryStoreError when a copy cannot be made (nothing changed).
  static std::optional<HistoryFileCopy> beforeApplying(const QString& path);

  HistoryFileCopy(HistoryFileCopy&& other) noexcept;
  HistoryFileCopy& operator=(HistoryFileCopy&&) = delete;
  HistoryFileCopy(const HistoryFileCopy&) = delete;
  HistoryFileCopy& operator=(const HistoryFileCopy&) = delete;
  // One not settled otherwise is put back as it was.
  ~HistoryFileCopy();

  // The applied file passed its checks: the copies go. Throws HistoryStoreError when the file's
  // copy cannot be removed (the next open would put it back).
  void remove();
  // The applied file failed its checks: it goes back as it was, and the side files, as they were,
  // are set aside with ".stray". Every connection to the file must be closed.
  void putBackSettingAside();
  // The open failed for another reason: the file and its side files go back as they were. Every
  // connection to the file must be closed.
  void putBack();

 private:
  explicit HistoryFileCopy(QString path) : path_(std::move(path)) {}
  void restore(bool setAside);

  QString path_;
  // The side files copied, by suffix.
  QStringList sides_;
  bool settled_ = false;
};

}  // namespace tw
