#include "history/WallClockTrust.h"

namespace tw {

bool WallClockTrust::check(Date date, double uptime) {
  if (reference_ && date - (reference_->date + (uptime - reference_->uptime)) > aheadLimitSeconds) {
    if (!aheadSince_) aheadSince_ = uptime;
    if (uptime - *aheadSince_ < holdSeconds) return false;
  }
  aheadSince_.reset();
  reference_ = Reading{date, uptime};
  return true;
}

Date WallClockTrust::trusted(Date date, double uptime) {
  if (check(date, uptime)) return date;
  return reference_->date + (uptime - reference_->uptime);
}

void WallClockTrust::forget() {
  reference_.reset();
  aheadSince_.reset();
}

}  // namespace tw
