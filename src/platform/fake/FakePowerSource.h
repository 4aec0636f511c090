#pragma once

#include "platform/PowerSource.h"
#include "platform/fake/ReadGate.h"

namespace tw {

// The power source the test sets; a read waits while `gate` is closed.
class FakePowerSource final : public PowerSource {
 public:
  std::optional<bool> isOnBattery() override {
    gate.pass();
    return onBattery_;
  }
  void setOnBattery(std::optional<bool> onBattery) { onBattery_ = onBattery; }

  ReadGate gate;

 private:
  std::optional<bool> onBattery_ = false;
};

}  // namespace tw
