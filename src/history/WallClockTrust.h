#pragma once

#include <optional>

#include "history/ClockMemory.h"
#include "platform/Date.h"

namespace tw {

// Whether the wall clock may be recorded and trimmed against. Readings are compared with the last
// one through the continuous clock, which counts time asleep, so a sleep is never a step.
//
// - A step of more than a day ahead of where the clock was (or, at a start, of what was recorded
//   or of where a clock still held back was) is remembered: rows are aged against where it came
//   from until the new clock has held a day, as a clock set wrong would otherwise trim the whole
//   year. A step seen while the program runs is not recorded against for its first 10 minutes
//   either: a moment's jump leaves no rows. A step while one is still held back adds to it.
// - A clock back within a day of where it would be without a remembered step is a wrong clock set
//   right, believed at once, however long it held: recording goes on from where it stepped from,
//   and rows the wrong clock dated go. So is a clock back from the latest step alone (a start long
//   after the last recorded minute, then a wrong clock): what was remembered before it holds again.
//   A step found at a start may be time that passed while the program did not run: a clock back
//   from the steps before it alone was set right too, and the start's step is held back alone.
// - A clock more than a day behind what was recorded that no step explains gives up nothing and
//   records nothing until it has passed what was recorded or held a day; then it is believed.
class WallClockTrust {
 public:
  static constexpr double stepSeconds = ClockMemory::stepSeconds;
  static constexpr double holdSeconds = 600;

  enum class Verdict {
    trusted,
    ahead,   // a step ahead not yet held 10 minutes: nothing is recorded against it
    behind,  // found behind what was recorded: recording waits, and pulls nothing back
  };
  struct Reading {
    Verdict verdict = Verdict::trusted;
    // The reading set a wrong clock right: the time it had stepped from, where recording goes on.
    std::optional<Date> setRightTo;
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
  // Whether a reading is back within a day of where the clock would be without a step from `from`
  // by `by`.
  static bool setsRight(Date date, std::optional<Date> expected, Date from, double by);
  // At a start, while a step is held back: where its clock was last known to be, where the latest
  // step took it moved on by the time held since. A start more than a day past it stepped again.
  std::optional<Date> heldClock() const;
  void stepAhead(Date date, Date from, bool atStart);
  void stepBehind(Date recordedThrough, bool seen);

  ClockMemory memory_;
  std::optional<Point> last_;
  // While a step ahead seen as it happened has not held 10 minutes: the reading before it, moved on.
  std::optional<Point> before_;
  double aheadSince_ = 0;
};

}  // namespace tw
