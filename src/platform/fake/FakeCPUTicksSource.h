#pragma once

#include "platform/CPUTicksSource.h"
#include "platform/fake/ReadGate.h"

namespace tw {

// Tick counters the test sets before each reading; absent until set. A read waits while `gate` is
// closed.
class FakeCPUTicksSource final : public CPUTicksSource {
 public:
  CPUTicksReading read() override {
    gate.pass();
    return reading_;
  }

  void setReading(CPUTicksReading reading) { reading_ = std::move(reading); }

  ReadGate gate;

 private:
  CPUTicksReading reading_;
};

}  // namespace tw
