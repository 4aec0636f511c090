#include "history/WallClockTrust.h"

#include <cmath>

namespace tw {

ClockMemory WallClockTrust::atStart(const ClockMemory& remembered, Date now, std::optional<Date> recordedThrough) {
  WallClockTrust trust;
  trust.adopt(remembered);
  trust.check(now, 0, recordedThrough);
  return trust.memory();
}

WallClockTrust::Reading WallClockTrust::check(Date date, double continuous, std::optional<Date> recordedThrough) {
  const std::optional<Date> expected = last_ ? std::optional(last_->at(continuous)) : std::nullopt;
  // Seen as it happened; without an earlier reading, a step is only found against what was recorded.
  const bool seen = expected && std::abs(date - *expected) > stepSeconds;
  if (expected && !seen && memory_.holdsBack()) memory_.heldSeconds += continuous - last_->continuous;
  last_ = Point{date, continuous};

  if (setsRight(date, expected)) {
    const Date from = *memory_.steppedFrom;
    memory_ = {};
    before_.reset();
    return {Verdict::trusted, from, false};
  }

  std::optional<Date> from = expected;
  if (recordedThrough && (!from || *recordedThrough > *from)) from = recordedThrough;
  if (from && date - *from > stepSeconds) {
    stepAhead(date, *from, expected);
    if (seen) {
      if (!before_) before_ = Point{*expected, continuous};
      aheadSince_ = continuous;
    }
  } else if (recordedThrough && *recordedThrough - date > stepSeconds) {
    stepBehind(*recordedThrough, seen);
  } else if (seen && memory_.holdsBack()) {
    // Another clock: what is held back waits for this one to hold.
    memory_.heldSeconds = 0;
  }

  // Past what was recorded, or held a day: the clock is believed.
  Reading reading;
  if (memory_.behindThrough &&
      (date >= *memory_.behindThrough || memory_.heldSeconds >= ClockMemory::deletionHoldSeconds)) {
    reading.believedBehind = date < *memory_.behindThrough;
    memory_.behindThrough.reset();
  }
  if (!memory_.steppedFrom && !memory_.behindThrough) memory_.heldSeconds = 0;
  if (before_ && continuous - aheadSince_ >= holdSeconds) before_.reset();

  if (before_) {
    reading.verdict = Verdict::ahead;
  } else if (memory_.behindThrough) {
    reading.verdict = Verdict::behind;
  }
  return reading;
}

bool WallClockTrust::setsRight(Date date, std::optional<Date> expected) const {
  if (!memory_.steppedFrom) return false;
  if (expected) return std::abs(date - (*expected - memory_.steppedBy)) <= stepSeconds;
  // A start knows only that the right time lies somewhere from where the clock stepped from to
  // where it stepped to.
  return date >= *memory_.steppedFrom - stepSeconds && date < *memory_.steppedFrom + memory_.steppedBy - stepSeconds;
}

void WallClockTrust::stepAhead(Date date, Date from, std::optional<Date> expected) {
  // A step still held back keeps where the first one came from: the right time lies there, as far
  // behind as both steps went. A start that finds it again is the same clock, still holding.
  if (memory_.agedAgainst()) {
    if (!expected) return;
    memory_.steppedBy += date - *expected;
    memory_.heldSeconds = 0;
    return;
  }
  memory_.steppedFrom = from;
  memory_.steppedBy = date - from;
  memory_.heldSeconds = 0;
}

void WallClockTrust::stepBehind(Date recordedThrough, bool seen) {
  if (!memory_.behindThrough) {
    memory_.behindThrough = recordedThrough;
    memory_.heldSeconds = 0;
  } else if (seen) {
    memory_.heldSeconds = 0;
  }
}

Date WallClockTrust::dateFor(Date date, double continuous) const { return before_ ? before_->at(continuous) : date; }

}  // namespace tw
