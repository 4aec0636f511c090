#pragma once

#include <QStringList>
#include <cstdint>
#include <set>
#include <vector>

namespace tw {

class SQLiteDatabase;

// Minute rows kept aside: rows a clock disputes, found ahead of it, so that it records without adding
// into them. Each minute table has a twin ("aside_" and its name) that no report, inspection or fold
// reads. A minute comes back whole, all its rows of every table at once, and only into a minute no
// table holds, a folded day's row included, so it adds to nothing; a minute recorded meanwhile keeps
// its rows aside until they are older than the year kept. Runs inside the caller's transaction;
// throws SQLiteError on the first failing call.
namespace HistoryAside {

enum class Table { minutes, appMinutes, workflowMinutes };

// The twins of the minute tables, made when missing (an earlier version's file has none).
void createTables(SQLiteDatabase& database);
// The twin tables as the file format checks them: name and columns.
std::vector<std::pair<const char*, QStringList>> tableColumns();

// Moves every row of the minutes [from, to) aside. True when any row moved.
bool setAside(SQLiteDatabase& database, std::int64_t from, std::int64_t to);
// Moves back every minute kept aside before `before` that no table holds, minute or folded day.
void putBack(SQLiteDatabase& database, std::int64_t before);
// Deletes the rows kept aside before `before`: they are older than the year kept.
void dropBefore(SQLiteDatabase& database, std::int64_t before);
// Of `minutes`, those that hold rows in `table` itself.
std::set<std::int64_t> recorded(SQLiteDatabase& database, Table table, const std::set<std::int64_t>& minutes);

}  // namespace HistoryAside

}  // namespace tw
