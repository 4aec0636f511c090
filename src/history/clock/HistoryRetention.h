#pragma once

#include <QTimeZone>
#include <cstdint>
#include <optional>

#include "history/clock/WallClockTrust.h"
#include "platform/Clock.h"
#include "platform/Date.h"

namespace tw {

class SQLiteDatabase;

// Keeps the history file to one year: minute detail for today and the 30 local days before it, one
// summary row per older local day. The history deletes in two places only, both here:
// - the hour's rule: a clock believed before and after it was seen set back while running, by at
//   most a day, deletes what it recorded itself more than an hour ahead of it, never past its own
//   reading before the step;
// - age: rows older than the year go, against the floor, a time that has surely passed.
// Minute detail is folded into day rows against the believed time, never later than the clock. Every
// other row ahead of the clock, minute or day, is kept aside (HistoryAside) from its next minute, so
// what lies ahead never holds recording back; only a believed clock off the believed time, set back by
// hours in the boot that recorded ahead of it, leaves what lies within the hour ahead, and recording
// waits until the clock has passed it. What lies ahead of a clock the system said is right was dated by
// a wrong clock, and never comes back. Everything else comes back once the clock and the believed time
// have both passed it, and only where no recorder adds to it any more: before what each recorder that
// is recording has recorded through. Runs inside the caller's transaction; throws the first
// SQLiteError.
namespace HistoryRetention {

// A believed clock leaves rows and recorded-through times this far ahead of it: the current minute,
// and what was recorded before the clock was set back by less than a day.
inline constexpr double aheadLimitSeconds = 3600;

// The first minute that still has minute detail: the start of the local day 30 days before today.
std::int64_t detailStartMinute(Date now, const QTimeZone& calendar);

// The end of the newest row of any table, kept aside or not; absent without rows.
std::optional<Date> newestRowEnd(SQLiteDatabase& database);

// Judges the reading against what the file remembers of the clocks and keeps the judgement in the
// file (StoredClock).
WallClockTrust::Judgement judge(SQLiteDatabase& database, const ClockReading& reading);

// Which recorders may still add to minutes before their recorded-through time: one that records, or
// whose minutes wait to be written. One that does not (app usage switched off, a recorder not started
// yet) holds nothing back, and its recorded-through time goes on past what comes back, so that it goes
// on from there.
struct Recording {
  bool system = true;
  bool apps = true;
};

// The pass, by a judgement kept in the file, in the order of the rules above. A clock behind changes
// nothing; the recorded-through times come down to what is still recorded ahead of the clock.
void apply(SQLiteDatabase& database, const WallClockTrust::Judgement& judgement, const QTimeZone& calendar,
           Recording recording = {});
// judge() and apply() in one.
WallClockTrust::Judgement apply(SQLiteDatabase& database, const ClockReading& reading, const QTimeZone& calendar,
                                Recording recording = {});

// Folds every minute before `cutoff` into day rows of `calendar`'s local days, then deletes them.
void foldDays(SQLiteDatabase& database, std::int64_t cutoff, const QTimeZone& calendar);

}  // namespace HistoryRetention

}  // namespace tw
