/*
 * Detects wall clock steps as changes in its offset from the continuous clock, which stays
 * constant while both run evenly.
 */
#include "history/clock/ClockStepWatch.h"

#include <cmath>

#include "history/clock/WallClockTrust.h"

namespace tw {

ClockStepWatch::Seen ClockStepWatch::see(Date wall, double continuous) {
  Seen seen;
  const double offset = wall.secondsSince1970 - continuous;
  if (!last_ || continuous >= last_->continuous) {
    if (last_) {
      const double step = offset - last_->offset;
      seen.stepped = std::abs(step) > WallClockTrust::steadySeconds;
      // A step seen at continuous time 1000 holds until just before 1600; a later, smaller step or
      // one back ends it early.
      if (step > WallClockTrust::daySeconds) {
        aheadFrom_ = continuous;
      } else if (seen.stepped) {
        aheadFrom_.reset();
      }
    }
    last_ = Reading{offset, continuous};
  }
  seen.holding = aheadFrom_ && continuous >= *aheadFrom_ && continuous < *aheadFrom_ + holdSeconds;
  holding_ = seen.holding;
  return seen;
}

}  // namespace tw
