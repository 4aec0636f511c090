#include "history/WallClockTrust.h"

#include <algorithm>
#include <cmath>

namespace tw {

namespace {

bool within(double seconds, double limit) { return std::abs(seconds) <= limit; }

}  // namespace

WallClockTrust::Judgement WallClockTrust::judge(const std::optional<ClockMemory>& memory, const ClockReading& reading) {
  const Date wall = reading.wall;
  ClockMemory next;
  if (!memory) {
    next = {.readAt = wall, .believedAt = wall, .floorAt = wall, .believedEnd = wall, .exact = true};
  } else {
    next = *memory;
    const ClockMemory& last = *memory;
    const double offsetBefore = last.readAt - last.believedAt;
    if (reading.boot != 0 && reading.boot == last.boot && reading.continuous >= last.continuousAt) {
      // The same boot: exactly the time that passed, whatever the wall clock says.
      const double passed = reading.continuous - last.continuousAt;
      next.believedAt = last.believedAt + passed;
      next.floorAt = last.floorAt + passed;
      const double offset = wall - next.believedAt;
      next.heldSeconds = within(offset - offsetBefore, steadySeconds) ? last.heldSeconds + passed : 0;
    } else {
      // A start: what the last run believed stands; the gap since is the wall clock's word.
      if (within(offsetBefore, stepSeconds)) next.floorAt = last.believedAt;
      const double gap = wall - last.readAt;
      if (gap >= 0 && gap <= followOnSeconds) {
        next.believedAt = last.believedAt + gap;
      } else {
        next.believedAt = last.believedAt;
        next.heldSeconds = 0;
      }
      next.exact = false;
    }
  }
  next.readAt = wall;
  next.continuousAt = reading.continuous;
  next.boot = reading.boot;

  if (reading.synchronized) {
    next.believedAt = wall;
    next.floorAt = wall;
    next.exact = true;
  }
  const double offset = wall - next.believedAt;
  bool believed = within(offset, stepSeconds);
  if (!believed && !next.exact && next.heldSeconds >= holdSeconds && wall >= next.believedEnd &&
      offset <= catchUpSeconds) {
    next.believedAt = wall;
    believed = true;
  }
  if (believed) {
    next.heldSeconds = 0;
    // Only a clock on the believed time dates what believed clocks read; one a few hours off is
    // believed for the hour's rule, but what it dates goes once the clock is back.
    if (within(wall - next.believedAt, steadySeconds)) next.believedEnd = std::max(next.believedEnd, wall);
    return {Verdict::believed, next, wall};
  }
  return {wall < next.floorAt - stepSeconds ? Verdict::behind : Verdict::doubted, next, wall};
}

}  // namespace tw
