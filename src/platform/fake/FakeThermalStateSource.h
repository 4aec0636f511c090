#pragma once

#include "platform/ThermalStateSource.h"

namespace tw {

class FakeThermalStateSource final : public ThermalStateSource {
 public:
  std::optional<ThermalState> thermalState() override { return state_; }
  void setThermalState(std::optional<ThermalState> state) { state_ = state; }

 private:
  std::optional<ThermalState> state_ = ThermalState::nominal;
};

}  // namespace tw
