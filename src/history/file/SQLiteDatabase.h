#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "history/file/SQLiteError.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tw {

// One connection to an SQLite file, used from one thread only (it is opened without SQLite's own
// mutexes). Every failing call throws SQLiteError. There is no transaction object: callers run
// "BEGIN IMMEDIATE", "COMMIT" and "ROLLBACK" themselves.
class SQLiteDatabase {
  // A statement kept prepared for the connection, and whether it is lent out.
  struct Kept {
    sqlite3_stmt* statement = nullptr;
    bool lent = false;
    ~Kept();
  };

 public:
  // One prepared statement, finalized on destruction (one from reuse() goes back to be used again).
  // It may outlive close(): SQLite keeps the closed connection alive until its last statement is
  // finalized.
  class Statement {
   public:
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameter indexes start at 1.
    void bind(std::int64_t value, int index);
    void bind(double value, int index);
    void bindNull(int index);
    void bindText(const QString& text, int index);

    // True while a row is available; false once done.
    bool step();
    void reset();
    void clearBindings();

    // Column indexes start at 0.
    std::int64_t int64(int column) const;
    double real(int column) const;
    std::optional<QString> text(int column) const;
    bool isNull(int column) const;

   private:
    friend class SQLiteDatabase;
    explicit Statement(sqlite3_stmt* statement) : statement_(statement) {}
    explicit Statement(std::shared_ptr<Kept> kept) : statement_(kept->statement), kept_(std::move(kept)) {}
    void check(int result) const;

    sqlite3_stmt* statement_;
    // Set for a kept statement: it goes back reset instead of being finalized.
    std::shared_ptr<Kept> kept_;
  };

  enum class Access { readWrite, readOnly };

  // Opens the file at `path` with a one-second busy timeout: read-write, creating it when missing
  // (the folder must exist), or read-only, where the file must exist. A read-only connection never
  // changes the file: where it would have to roll back a journal first, its reads fail with
  // SQLITE_READONLY.
  explicit SQLiteDatabase(const QString& path, Access access = Access::readWrite);
  ~SQLiteDatabase();
  SQLiteDatabase(const SQLiteDatabase&) = delete;
  SQLiteDatabase& operator=(const SQLiteDatabase&) = delete;

  // For statements without parameters and without result rows.
  void execute(const char* sql);
  Statement prepare(const char* sql);
  void execute(const QString& sql) { execute(sql.toUtf8().constData()); }
  Statement prepare(const QString& sql) { return prepare(sql.toUtf8().constData()); }
  // The same as prepare for a statement run again and again (each minute's writes): it is parsed
  // once and kept. When the returned statement is destroyed it goes back reset, its bindings
  // cleared, so a read left half-way holds nothing open. Asked for while still out, it is prepared
  // anew for the second caller.
  Statement reuse(const char* sql);
  Statement reuse(const QString& sql) { return reuse(sql.toUtf8().constData()); }
  // Rows changed by the last finished INSERT, UPDATE or DELETE.
  std::int64_t changes();
  // Column 0 of the first row as text; absent without a row or for NULL.
  std::optional<QString> queryText(const char* sql);

  // Idempotent; every later call that needs the connection fails with "database is closed".
  void close();
  bool isOpen() const { return handle_ != nullptr; }

 private:
  sqlite3* connection() const;
  [[noreturn]] void fail(int result) const;

  sqlite3* handle_ = nullptr;
  std::unordered_map<std::string, std::shared_ptr<Kept>> kept_;
};

}  // namespace tw
