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
  // The believed time moved on by running time alone, never by a gap a start's wall clock claims:
  // the time has passed it for certain, and a clock more than a day behind it is wrong.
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
  // The wall clock's offset from the believed time was set by a start that could not go on from the
  // reading before (no running clock compares them), not by a step seen while running.
  bool offsetFromStart = false;

  friend bool operator==(const ClockMemory&, const ClockMemory&) = default;
};

}  // namespace tw
