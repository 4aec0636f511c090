#pragma once

#include <QTimeZone>
#include <cstdint>
#include <optional>

#include "history/WallClockTrust.h"
#include "platform/Clock.h"
#include "platform/Date.h"

namespace tw {

class SQLiteDatabase;

// Keeps the history file to one year: minute detail for today and the 30 local days before it,
// one summary row per older local day, nothing before the 365th day before today and nothing
// dated more than an hour ahead of a believed clock. Ages rows against the believed time
// (WallClockTrust), so a wrong clock never ages anything early. Runs inside the caller's
// transaction; throws the first SQLiteError.
namespace HistoryRetention {

// Rows and recorded-through times may lie this far ahead of a believed clock: the current minute,
// and what was recorded before the clock was set back by less than a day.
inline constexpr double aheadLimitSeconds = 3600;

// The first minute that still has minute detail: the start of the local day 30 days before today.
std::int64_t detailStartMinute(Date now, const QTimeZone& calendar);

// The end of the newest row of any table, kept aside or not; absent without rows.
std::optional<Date> newestRowEnd(SQLiteDatabase& database);

// Judges the reading against what the file remembers of the clocks and keeps the judgement in the
// file (StoredClock).
WallClockTrust::Judgement judge(SQLiteDatabase& database, const ClockReading& reading);

// The pass, by a judgement kept in the file:
// - behind: nothing changes;
// - rows are aged (deleted as older than the year, folded as older than the minute detail) against
//   the believed time, never later than the clock;
// - a believed clock deletes the rows read on the believed time more than an hour and less than a
//   day ahead of it, and those more than a day ahead where its believed time is exact; what a clock
//   off the believed time dated ahead of it goes where that time is exact, or more than a day ahead
//   when the clock reads it; the rest ahead is kept aside, and what was kept aside before it comes
//   back to the minutes left free;
// - a doubted clock keeps the rows more than an hour ahead of it aside;
// - the recorded-through times come down to what is still recorded ahead of the clock, so recording
//   goes on from the clock once nothing is left ahead.
void apply(SQLiteDatabase& database, const WallClockTrust::Judgement& judgement, const QTimeZone& calendar);
// judge() and apply() in one.
WallClockTrust::Judgement apply(SQLiteDatabase& database, const ClockReading& reading, const QTimeZone& calendar);

// Folds every minute before `cutoff` into day rows of `calendar`'s local days, then deletes them.
void foldDays(SQLiteDatabase& database, std::int64_t cutoff, const QTimeZone& calendar);

}  // namespace HistoryRetention

}  // namespace tw
