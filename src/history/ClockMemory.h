#pragma once

#include <algorithm>
#include <optional>

#include "platform/Date.h"

namespace tw {

// What the history file remembers of the wall clock, so that a restart, a crash or a logout
// changes nothing about which rows are deleted against it.
//
// A clock is doubted from the moment it was found more than a day off what a believed clock
// recorded (a step seen while running, or a start far from it) until it has held a day of running.
// Deleting is what a wrong clock harms, so while the clock is doubted nothing is deleted against it:
// rows are aged against the believed time moved on by running time only. Recording is not: it goes
// on whenever the clock is not behind what a believed clock recorded, and the rows a doubted clock
// dates lie after that time, so they are the only rows a set-back may delete at once.
struct ClockMemory {
  // A step of more than this is a step; a doubted clock is believed once it has held this long.
  static constexpr double stepSeconds = 24 * 3600;
  static constexpr double holdSeconds = 24 * 3600;

  // While the clock is doubted: the end of what believed clocks recorded. Rows after it were dated
  // by a doubted clock; a clock more than a day behind it waits.
  std::optional<Date> doubtedAfter{};
  // Running time, asleep or awake, the clock has held since its last step. Time while the program
  // did not run never counts: a reboot goes on from here.
  double heldSeconds = 0;
  // Where the doubted clock was last read, so that a start can tell the same clock going on (held
  // time goes on) from a new step (held time starts again).
  std::optional<Date> seenAt{};

  bool doubted() const { return doubtedAfter.has_value(); }
  // Recording waits: the doubted clock is behind what believed clocks recorded.
  bool behind(Date now) const { return doubtedAfter && now < *doubtedAfter; }
  // The time rows are aged against: the believed time moved on by running time only, never later
  // than the clock itself.
  Date agedAgainst(Date now) const { return doubtedAfter ? std::min(now, *doubtedAfter + heldSeconds) : now; }

  friend bool operator==(const ClockMemory&, const ClockMemory&) = default;
};

}  // namespace tw
