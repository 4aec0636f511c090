#pragma once

#include "platform/Clock.h"

namespace tw {

// A clock the test moves by hand. advance() is time passing while the program runs; sleep() is a
// suspended machine (uptime stands still); stepWall() is the user setting the clock; reboot() is
// time passing with the machine off, after which the running clocks start again in a new boot.
class ManualClock final : public Clock {
 public:
  ManualClock(Date wall, double uptime, std::uint64_t boot = 1)
      : wall_(wall), uptime_(uptime), continuous_(uptime), boot_(boot) {}

  Date now() const override { return wall_; }
  double uptime() const override { return uptime_; }
  double continuous() const override { return continuous_; }
  std::uint64_t boot() const override { return boot_; }
  bool synchronized() const override { return synchronized_; }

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
  void reboot(double secondsOff, double uptimeAfter = 0) {
    wall_ = wall_ + secondsOff + uptimeAfter;
    uptime_ = uptimeAfter;
    continuous_ = uptimeAfter;
    ++boot_;
  }
  void setSynchronized(bool synchronized) { synchronized_ = synchronized; }
  void setBoot(std::uint64_t boot) { boot_ = boot; }

 private:
  Date wall_;
  double uptime_;
  double continuous_;
  std::uint64_t boot_;
  bool synchronized_ = false;
};

}  // namespace tw
