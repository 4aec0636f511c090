#pragma once

#include "platform/SystemEvents.h"

namespace tw {

// System events the test or the scenario runner triggers by hand.
class FakeSystemEvents final : public SystemEvents {
 public:
  void sleep() {
    auto delay = std::make_shared<int>(0);
    held_ = delay;
    notifyWillSleep(delay);
  }
  void wake() { notifyDidWake(); }
  void changeClock() { notifyClockDidChange(); }
  void powerOff() { notifyWillPowerOff(); }

  // Whether a handler of the last sleep notice still holds the sleep back.
  bool sleepDelayHeld() const { return !held_.expired(); }

 private:
  std::weak_ptr<void> held_;
};

}  // namespace tw
