#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstdint>

namespace tw {

// What the first bytes of the history file say, read with plain file I/O: an SQLite connection
// would apply the side files beside the file before anything about it had been checked.
struct HistoryFileHeader {
  // 0 when the file is missing.
  std::int64_t fileSize = 0;
  // Something other than a regular file has the name (a pipe, a socket, a folder), or a link leads
  // to one: no history file of ours.
  bool otherThanAFile = false;
  // At least a full header that starts with SQLite's magic text.
  bool isSQLite = false;
  std::uint32_t pageSize = 0;
  // The journal the file is read with (its read version): 1 a rollback journal, 2 a write-ahead log.
  int journalVersion = 0;
  // The size in pages the header records, or the file's size in pages where the header's count
  // is not valid.
  std::uint32_t pageCount = 0;
  std::int64_t applicationID = 0;
  std::int64_t userVersion = 0;
  // Page 1 is a leaf without cells: the file holds no table.
  bool emptySchema = false;

  // Never waits: a pipe under the name is not read.
  static HistoryFileHeader read(const QString& path);
  // The header from the file's first bytes (`read` takes 108) and its size.
  static HistoryFileHeader parse(QByteArrayView bytes, std::int64_t fileSize);
};

// The big-endian integer of `count` bytes at `offset`; the header's and the journals' byte order.
std::uint32_t bigEndian(const char* bytes, int offset, int count = 4);

}  // namespace tw
