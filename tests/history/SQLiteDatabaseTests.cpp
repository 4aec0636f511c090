/*
 * Checks the SQLite wrapper against real files: error codes and messages, binding and reading, and
 * the lifetime of statements. errorOf turns an expected throw into a value that can be compared
 * whole. Where locks matter, a RawSQLite on the same path plays the second connection.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "history/RawSQLite.h"
#include "history/file/SQLiteDatabase.h"
#include "support/TempFolder.h"

namespace tw {
namespace {

// Without a throw the test is marked failed and a default error returned, so the caller's
// comparisons still run. Other exception types pass through.
SQLiteError errorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const SQLiteError& error) {
    return error;
  }
  ADD_FAILURE() << "no SQLiteError";
  return {};
}

class SQLiteDatabaseTest : public ::testing::Test {
 protected:
  // Declared before path_, whose initializer uses it. The file itself does not exist until a
  // connection creates it.
  test::TempFolder folder_;
  QString path_ = folder_.file(QStringLiteral("test.sqlite"));
};

TEST_F(SQLiteDatabaseTest, OpeningInAMissingFolderFailsWithSQLitesCodeAndMessage) {
  const SQLiteError error = errorOf([&] { SQLiteDatabase(folder_.file(QStringLiteral("missing/test.sqlite"))); });
  EXPECT_EQ(error.code, 14);  // SQLITE_CANTOPEN
  EXPECT_EQ(error.message, QStringLiteral("unable to open database file"));
}

TEST_F(SQLiteDatabaseTest, EmptyStatementAndClosedConnectionAreMisuse) {
  SQLiteDatabase database(path_);
  // SQLite compiles a bare comment without error but yields no statement, so the wrapper has to
  // report 21, SQLITE_MISUSE, itself.
  EXPECT_EQ(errorOf([&] { database.prepare("  -- nothing here"); }),
            (SQLiteError{21, QStringLiteral("empty statement")}));
  database.close();
  database.close();  // a second close does nothing
  EXPECT_FALSE(database.isOpen());
  const SQLiteError closed{21, QStringLiteral("database is closed")};
  EXPECT_EQ(errorOf([&] { database.prepare("SELECT 1"); }), closed);
  EXPECT_EQ(errorOf([&] { database.execute("SELECT 1"); }), closed);
  EXPECT_EQ(errorOf([&] { database.queryText("SELECT 1"); }), closed);
}

TEST_F(SQLiteDatabaseTest, StepsThroughRowsAndReadsColumns) {
  SQLiteDatabase database(path_);
  database.execute("CREATE TABLE t (i INTEGER, r REAL, s TEXT)");
  auto insert = database.prepare("INSERT INTO t VALUES (?, ?, ?)");
  // Parameters are numbered from 1, columns from 0. The value 2 to the power of 40 would not
  // survive a 32-bit path.
  insert.bind(std::int64_t{1} << 40, 1);
  insert.bind(2.5, 2);
  insert.bindText(QStringLiteral("grüße"), 3);
  EXPECT_FALSE(insert.step());
  // SQLite refuses new bindings on a stepped statement until it is reset, and a reset keeps the
  // old values. Without clearBindings the second row would get the first row's text.
  insert.reset();
  insert.clearBindings();
  insert.bind(std::int64_t{2}, 1);
  insert.bindNull(2);
  EXPECT_FALSE(insert.step());  // the cleared text binding is NULL
  // The byte ff never occurs in UTF-8, and the cast from a blob stores it unchecked.
  database.execute("INSERT INTO t VALUES (3, 0, CAST(x'61ff62' AS TEXT))");

  auto select = database.prepare("SELECT i, r, s FROM t ORDER BY rowid");
  ASSERT_TRUE(select.step());
  EXPECT_EQ(select.int64(0), std::int64_t{1} << 40);
  EXPECT_EQ(select.real(1), 2.5);
  EXPECT_EQ(select.text(2), QStringLiteral("grüße"));
  ASSERT_TRUE(select.step());
  EXPECT_TRUE(select.isNull(1));
  EXPECT_FALSE(select.isNull(0));
  EXPECT_EQ(select.text(2), std::nullopt);
  ASSERT_TRUE(select.step());
  EXPECT_EQ(select.text(2), QStringLiteral("a\uFFFDb"));  // an invalid byte is repaired
  EXPECT_FALSE(select.step());

  EXPECT_EQ(database.queryText("SELECT s FROM t WHERE i > 3"), QStringLiteral("grüße"));
  // A NULL value and a missing row both read as absent, so queryText cannot tell them apart.
  EXPECT_EQ(database.queryText("SELECT s FROM t WHERE i = 2"), std::nullopt);
  EXPECT_EQ(database.queryText("SELECT s FROM t WHERE i = 9"), std::nullopt);
}

TEST_F(SQLiteDatabaseTest, AFailingStepCarriesTheConnectionsMessage) {
  SQLiteDatabase database(path_);
  database.execute("CREATE TABLE t (k INTEGER PRIMARY KEY)");
  database.execute("INSERT INTO t VALUES (1)");
  auto insert = database.prepare("INSERT INTO t VALUES (1)");
  // The code is the primary one, SQLITE_CONSTRAINT, while the message names the table and column.
  EXPECT_EQ(errorOf([&] { insert.step(); }), (SQLiteError{19, QStringLiteral("UNIQUE constraint failed: t.k")}));
  EXPECT_EQ(errorOf([&] { database.execute("SELECT * FROM missing"); }),
            (SQLiteError{1, QStringLiteral("no such table: missing")}));
}

TEST_F(SQLiteDatabaseTest, StatementsOutliveTheirClosedConnection) {
  // Held by pointer so the connection can be destroyed while the statement is still in scope.
  auto database = std::make_unique<SQLiteDatabase>(path_);
  auto select = database->prepare("SELECT 42");
  database.reset();
  ASSERT_TRUE(select.step());
  EXPECT_EQ(select.int64(0), 42);
}

TEST_F(SQLiteDatabaseTest, AReusedStatementComesBackResetWithNothingBoundAndHoldsNoRead) {
  SQLiteDatabase database(path_);
  database.execute("CREATE TABLE t (k INTEGER)");
  database.execute("INSERT INTO t VALUES (1), (2), (3)");
  // An unbound parameter is NULL and coalesce makes it 0, so a first row of 1 shows that no
  // binding is left over, and 2 shows the bound one.
  const char* sql = "SELECT k FROM t WHERE k >= coalesce(?, 0) ORDER BY k";
  {
    auto first = database.reuse(sql);
    first.bind(std::int64_t{2}, 1);
    ASSERT_TRUE(first.step());
    EXPECT_EQ(first.int64(0), 2);
    // first is still in use on the same SQL, so sharing its statement would disturb its position
    // and binding.
    auto second = database.reuse(sql);
    ASSERT_TRUE(second.step());
    EXPECT_EQ(second.int64(0), 1) << "asked for while out: a statement of its own";
  }
  // The read left half-way ended when the statement came back: another connection may write.
  test::RawSQLite other(path_);
  EXPECT_NO_THROW(other.exec(QStringLiteral("INSERT INTO t VALUES (4)")));
  auto again = database.reuse(sql);
  ASSERT_TRUE(again.step());
  EXPECT_EQ(again.int64(0), 1) << "reset, its binding cleared";
  // again stands on row 1 here, so the next step must carry on to 2 after the close.
  database.close();
  ASSERT_TRUE(again.step()) << "a statement out when the connection closes still works";
  EXPECT_EQ(again.int64(0), 2);
}

TEST_F(SQLiteDatabaseTest, AnotherWriterMakesBeginImmediateWaitASecondThenFailBusy) {
  SQLiteDatabase database(path_);
  database.execute("CREATE TABLE t (k INTEGER)");
  test::RawSQLite other(path_);
  // Takes the write lock at once, before anything is written, so the other connection's BEGIN
  // IMMEDIATE has to wait.
  other.exec(QStringLiteral("BEGIN IMMEDIATE"));
  QElapsedTimer timer;
  timer.start();
  const SQLiteError error = errorOf([&] { database.execute("BEGIN IMMEDIATE"); });
  EXPECT_EQ(error.code, 5);  // SQLITE_BUSY
  EXPECT_EQ(error.message, QStringLiteral("database is locked"));
  // The bound lies a little under a second to leave room for timer differences.
  EXPECT_GE(timer.elapsed(), 900);
  other.exec(QStringLiteral("ROLLBACK"));
  // The failed attempt must leave no transaction open, or this BEGIN on the same connection would
  // fail.
  database.execute("BEGIN IMMEDIATE");
  database.execute("COMMIT");
}

}  // namespace
}  // namespace tw
