#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "history/values/UsageTotals.h"
#include "history/values/WorkflowMinute.h"
#include "platform/Date.h"
#include "processes/AppUsageAccumulator.h"

namespace tw {

class SQLiteDatabase;

// Rows recorded beside others. A clock the history doubts, a little behind the time the history believes,
// records the minutes it finds recorded there beside them, in the twins of rows kept aside (flagged
// HistoryAside::recordedBeside), so what the history vouches for stays shown. Each row keeps the clock that
// dated it: its boot, and the date it gave that boot's start (its wall clock less the continuous clock).
// The parts of one minute are rows of their own.
//
// Only the system's word brings them back: a clock it says is right gives its boot's start right. A clock
// of the same boot that gave the same start dated its rows right: they come back over what lies at their
// minutes, which was dated wrong and is kept aside as such, together as one row a key (but where a folded
// day holds the minute). Every other row recorded beside was dated wrong (a clock of this boot that gave
// another start) or cannot be told (another boot's), and never comes back. Runs inside the caller's
// transaction; throws SQLiteError on the first failing call.
namespace RecordedBeside {

// The clock that dates a row: its boot (0: not known) and the date it gives that boot's start.
struct Clock {
  std::uint64_t boot = 0;
  Date bootStart;

  friend bool operator==(const Clock&, const Clock&) = default;
};

// Two starts this close are one clock's: a time server slews a clock by far less.
inline constexpr double sameClockSeconds = 60;

// Whether rows `clock` recorded beside others lie at the minute, in any table.
bool holds(SQLiteDatabase& database, const Clock& clock, std::int64_t minute);

// Keeps the minutes as rows `clock` recorded beside others.
void addMinutes(SQLiteDatabase& database, const Clock& clock, const std::map<std::int64_t, UsageTotals>& minutes);
void addAppMinutes(SQLiteDatabase& database, const Clock& clock, const std::map<AppUsageKey, AppUsageMinute>& minutes);
// A minute the clock has a kind of work for keeps its first.
void addWorkflowMinutes(SQLiteDatabase& database, const Clock& clock,
                        const std::map<std::int64_t, WorkflowMinute>& minutes);

// The system says `right` is the time. Answers the minutes [first, end) whose rows went aside for the rows
// it brought back, if any.
std::optional<std::pair<std::int64_t, std::int64_t>> settle(SQLiteDatabase& database, const Clock& right);

}  // namespace RecordedBeside

}  // namespace tw
