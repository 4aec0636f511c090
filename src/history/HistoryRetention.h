#pragma once

#include <QTimeZone>
#include <cstdint>
#include <optional>

#include "platform/Date.h"

namespace tw {

class SQLiteDatabase;

// Keeps the history file to one year: minute detail for today and the 30 local days before it,
// one summary row per older local day, nothing before the 365th day before today and nothing
// dated more than an hour ahead of the clock. Runs inside the caller's transaction; throws the
// first SQLiteError.
namespace HistoryRetention {

// Rows and recorded-through times may lie this far ahead of the clock: the current minute, and what
// was recorded before the clock was set back by less than that.
inline constexpr double aheadLimitSeconds = 3600;
// A clock this far behind the recorded-through time is taken for a reset clock, not a correction.
inline constexpr double clockResetSeconds = 24 * 3600;

// The first minute that still has minute detail: the start of the local day 30 days before today.
std::int64_t detailStartMinute(Date now, const QTimeZone& calendar);

// Rows are aged (deleted as older than the year, folded as older than the minute detail) against
// `agedAgainst` where it is earlier than `now`: the time a clock stepped far ahead stepped from,
// until that clock has held long enough to delete against.
void apply(SQLiteDatabase& database, Date now, const QTimeZone& calendar,
           std::optional<Date> agedAgainst = std::nullopt);

// Whether the last pass found the clock behind a recorded-through time it was once more than a day
// behind: until the clock has passed it, nothing recorded is given up.
bool waitsForClock(SQLiteDatabase& database);

// Folds every minute before `cutoff` into day rows of `calendar`'s local days, then deletes them.
void foldDays(SQLiteDatabase& database, std::int64_t cutoff, const QTimeZone& calendar);

}  // namespace HistoryRetention

}  // namespace tw
