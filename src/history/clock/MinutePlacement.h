#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "history/clock/WallClockTrust.h"
#include "history/tables/RecordedBeside.h"
#include "history/values/UsageTotals.h"
#include "history/values/WorkflowMinute.h"
#include "processes/AppUsageAccumulator.h"

namespace tw {

class SQLiteDatabase;

// Where a write puts the minutes its recorders recorded, by the clock that dated them: into the tables,
// or beside the rows the history vouches for (RecordedBeside). Those rows, set aside for a clock that
// records beside what it finds (HistoryAside::vouched), hold that clock back at their minutes, and any
// other clock that records beside what it finds; a clock the history believes at a start records over
// them, as over anything ahead of it. Every later part of a minute whose first went beside others goes
// there too (a kind of work is written as its minute closes), so no part of a minute is ever added into
// another clock's row. Runs inside the caller's transaction; throws SQLiteError on the first failing
// call.
class MinutePlacement {
 public:
  // The clock before a step seen in the same boot: the recorders write what they recorded before the step
  // after it, so the minutes it may have dated and not written yet are its, but where the clock after the
  // step may have dated them.
  struct Before {
    RecordedBeside::Clock clock;
    // It recorded beside what the history vouches for.
    bool recordsBeside = false;
    std::int64_t first = 0;
    std::int64_t last = 0;
    // The first minute the clock after the step may have dated (a step back dates none of its minutes
    // ahead of it beside others).
    std::int64_t laterFrom = 0;

    // The clock before the step the judgement saw; absent without one.
    static std::optional<Before> of(const WallClockTrust::Judgement& judgement);
  };

  MinutePlacement(SQLiteDatabase& database, const WallClockTrust::Judgement& judgement,
                  const std::optional<Before>& before);

  void writeMinutes(const std::map<std::int64_t, UsageTotals>& minutes);
  void writeAppMinutes(const std::map<AppUsageKey, AppUsageMinute>& minutes);
  void writeWorkflowMinutes(const std::map<std::int64_t, WorkflowMinute>& minutes);

 private:
  // The clock a minute goes beside others for; absent when it goes into the tables.
  std::optional<RecordedBeside::Clock> besideFor(std::int64_t minute);
  template <typename Key, typename Row, typename MinuteOf, typename Main, typename Beside>
  void write(const std::map<Key, Row>& minutes, MinuteOf minuteOf, Main main, Beside beside);

  SQLiteDatabase& database_;
  RecordedBeside::Clock clock_;
  bool recordsBeside_;
  std::int64_t nowMinute_;
  std::optional<Before> before_;
  std::map<std::int64_t, std::optional<RecordedBeside::Clock>> placed_;
};

}  // namespace tw
