#pragma once

#include "platform/CPUTicksSource.h"

namespace tw {

// Tick counters the test sets before each reading; absent until set.
class FakeCPUTicksSource final : public CPUTicksSource {
 public:
  CPUTicksReading read() override { return reading_; }

  void setReading(CPUTicksReading reading) { reading_ = std::move(reading); }

 private:
  CPUTicksReading reading_;
};

}  // namespace tw
