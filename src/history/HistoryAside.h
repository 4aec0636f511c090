#pragma once

#include <QStringList>
#include <cstdint>
#include <set>
#include <vector>

namespace tw {

class SQLiteDatabase;

// Minute rows kept aside: rows a clock that may not delete found more than an hour ahead of it, so
// that it records without adding into them. Each minute table has a twin ("aside_" and its name)
// that no report, inspection or fold reads. Rows come back once a believed clock has passed them,
// and go when a believed clock finds them dated wrong or once they are older than the year kept.
// A believed clock's minute replaces a row kept aside; a doubted clock's minute is recorded beside
// it, and the row kept aside then stays aside until it ages out or a believed clock drops it.
// Runs inside the caller's transaction; throws SQLiteError on the first failing call.
namespace HistoryAside {

enum class Table { minutes, appMinutes, workflowMinutes };

// The twins of the minute tables, made when missing (an earlier version's file has none).
void createTables(SQLiteDatabase& database);
// The twin tables as the file format checks them: name and columns.
std::vector<std::pair<const char*, QStringList>> tableColumns();

// Moves every row of the minutes [from, to) aside. True when any row moved.
bool setAside(SQLiteDatabase& database, std::int64_t from, std::int64_t to);
// Moves the rows kept aside before `before` back to the minutes their table holds no row at.
void putBack(SQLiteDatabase& database, std::int64_t before);
// Deletes the rows kept aside in [from, to).
void drop(SQLiteDatabase& database, std::int64_t from, std::int64_t to);
// Of `minutes`, those that hold rows in `table` itself.
std::set<std::int64_t> recorded(SQLiteDatabase& database, Table table, const std::set<std::int64_t>& minutes);
// Deletes the rows kept aside in `table` at `minutes`.
void dropAt(SQLiteDatabase& database, Table table, const std::set<std::int64_t>& minutes);

}  // namespace HistoryAside

}  // namespace tw
