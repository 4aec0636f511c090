#include "history/WallClockTrust.h"

#include <cmath>

namespace tw {

bool WallClockTrust::check(Date date, double uptime, std::optional<Date> recordedThrough) {
  // Held for a day, or set back to the time it stepped from: the step no longer holds deletions back.
  if (stepFrom_ && (uptime - stepFrom_->uptime >= deletionHoldSeconds ||
                    std::abs(date - stepFrom_->at(uptime)) <= aheadLimitSeconds)) {
    stepFrom_.reset();
  }
  const bool correction = recordedThrough && std::abs(date - *recordedThrough) <= aheadLimitSeconds;
  if (reference_ && !correction && date - reference_->at(uptime) > aheadLimitSeconds) {
    if (!aheadSince_) aheadSince_ = uptime;
    if (uptime - *aheadSince_ < holdSeconds) return false;
    if (!stepFrom_) stepFrom_ = Reading{reference_->at(*aheadSince_), *aheadSince_};
  }
  aheadSince_.reset();
  reference_ = Reading{date, uptime};
  return true;
}

Date WallClockTrust::trusted(Date date, double uptime, std::optional<Date> recordedThrough) {
  if (check(date, uptime, recordedThrough)) return date;
  return reference_->at(uptime);
}

std::optional<Date> WallClockTrust::agedAgainst() const {
  if (!stepFrom_) return std::nullopt;
  return stepFrom_->date;
}

void WallClockTrust::forget() {
  reference_.reset();
  aheadSince_.reset();
}

}  // namespace tw
