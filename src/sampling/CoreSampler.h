#pragma once

#include <optional>
#include <vector>

#include "platform/CPUTicks.h"

namespace tw {

// Each logical CPU's load from one tick to the next, given each tick's per-CPU counters. Main
// thread only.
class CoreSampler {
 public:
  using Ticks = std::vector<std::optional<CPUTicks>>;

  // Busy fractions 0..1 in CPU order, absent for a CPU offline at either reading; absent on the
  // first reading, when the number of CPUs changed since the previous reading, and when the
  // counters could not be read (which keeps the previous ones).
  std::optional<std::vector<std::optional<double>>> sample(const std::optional<Ticks>& ticks);

  // For each CPU in both lists: the busy share of its ticks between the two readings (deltas taken
  // modulo 2^32), 0 when no tick was counted; absent when either reading lacks the CPU.
  static std::vector<std::optional<double>> loads(const Ticks& earlier, const Ticks& later);

 private:
  std::optional<Ticks> previous_;
};

}  // namespace tw
