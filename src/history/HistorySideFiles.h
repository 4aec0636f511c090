#pragma once

#include <QIODevice>
#include <QString>

namespace tw {

struct HistoryFileHeader;

// The -journal, -wal and -shm files beside the history file. SQLite applies whatever it finds
// there when it opens the file, and a side file of another database destroys it; so before any
// connection opens the file, a side file the file does not own is renamed with ".stray" (never
// deleted). Throws HistoryStoreError when a side file cannot be moved.
namespace HistorySideFiles {

void setStrayAside(const QString& path, const HistoryFileHeader& header);
// Whether SQLite would apply a side file beside `path` when it opens it: beside a file with
// anything in it, a journal whose first byte is not zero, or a log with anything in it.
bool anyToApply(const QString& path);
// The first free name with ".stray" beside the side file `side`, for what is set aside.
QString strayName(const QString& side);
// Renames whatever is at `path` (a file, a folder, a link) to its first free ".stray" name, never
// replacing anything. Throws HistoryStoreError when it cannot be moved.
void setAside(const QString& path);
// Whether anything, even a link that leads nowhere, has this name.
bool isThere(const QString& path);

// Whether the file with this header owns the side file read from `journal` or `wal`.
bool ownsJournal(QIODevice& journal, const HistoryFileHeader& header);
bool ownsWal(QIODevice& wal, const HistoryFileHeader& header);

}  // namespace HistorySideFiles

}  // namespace tw
