#pragma once

#include "platform/PowerSource.h"

namespace tw {

class FakePowerSource final : public PowerSource {
 public:
  std::optional<bool> isOnBattery() override { return onBattery_; }
  void setOnBattery(std::optional<bool> onBattery) { onBattery_ = onBattery; }

 private:
  std::optional<bool> onBattery_ = false;
};

}  // namespace tw
