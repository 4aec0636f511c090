#pragma once

#include "platform/Clock.h"

namespace tw {

// A clock the test moves by hand. advance() is time passing while the program runs; sleep() is a
// suspended machine (uptime stands still); stepWall() is the user setting the clock.
class ManualClock final : public Clock {
 public:
  ManualClock(Date wall, double uptime) : wall_(wall), uptime_(uptime), continuous_(uptime) {}

  Date now() const override { return wall_; }
  double uptime() const override { return uptime_; }
  double continuous() const override { return continuous_; }

  void advance(double seconds) {
    wall_ = wall_ + seconds;
    uptime_ += seconds;
    continuous_ += seconds;
  }
  void sleep(double seconds) {
    wall_ = wall_ + seconds;
    continuous_ += seconds;
  }
  void stepWall(double seconds) { wall_ = wall_ + seconds; }

 private:
  Date wall_;
  double uptime_;
  double continuous_;
};

}  // namespace tw
