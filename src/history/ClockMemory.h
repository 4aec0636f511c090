#pragma once

#include <cstdint>

#include "platform/Date.h"

namespace tw {

// What the history file remembers of the clocks at the last reading judged against it, so that a
// restart, a crash, a failed start or another copy taking the file over goes on from there (see
// WallClockTrust for the rules).
struct ClockMemory {
  // The wall clock at the last reading.
  Date readAt;
  // The believed time then: what the history takes the time to be.
  Date believedAt;
  // The believed time that no start after a gap has moved on: the history's floor. A clock more
  // than a day behind it is behind for certain.
  Date floorAt;
  // The continuous clock then, and the boot it counts from (0: unknown, as after a start of a
  // version that kept neither).
  double continuousAt = 0;
  std::uint64_t boot = 0;
  // Running time, asleep or awake, the wall clock has kept its offset from the believed time.
  double heldSeconds = 0;
  // The latest wall-clock time read on the believed time: rows dated after it were dated by a clock
  // off it, doubted or believed by less than a day.
  Date believedEnd;
  // The believed time came from the system's word or the first reading of an empty history and has
  // moved on by running time only since: no start after a gap has been taken on the wall clock's word.
  bool exact = false;

  friend bool operator==(const ClockMemory&, const ClockMemory&) = default;
};

}  // namespace tw
