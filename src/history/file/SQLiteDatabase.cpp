/*
 * Wraps one SQLite connection and its prepared statements, turning failed result codes into thrown
 * SQLiteError values. Calls on the connection first pass through connection(), which rejects a
 * closed one. A statement from prepare() owns its handle, while one from reuse() shares a Kept
 * entry with the map, and its destructor marks the entry free again. That shared ownership lets
 * close() empty the map while statements are still out.
 */
#include "history/file/SQLiteDatabase.h"

#include <sqlite3.h>

#include <utility>

namespace tw {

namespace {

const QString closedMessage = QStringLiteral("database is closed");

bool succeeded(int result) { return result == SQLITE_OK || result == SQLITE_ROW || result == SQLITE_DONE; }

}  // namespace

// MARK: Statement

SQLiteDatabase::Kept::~Kept() { sqlite3_finalize(statement); }

SQLiteDatabase::Statement::~Statement() {
  // A moved-from statement has nothing to release.
  if (statement_ == nullptr) return;
  if (!kept_) {
    sqlite3_finalize(statement_);
    return;
  }
  // Its result was the caller's to see; a read stopped half-way ends here.
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
  kept_->lent = false;
}

SQLiteDatabase::Statement::Statement(Statement&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr)), kept_(std::move(other.kept_)) {}

// The message belongs to the connection's latest call, so it has to be read before another SQLite
// call replaces it.
void SQLiteDatabase::Statement::check(int result) const {
  if (succeeded(result)) return;
  throw SQLiteError{result, QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(statement_)))};
}

void SQLiteDatabase::Statement::bind(std::int64_t value, int index) {
  check(sqlite3_bind_int64(statement_, index, value));
}

void SQLiteDatabase::Statement::bind(double value, int index) { check(sqlite3_bind_double(statement_, index, value)); }

void SQLiteDatabase::Statement::bindNull(int index) { check(sqlite3_bind_null(statement_, index)); }

void SQLiteDatabase::Statement::bindText(const QString& text, int index) {
  const QByteArray utf8 = text.toUtf8();
  // SQLITE_TRANSIENT makes SQLite copy the bytes, as utf8 is gone on return. The length -1 reads
  // up to the first NUL.
  check(sqlite3_bind_text(statement_, index, utf8.constData(), -1, SQLITE_TRANSIENT));
}

bool SQLiteDatabase::Statement::step() {
  const int result = sqlite3_step(statement_);
  if (result == SQLITE_ROW) return true;
  check(result);
  return false;
}

// sqlite3_reset repeats the error of a failed last step, so resetting after a failure throws
// again.
void SQLiteDatabase::Statement::reset() { check(sqlite3_reset(statement_)); }

void SQLiteDatabase::Statement::clearBindings() { check(sqlite3_clear_bindings(statement_)); }

std::int64_t SQLiteDatabase::Statement::int64(int column) const { return sqlite3_column_int64(statement_, column); }

double SQLiteDatabase::Statement::real(int column) const { return sqlite3_column_double(statement_, column); }

std::optional<QString> SQLiteDatabase::Statement::text(int column) const {
  // Text is fetched before its byte count, so that the count is that of the UTF-8 form.
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  if (bytes == nullptr) return std::nullopt;
  // fromUtf8 replaces invalid sequences, so a damaged text still reads.
  return QString::fromUtf8(bytes, sqlite3_column_bytes(statement_, column));
}

// Ask before reading the column as another type: after a conversion SQLite leaves the reported
// type undefined.
bool SQLiteDatabase::Statement::isNull(int column) const {
  return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

// MARK: Connection

SQLiteDatabase::SQLiteDatabase(const QString& path, Access access) {
  sqlite3* handle = nullptr;
  const int flags = access == Access::readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  const int result = sqlite3_open_v2(path.toUtf8().constData(), &handle, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (result != SQLITE_OK || handle == nullptr) {
    const QString message =
        handle != nullptr ? QString::fromUtf8(sqlite3_errmsg(handle)) : QStringLiteral("cannot open database");
    // A failed open can still hand back a handle that must be closed. The message was copied
    // first; closing null does nothing.
    sqlite3_close(handle);
    throw SQLiteError{result != SQLITE_OK ? result : SQLITE_CANTOPEN, message};
  }
  sqlite3_busy_timeout(handle, 1000);
  handle_ = handle;
}

SQLiteDatabase::~SQLiteDatabase() { close(); }

void SQLiteDatabase::close() {
  if (handle_ == nullptr) return;
  // A kept statement still lent out is finalized when it comes back.
  kept_.clear();
  // The v2 form defers the real close until every statement still alive is finalized.
  sqlite3_close_v2(std::exchange(handle_, nullptr));
}

sqlite3* SQLiteDatabase::connection() const {
  if (handle_ == nullptr) throw SQLiteError{SQLITE_MISUSE, closedMessage};
  return handle_;
}

// Needs an open handle_, so callers go through connection() first.
void SQLiteDatabase::fail(int result) const { throw SQLiteError{result, QString::fromUtf8(sqlite3_errmsg(handle_))}; }

void SQLiteDatabase::execute(const char* sql) {
  sqlite3* handle = connection();
  const int result = sqlite3_exec(handle, sql, nullptr, nullptr, nullptr);
  if (!succeeded(result)) fail(result);
}

std::int64_t SQLiteDatabase::changes() { return sqlite3_changes64(connection()); }

SQLiteDatabase::Statement SQLiteDatabase::prepare(const char* sql) {
  sqlite3* handle = connection();
  sqlite3_stmt* statement = nullptr;
  const int result = sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr);
  if (!succeeded(result)) fail(result);
  // SQL holding only blanks or comments compiles successfully to no statement.
  if (statement == nullptr) throw SQLiteError{SQLITE_MISUSE, QStringLiteral("empty statement")};
  return Statement(statement);
}

SQLiteDatabase::Statement SQLiteDatabase::reuse(const char* sql) {
  connection();
  // Keyed by the exact SQL text. If preparing throws, the slot stays null and the next call tries
  // again.
  std::shared_ptr<Kept>& kept = kept_[sql];
  if (kept && kept->lent) return prepare(sql);
  if (!kept) {
    Statement fresh = prepare(sql);
    kept = std::make_shared<Kept>();
    // Takes the handle out of fresh, whose destructor would otherwise finalize it.
    kept->statement = std::exchange(fresh.statement_, nullptr);
  }
  kept->lent = true;
  return Statement(kept);
}

std::optional<QString> SQLiteDatabase::queryText(const char* sql) {
  Statement statement = prepare(sql);
  if (!statement.step()) return std::nullopt;
  return statement.text(0);
}

}  // namespace tw
