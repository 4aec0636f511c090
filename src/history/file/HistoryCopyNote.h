#pragma once

#include <sys/types.h>

#include <QString>
#include <optional>
#include <vector>

namespace tw {

// Where a file lies on its file system: a rename keeps it, a new file gets another.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;

  // What `path` names itself (a link is not followed); absent when nothing is there.
  static std::optional<FileIdentity> of(const QString& path);

  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The program's record of the copies an open makes before it applies a side file: the history file
// copied (its identity) and each copy, by what it copies, with its identity and its size once whole.
// The copies are created empty, the note is written and synced, and only then are they filled; it is
// removed after them. So a copy the note names was made by the program for this very file, and a
// copy it does not name is not the program's.
struct HistoryCopyNote {
  struct Copy {
    // "" for the history file's copy, else the side file's suffix ("-journal").
    QString of;
    FileIdentity identity;
    qint64 size = 0;
  };

  FileIdentity file;
  std::vector<Copy> copies;

  // Whether `path` is the copy of `of` the note names: a regular file of this user with the named
  // identity, and with `whole`, also its full size.
  bool names(const QString& path, const QString& of, bool whole) const;
  // Whether the file at `path` is the one the note was made for, or the copy of it a put-back
  // already moved to its place.
  bool isFor(const QString& path) const;

  // Creates the note at `path`, where nothing may be, and syncs it; its name is on the disk once the
  // caller has synced the folder. Throws HistoryStoreError.
  void write(const QString& path) const;
  // The note at `path` when a whole one is there in a regular file of this user; absent otherwise.
  static std::optional<HistoryCopyNote> read(const QString& path);
};

}  // namespace tw
