#include "history/clock/WallClockTrust.h"

#include <algorithm>
#include <cmath>

namespace tw {

namespace {

bool within(double seconds, double limit) { return std::abs(seconds) <= limit; }

}  // namespace

std::optional<double> WallClockTrust::Judgement::believedAfter() const {
  if (verdict != Verdict::doubted) return std::nullopt;
  const double hold = wall > memory.believedAt ? holdAheadSeconds : holdBehindSeconds;
  return std::max(0.0, hold - memory.heldSeconds);
}

WallClockTrust::Judgement WallClockTrust::judge(const std::optional<ClockMemory>& memory, const ClockReading& reading) {
  const Date wall = reading.wall;
  Judgement judgement;
  judgement.wall = wall;
  ClockMemory& next = judgement.memory;
  // This reading goes on from the last in one run of recording: the same boot, no gap, no step.
  bool unbroken = false;
  if (!memory) {
    // The first reading of an empty history is all it knows: believed, never exact.
    next = {.readAt = wall, .believedAt = wall, .floorAt = wall, .furthestAt = wall, .stretchFrom = wall};
  } else {
    next = *memory;
    judgement.last = *memory;
    const ClockMemory& last = *memory;
    const double offsetBefore = last.readAt - last.believedAt;
    if (reading.boot != 0 && reading.boot == last.boot && reading.continuous >= last.continuousAt) {
      // The same boot: exactly the time that passed, whatever the wall clock says.
      judgement.sameBoot = true;
      const double passed = reading.continuous - last.continuousAt;
      next.believedAt = last.believedAt + passed;
      next.floorAt = last.floorAt + passed;
      next.furthestAt = std::max(last.furthestAt + passed, wall);
      const double change = (wall - next.believedAt) - offsetBefore;
      if (within(change, steadySeconds)) {
        // Held time is running time: the uptime stands still while the machine sleeps.
        next.heldSeconds = last.heldSeconds + std::clamp(reading.uptime - last.uptimeAt, 0.0, passed);
        unbroken = passed <= unbrokenSeconds;
      } else {
        next.heldSeconds = 0;
        judgement.stepped = true;
        judgement.setBack = last.believed && change < 0 && change >= -daySeconds;
        judgement.ownFrom = last.stretchFrom;
        judgement.ownTo = last.readAt;
      }
    } else {
      // A start: the gap since the last reading is the wall clock's word alone, so neither the floor
      // nor the furthest clock takes it.
      next.furthestAt = std::max(last.furthestAt, wall);
      const Date before = std::max(last.believedAt, last.readAt);
      const double gap = wall - last.readAt;
      if (wall >= before - steadySeconds && wall - last.believedAt <= forwardSeconds) {
        next.believedAt = wall;
        next.offsetFromStart = false;
      } else if (gap >= 0 && gap <= followOnSeconds) {
        // Only a clock off the believed time gets here: one on it that goes on from the last reading
        // has come forward from both, above.
        next.believedAt = last.believedAt + gap;
      } else {
        next.offsetFromStart = true;
      }
      next.believedAt = std::min(next.believedAt, next.furthestAt);
      if (!within((wall - next.believedAt) - offsetBefore, steadySeconds)) next.heldSeconds = 0;
    }
  }
  next.readAt = wall;
  next.continuousAt = reading.continuous;
  next.uptimeAt = reading.uptime;
  next.boot = reading.boot;

  // Without the system's word, a time some clock has not reached yet has not surely passed.
  if (!next.exact) next.floorAt = std::min(next.floorAt, wall);
  if (reading.synchronized) {
    next.believedAt = wall;
    next.floorAt = wall;
    next.offsetFromStart = false;
    next.exact = true;
    judgement.told = true;
  }
  // Only behind a floor the system's word set is a clock wrong for certain.
  const bool behind = next.exact && wall < judgement.behindBefore();

  const double offset = wall - next.believedAt;
  bool believed = !behind && (within(offset, steadySeconds) || (!next.offsetFromStart && within(offset, daySeconds)));
  if (!believed && !behind && next.heldSeconds >= (offset > 0 ? holdAheadSeconds : holdBehindSeconds)) {
    // Held long enough, the clock is the time.
    next.believedAt = wall;
    next.offsetFromStart = false;
    believed = true;
  }
  judgement.setBack = judgement.setBack && believed;
  next.believed = believed;
  // What the clock recorded itself runs from where it was last believed without a break.
  if (!unbroken || !believed) next.stretchFrom = wall;
  judgement.verdict = believed ? Verdict::believed : behind ? Verdict::behind : Verdict::doubted;
  return judgement;
}

}  // namespace tw
