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
  if (last_) {
    const Date expected = last_->at(continuous);
    const Date from = recordedThrough && *recordedThrough > expected ? *recordedThrough : expected;
    if (std::abs(date - expected) <= stepSeconds) {
      if (memory_.doubted()) memory_.heldSeconds += continuous - last_->continuous;
    } else if (date - from > stepSeconds) {
      // Ahead of where the clock was and of what was recorded: a jump, or a wrong clock.
      step(from);
      if (!before_) before_ = Point{expected, continuous};
      aheadSince_ = continuous;
    } else {
      before_.reset();
      if (memory_.doubted()) {
        memory_.heldSeconds = 0;
      } else if (recordedThrough && *recordedThrough - date > stepSeconds) {
        step(*recordedThrough);
      }
    }
  } else if (memory_.doubted()) {
    // A start: the doubted clock going on holds on; any other is a new step.
    const bool goesOn = memory_.seenAt && date >= *memory_.seenAt && date - *memory_.seenAt <= stepSeconds;
    if (!goesOn) memory_.heldSeconds = 0;
  } else if (recordedThrough && std::abs(date - *recordedThrough) > stepSeconds) {
    // A start far from what was recorded may be time that passed while the program did not run, or
    // a wrong clock: its date alone believes nothing.
    step(*recordedThrough);
  }
  last_ = Point{date, continuous};

  Reading reading;
  if (memory_.doubted()) {
    memory_.seenAt = date;
    if (memory_.heldSeconds >= ClockMemory::holdSeconds) {
      reading.believedBehind = memory_.behind(date);
      memory_ = {};
    }
  }
  if (before_ && continuous - aheadSince_ >= holdSeconds) before_.reset();

  if (before_) {
    reading.verdict = Verdict::ahead;
  } else if (memory_.behind(date)) {
    reading.verdict = Verdict::behind;
  } else if (memory_.doubted() && date >= *memory_.doubtedAfter && recordedThrough && *recordedThrough > date) {
    reading.resumeFrom = date;
  }
  return reading;
}

void WallClockTrust::step(Date believedEnd) {
  if (!memory_.doubted()) memory_.doubtedAfter = believedEnd;
  memory_.heldSeconds = 0;
}

Date WallClockTrust::dateFor(Date date, double continuous) const { return before_ ? before_->at(continuous) : date; }

}  // namespace tw
