#pragma once

#include <QString>
#include <cstdint>
#include <utility>

#include "history/file/SQLiteError.h"

namespace tw {

// Why the history file could not be used, as the user is told. Equal when the case and its value
// are equal.
class HistoryStoreError {
 public:
  enum class Kind { unsupportedVersion, damaged, failed, unrecognizedFile, clockAhead, inUse };

  static HistoryStoreError unsupportedVersion(std::int64_t version);
  static HistoryStoreError damaged(QString detail);
  static HistoryStoreError failed(QString detail);
  static HistoryStoreError unrecognizedFile();
  // Not the file's: the wall clock jumped too far ahead to be recorded against yet.
  static HistoryStoreError clockAhead();
  // Not the file's: another running copy of the program holds the history, and only it writes.
  static HistoryStoreError inUse();

  // SQLite's corruption and not-a-database codes say something about the file; every other code is
  // a failed operation.
  static HistoryStoreError fromSQLite(const SQLiteError& error);

  Kind kind() const { return kind_; }
  std::int64_t version() const { return version_; }
  const QString& detail() const { return detail_; }

  QString message() const;

  friend bool operator==(const HistoryStoreError&, const HistoryStoreError&) = default;

 private:
  HistoryStoreError(Kind kind, std::int64_t version, QString detail)
      : kind_(kind), version_(version), detail_(std::move(detail)) {}

  Kind kind_;
  std::int64_t version_;
  QString detail_;
};

}  // namespace tw
