/*
 * Wraps one sqlite3 connection for tests: exec runs SQL and drops its rows, while the readers
 * prepare a Query, step it and convert a column. A Query lives within one call, so its statement
 * is finalized before the call returns, even when a step throws. Results are copies and stay valid
 * after that.
 */
#pragma once

#include <sqlite3.h>

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace tw::test {

// A connection through the bare sqlite3 C API, so tests build fixture files and read back what
// the store wrote without going through the code under test. Any failure throws.
class RawSQLite {
 public:
  explicit RawSQLite(const QString& path) {
    if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
      // A failed open usually still leaves a handle, which owns the message. The text is copied
      // before the close, and the close happens here because the destructor does not run when a
      // constructor throws.
      const std::string message = db_ ? sqlite3_errmsg(db_) : "cannot open";
      sqlite3_close(db_);
      throw std::runtime_error(message);
    }
  }
  ~RawSQLite() { sqlite3_close_v2(db_); }
  RawSQLite(const RawSQLite&) = delete;
  RawSQLite& operator=(const RawSQLite&) = delete;

  void exec(const QString& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
      // The message is allocated by SQLite, so it is copied first and then freed before the throw.
      const std::string message = error ? error : "exec failed";
      sqlite3_free(error);
      throw std::runtime_error(message + " in " + sql.toStdString());
    }
  }

  // Column 0 of the first row; absent without a row or for NULL.
  std::optional<std::int64_t> integer(const QString& sql) {
    Query query(db_, sql);
    // The type is checked first because SQLite would read NULL as 0.
    if (!query.row() || sqlite3_column_type(query.statement, 0) == SQLITE_NULL) return std::nullopt;
    return sqlite3_column_int64(query.statement, 0);
  }
  std::optional<double> real(const QString& sql) {
    Query query(db_, sql);
    if (!query.row() || sqlite3_column_type(query.statement, 0) == SQLITE_NULL) return std::nullopt;
    return sqlite3_column_double(query.statement, 0);
  }
  std::optional<QString> text(const QString& sql) {
    Query query(db_, sql);
    if (!query.row() || sqlite3_column_type(query.statement, 0) == SQLITE_NULL) return std::nullopt;
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(query.statement, 0)));
  }
  // Column 0 of every row, as text.
  QStringList texts(const QString& sql) {
    Query query(db_, sql);
    QStringList values;
    // A NULL column becomes a null QString, so the list keeps one entry per row.
    while (query.row())
      values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(query.statement, 0)));
    return values;
  }
  QStringList columns(const QString& table) {
    // Column 1 of table_info is the column's name; an unknown table gives no rows and so an empty
    // list.
    Query query(db_, QStringLiteral("PRAGMA table_info(%1)").arg(table));
    QStringList names;
    while (query.row())
      names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(query.statement, 1)));
    return names;
  }

 private:
  struct Query {
    Query(sqlite3* db, const QString& sql) {
      // On failure SQLite sets the statement to null, so throwing here leaves nothing to finalize.
      if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK) {
        throw std::runtime_error(std::string(sqlite3_errmsg(db)) + " in " + sql.toStdString());
      }
    }
    ~Query() { sqlite3_finalize(statement); }
    bool row() {
      const int result = sqlite3_step(statement);
      if (result != SQLITE_ROW && result != SQLITE_DONE) throw std::runtime_error(sqlite3_errstr(result));
      return result == SQLITE_ROW;
    }
    sqlite3_stmt* statement = nullptr;
  };

  sqlite3* db_ = nullptr;
};

}  // namespace tw::test
