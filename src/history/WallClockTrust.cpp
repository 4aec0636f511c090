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

  // A wrong clock set right is believed at once; `kept` is what stays remembered.
  const auto setRight = [this](ClockMemory kept, Date from) {
    memory_ = kept;
    before_.reset();
    return Reading{Verdict::trusted, from, false};
  };
  // Set right from the latest step alone, what was remembered before it holds again; from the
  // whole step, nothing is held back any more.
  if (memory_.latestFrom && setsRight(date, expected, *memory_.latestFrom, memory_.latestBy))
    return setRight(memory_.beforeLatest(), *memory_.latestFrom);
  if (memory_.steppedFrom && setsRight(date, expected, *memory_.steppedFrom, memory_.steppedBy))
    return setRight({}, *memory_.steppedFrom);
  // The latest step, found at a start, was time that passed while the program did not run, and
  // the steps before it were set right: the latest is held back alone. (At a start the whole
  // step's span already holds such a clock.)
  if (memory_.latestAtStart && expected &&
      setsRight(date, expected, *memory_.steppedFrom, memory_.steppedBy - memory_.latestBy))
    return setRight(memory_.latestAlone(), *memory_.steppedFrom);

  std::optional<Date> from = expected ? expected : heldClock();
  if (recordedThrough && (!from || *recordedThrough > *from)) from = recordedThrough;
  if (from && date - *from > stepSeconds) {
    stepAhead(date, *from, !expected);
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

bool WallClockTrust::setsRight(Date date, std::optional<Date> expected, Date from, double by) {
  if (expected) return std::abs(date - (*expected - by)) <= stepSeconds;
  // A start knows only that the right time lies somewhere from where the clock stepped from to
  // where it stepped to.
  return date >= from - stepSeconds && date < from + by - stepSeconds;
}

std::optional<Date> WallClockTrust::heldClock() const {
  if (!memory_.agedAgainst()) return std::nullopt;
  const Date landed =
      memory_.latestFrom ? *memory_.latestFrom + memory_.latestBy : *memory_.steppedFrom + memory_.steppedBy;
  return landed + memory_.heldSeconds;
}

void WallClockTrust::stepAhead(Date date, Date from, bool atStart) {
  if (memory_.agedAgainst()) {
    // On a step still held back, which keeps where it came from: the right time lies there, as far
    // behind as both steps went, or where this one came from.
    memory_.latestFrom = from;
    memory_.latestBy = date - from;
    memory_.heldBeforeLatest = memory_.heldSeconds;
    memory_.latestAtStart = atStart;
    memory_.steppedBy += date - from;
  } else {
    memory_ = {.steppedFrom = from, .steppedBy = date - from, .behindThrough = memory_.behindThrough};
  }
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
