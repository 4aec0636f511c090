#pragma once

#include <optional>
#include <vector>

#include "platform/CPUTicks.h"

namespace tw {

// Each logical CPU's load from one tick to the next, given each tick's per-CPU counters. Main
// thread only.
class CoreSampler {
 public:
  // Busy fractions 0..1 in CPU order; absent on the first reading, when the number of CPUs changed
  // since the previous reading, and when the counters could not be read (which keeps the previous
  // ones).
  std::optional<std::vector<double>> sample(const std::optional<std::vector<CPUTicks>>& ticks);

  // For each CPU in both lists: the busy share of its ticks between the two readings (deltas taken
  // modulo 2^32), 0 when no tick was counted.
  static std::vector<double> loads(const std::vector<CPUTicks>& earlier, const std::vector<CPUTicks>& later);

 private:
  std::optional<std::vector<CPUTicks>> previous_;
};

}  // namespace tw
