#pragma once

#include <QTimeZone>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "history/tables/RecordedBeside.h"

namespace tw {

class SQLiteDatabase;

// Rows kept aside: rows a clock disputes, found ahead of it, so that it records without adding into
// them. Each table of minutes and of days has a twin ("aside_" and its name) that no report,
// inspection or fold reads: the table's columns without its key, and `dated_wrong`, set on a row a
// clock the system said is right found ahead of it (a wrong clock dated it). A twin keeps every row set
// aside, several of one key among them (a row recorded beside one kept aside, and set aside in turn),
// and gives back the oldest of each key. The twins of minutes also keep the rows a doubted clock recorded
// beside others (RecordedBeside).
//
// A row comes back only where it adds to nothing: a minute whole, all its rows of every table at
// once, into a minute no table holds, a folded day's row included; a day whole, once it has ended,
// into a day no table holds a row of; the rows the history vouches for before any other. A row dated by a
// wrong clock never comes back, and one recorded beside others only by the system's word. Rows kept aside
// go when they are older than the year kept. Rows that cannot come back (dated wrong, or where a table
// holds their minute or day) pile up until then: the look for what comes back reads neither, the first
// by the flag, the second below a mark the file keeps of how far it found only such rows; whatever may
// free a minute or a day, or keep a row aside, below the mark lowers it. Runs inside the caller's
// transaction; throws SQLiteError on the first failing call.
namespace HistoryAside {

// The values of the twins' flag `dated_wrong`: a row that may come back; one a wrong clock dated, which never
// does; one a clock recorded beside others, which comes back only by the system's word (RecordedBeside); and
// one the history vouches for, set aside for a clock behind it that records beside it, which comes back into
// its minute or day before any other.
inline constexpr std::int64_t mayComeBack = 0;
inline constexpr std::int64_t datedWrong = 1;
inline constexpr std::int64_t recordedBeside = 2;
inline constexpr std::int64_t vouched = 3;

// Each table and its twin. A twin has its table's columns and the flag, which createTables adds where
// an earlier version made the twin without it.
std::vector<std::pair<const char*, const char*>> twins();
// The twins and their indexes, made when missing. A file an earlier version has opened loses the mark:
// what that version did is looked at again.
void createTables(SQLiteDatabase& database);

// The rows a clock that records beside them finds ahead of it, through the believed time: the history
// vouches for them.
struct Vouched {
  std::int64_t through = 0;
  RecordedBeside::Clock clock;
};

// Moves aside every row dated from minute `from` on: minutes, and days that start there or later (a day
// begun before it holds minutes of its own already). Those `vouched` names the history vouches for.
void setAside(SQLiteDatabase& database, std::int64_t from, const std::optional<Vouched>& vouched = std::nullopt);
// Whether rows the history vouches for wait aside at the minute, or in a day that holds it: set aside for
// `clock`, or without one for any clock.
bool vouchedAt(SQLiteDatabase& database, std::int64_t minute, const std::optional<RecordedBeside::Clock>& clock);
// A row was kept aside at `minute`: the look for what comes back reaches it.
void keptAt(SQLiteDatabase& database, std::int64_t minute);
// Every row kept aside from there on was dated by a wrong clock: it never comes back.
void markDatedWrong(SQLiteDatabase& database, std::int64_t from);
// Moves back what is kept aside before `before` where it adds to nothing; a day that keeps no end
// ends where `calendar` ends it.
void putBack(SQLiteDatabase& database, std::int64_t before, const QTimeZone& calendar);
// The tables' rows of the minutes [from, to) went: what is kept aside where none holds a minute or a day
// any more is looked at again.
void freed(SQLiteDatabase& database, std::int64_t from, std::int64_t to, const QTimeZone& calendar);
// Deletes the rows kept aside before `before`: they are older than the year kept. Called once the
// tables' own rows of that age went.
void dropBefore(SQLiteDatabase& database, std::int64_t before);

}  // namespace HistoryAside

}  // namespace tw
