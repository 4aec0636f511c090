#pragma once

#include "platform/ThermalStateSource.h"

namespace tw {

class FakeThermalStateSource final : public ThermalStateSource {
 public:
  ThermalState thermalState() override { return state_; }
  void setThermalState(ThermalState state) { state_ = state; }

 private:
  ThermalState state_ = ThermalState::nominal;
};

}  // namespace tw
