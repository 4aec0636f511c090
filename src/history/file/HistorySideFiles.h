#pragma once

#include <QIODevice>
#include <QString>

namespace tw {

struct HistoryFileHeader;

// The -journal, -wal and -shm files beside the history file. SQLite applies whatever it finds
// there when it opens the file, and a side file of another database destroys it; so before any
// connection opens the file, a side file the file does not own is renamed with ".stray" (never
// deleted). Throws HistoryStoreError when a side file cannot be moved. A side file is only ever read
// as a regular file, opened without waiting and without following a link: a pipe, a socket, a
// folder or a link under its name is not the file's and is set aside.
//
// What is set aside from one name gets ".stray", then ".stray-2", ".stray-3" and so on, each number
// above every one taken, so the highest is the newest; the numbers have no top, so a huge one found in
// the folder is followed by a larger one, never by a wrapped one. Of each name the newest few are kept
// and older ones removed (a folder only while empty: what is inside was never the program's).
namespace HistorySideFiles {

// How many of one name's strays are kept.
inline constexpr int straysKept = 3;

void setStrayAside(const QString& path, const HistoryFileHeader& header);
// Whether SQLite would apply a side file beside `path` when it opens it: beside a file with
// anything in it, a journal whose first byte is not zero, or a log with anything in it.
bool anyToApply(const QString& path);
// Renames whatever is at `path` (a file, a folder, a link, a pipe) to the next ".stray" name of
// `as` (by default its own), never replacing anything, then removes that name's older strays.
// Throws HistoryStoreError when it cannot be moved.
void setAside(const QString& path);
void setAside(const QString& path, const QString& as);
// Removes the strays of `side` beyond the newest few.
void pruneStrays(const QString& side);
// Whether anything, even a link that leads nowhere, has this name.
bool isThere(const QString& path);
// Whether something other than a regular file has this name (a link is not followed).
bool isOtherThanAFile(const QString& path);

// Whether the file with this header owns the side file read from `journal` or `wal`.
bool ownsJournal(QIODevice& journal, const HistoryFileHeader& header);
bool ownsWal(QIODevice& wal, const HistoryFileHeader& header);

}  // namespace HistorySideFiles

}  // namespace tw
