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
  bool setBack = false;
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
      const bool steady = within(offset - offsetBefore, steadySeconds);
      // The hour's rule is for a clock set back by less than a day; a longer step back is no set-back of
      // a clock that was right, and what lies ahead of it is kept aside instead.
      setBack = offset - offsetBefore < -steadySeconds && offset - offsetBefore >= -stepSeconds;
      next.heldSeconds = steady ? last.heldSeconds + passed : 0;
      if (!steady) next.offsetFromStart = false;
    } else {
      // A start: the gap since the last reading is the wall clock's word alone, so the floor stays.
      // A clock more than a day off goes on from the last reading keeping its offset; otherwise one
      // that comes back after both the believed time and the last reading is right again, and one
      // that goes on from the last reading keeps its offset of less than a day.
      const auto followsOn = [](double gap) { return gap >= 0 && gap <= followOnSeconds; };
      const bool goesOn = followsOn(wall - last.readAt);
      if (goesOn && !within(offsetBefore, stepSeconds)) {
        next.believedAt = last.believedAt + (wall - last.readAt);
      } else if (followsOn(wall - std::max(last.believedAt, last.readAt))) {
        next.believedAt = wall;
        next.offsetFromStart = false;
      } else if (goesOn) {
        next.believedAt = last.believedAt + (wall - last.readAt);
      } else {
        next.believedAt = last.believedAt;
        next.heldSeconds = 0;
        next.offsetFromStart = true;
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
    next.offsetFromStart = false;
  }
  const double offset = wall - next.believedAt;
  // Set while running, a clock within a day of the believed time is believed; an offset a start set
  // that could not go on from the last reading, only on it. Where the believed time is not exact, a
  // clock behind the floor is wrong for certain and never believed.
  const bool notBehind = next.exact || wall >= next.floorAt - steadySeconds;
  bool believed = notBehind && within(offset, next.offsetFromStart ? steadySeconds : stepSeconds);
  bool onBelievedTime = within(offset, steadySeconds);
  if (!onBelievedTime && !next.exact && notBehind && next.heldSeconds >= holdSeconds && wall >= next.believedEnd &&
      offset <= catchUpSeconds) {
    next.believedAt = wall;
    next.offsetFromStart = false;
    believed = onBelievedTime = true;
  }
  if (onBelievedTime) {
    // Only a clock on the believed time dates what believed clocks read; one a few hours off is
    // believed for the hour's rule alone.
    next.heldSeconds = 0;
    next.believedEnd = std::max(next.believedEnd, wall);
  }
  if (believed) return {Verdict::believed, next, wall, setBack};
  return {wall < next.floorAt - stepSeconds ? Verdict::behind : Verdict::doubted, next, wall, setBack};
}

}  // namespace tw
