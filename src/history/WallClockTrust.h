#pragma once

#include <optional>

#include "history/ClockMemory.h"
#include "platform/Date.h"

namespace tw {

// Whether the wall clock may be recorded and trimmed against (see ClockMemory). Readings are
// compared with the last one through the continuous clock, which counts time asleep, so a sleep is
// never a step.
//
// - A reading more than a day off the last one moved on, or a start more than a day off what was
//   recorded, makes the clock doubted until it has held a day; a start is never believed by its
//   date alone. A step ahead seen while running is not recorded against for its first 10 minutes
//   either: a moment's jump leaves no rows.
// - A doubted clock not behind what believed clocks recorded is recorded against at once, whatever
//   came before: what it or an earlier doubted clock dated ahead of it goes, and recording goes on
//   from the reading.
// - A doubted clock more than a day behind what believed clocks recorded gives up nothing and
//   records nothing until it has passed that time or held a day; held a day, it is believed, and
//   what was recorded ahead of it goes as after any clock set back.
class WallClockTrust {
 public:
  static constexpr double stepSeconds = ClockMemory::stepSeconds;
  static constexpr double holdSeconds = 600;

  enum class Verdict {
    trusted,
    ahead,   // a step ahead not yet held 10 minutes: nothing is recorded against it
    behind,  // far behind what believed clocks recorded: recording waits, and pulls nothing back
  };
  struct Reading {
    Verdict verdict = Verdict::trusted;
    // A doubted clock behind what was recorded: recording goes on from here, and what was
    // recorded after it goes.
    std::optional<Date> resumeFrom;
    // The reading believed a clock that has held a day behind what was recorded: what was recorded
    // ahead of it goes, as after any clock set back.
    bool believedBehind = false;
  };

  // What a start makes of the clock the file remembers, with no reading before `now` to compare.
  static ClockMemory atStart(const ClockMemory& remembered, Date now, std::optional<Date> recordedThrough);

  // Takes over what the history file remembered; the clock goes on being read from here.
  void adopt(const ClockMemory& memory) { memory_ = memory; }
  // One reading of the wall clock and the continuous clock. `recordedThrough` is the time history
  // is recorded through, if any.
  Reading check(Date date, double continuous, std::optional<Date> recordedThrough);
  // The date to record and trim against for a reading just checked: the reading itself, or while
  // a step ahead is not yet recorded against, where the clock would be without it.
  Date dateFor(Date date, double continuous) const;
  const ClockMemory& memory() const { return memory_; }

 private:
  struct Point {
    Date date;
    double continuous = 0;

    Date at(double later) const { return date + (later - continuous); }
  };
  // A step: the clock is doubted from here, what believed clocks recorded ending at `believedEnd`
  // unless it already was, and its held time starts again.
  void step(Date believedEnd);

  ClockMemory memory_;
  std::optional<Point> last_;
  // While a step ahead seen as it happened has not held 10 minutes: the reading before it, moved on.
  std::optional<Point> before_;
  double aheadSince_ = 0;
};

}  // namespace tw
