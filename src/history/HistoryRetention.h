#pragma once

#include <QTimeZone>
#include <cstdint>
#include <optional>

#include "history/ClockMemory.h"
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

// Goes by what the file remembers of the clock, brought up to date with `told` (the recorder's
// word) or, before the recorder has one, with what a start finds at `now`; answers it. While a
// doubted clock is behind what believed clocks recorded nothing is trimmed; while the clock is
// doubted, rows are aged (deleted as older than the year, folded as older than the minute detail)
// against the believed time moved on by running time (ClockMemory::agedAgainst), and the rows it
// dated ahead of itself go from the next minute on.
ClockMemory apply(SQLiteDatabase& database, Date now, const QTimeZone& calendar,
                  const std::optional<ClockMemory>& told = std::nullopt);

// Folds every minute before `cutoff` into day rows of `calendar`'s local days, then deletes them.
void foldDays(SQLiteDatabase& database, std::int64_t cutoff, const QTimeZone& calendar);

}  // namespace HistoryRetention

}  // namespace tw
