#pragma once

#include "platform/ThermalStateSource.h"
#include "platform/fake/ReadGate.h"

namespace tw {

// The state the test sets; a read waits while `gate` is closed.
class FakeThermalStateSource final : public ThermalStateSource {
 public:
  std::optional<ThermalState> thermalState() override {
    gate.pass();
    return state_;
  }
  void setThermalState(std::optional<ThermalState> state) { state_ = state; }

  ReadGate gate;

 private:
  std::optional<ThermalState> state_ = ThermalState::nominal;
};

}  // namespace tw
