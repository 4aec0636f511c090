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
  // The floor: the first time the history knew (or the system last said), moved on by running time
  // alone, never by a gap a start's wall clock claims, and without the system's word never later than a
  // clock read since. Rows are deleted as older than the year only against it.
  Date floorAt;
  // The furthest any clock read, moved on by running time alone: the believed time never lies
  // beyond it.
  Date furthestAt;
  // The continuous clock then, and the boot it counts from (0: unknown, as after a start of a
  // version that kept neither).
  double continuousAt = 0;
  std::uint64_t boot = 0;
  // The uptime then, which stands still while the machine sleeps: held time is running time.
  double uptimeAt = 0;
  // Running time the wall clock has kept its offset from the believed time (asleep, it holds nothing).
  double heldSeconds = 0;
  // Where the wall clock's present stretch began: since then it has been believed, kept its offset and
  // recorded without a break (no start, no sleep), so it recorded itself what lies from here to its last
  // reading.
  Date stretchFrom;
  // The last reading was believed.
  bool believed = false;
  // The floor came from the system's word (the clock was set from a time server): the time has passed
  // it for certain, and a clock more than a day behind it is wrong.
  bool exact = false;
  // The wall clock's offset from the believed time was set by a start that could not go on from the
  // reading before (no running clock compares them).
  bool offsetFromStart = false;

  friend bool operator==(const ClockMemory&, const ClockMemory&) = default;
};

}  // namespace tw
