/*
 * Builds the values that say why history can't be used and words them for display. Callers go
 * through named factories, as the constructor is private; each fills the fields its kind needs and
 * leaves the others zero or empty, so equality compares nothing stray. SQLite failures enter
 * through fromSQLite, and message() turns the kind and its value into a sentence.
 */
#include "history/file/HistoryStoreError.h"

#include <sqlite3.h>

namespace tw {

HistoryStoreError HistoryStoreError::unsupportedVersion(std::int64_t version) {
  return {Kind::unsupportedVersion, version, {}};
}

HistoryStoreError HistoryStoreError::damaged(QString detail) { return {Kind::damaged, 0, std::move(detail)}; }

HistoryStoreError HistoryStoreError::failed(QString detail) { return {Kind::failed, 0, std::move(detail)}; }

HistoryStoreError HistoryStoreError::unrecognizedFile() { return {Kind::unrecognizedFile, 0, {}}; }

HistoryStoreError HistoryStoreError::clockAhead() { return {Kind::clockAhead, 0, {}}; }

HistoryStoreError HistoryStoreError::inUse() { return {Kind::inUse, 0, {}}; }

HistoryStoreError HistoryStoreError::fromSQLite(const SQLiteError& error) {
  // Extended result codes keep the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267, and
  // 267 & 0xff gives 11, SQLITE_CORRUPT.
  switch (error.code & 0xff) {
    case SQLITE_CORRUPT: return damaged(error.message);
    case SQLITE_NOTADB: return unrecognizedFile();
    default: return failed(error.message);
  }
}

QString HistoryStoreError::message() const {
  switch (kind_) {
    case Kind::unsupportedVersion:
      return QStringLiteral(
                 "The history file was written by a newer version of Tidewatcher (format %1). "
                 "It was left untouched.")
          .arg(version_);
    case Kind::damaged:
      return QStringLiteral("The history file is damaged (%1). It was left untouched; Delete History replaces it.")
          .arg(detail_);
    case Kind::failed: return QStringLiteral("History couldn't be saved: ") + detail_;
    case Kind::unrecognizedFile:
      return QStringLiteral(
          "The history file isn't one Tidewatcher recognizes. It was left untouched; Delete History replaces it.");
    case Kind::clockAhead:
      return QStringLiteral(
          "The clock moved more than a day ahead, so history isn't recorded until it is set right or has held for "
          "10 minutes.");
    case Kind::inUse: return QStringLiteral("History is in use by another copy of Tidewatcher.");
  }
  // Reached only if kind_ holds no listed value; without a default, compilers can warn about an
  // unhandled Kind.
  return {};
}

}  // namespace tw
