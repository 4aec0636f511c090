#pragma once

#include <optional>
#include <vector>

#include "platform/CPUTicks.h"

namespace tw {

// One reading of the kernel's scheduler tick counters; each figure is absent when it cannot be read.
struct CPUTicksReading {
  // Summed over all CPUs.
  std::optional<CPUTicks> machine;
  // One entry per logical CPU, in CPU order, each CPU keeping its place while others go offline;
  // absent where the CPU is offline.
  std::optional<std::vector<std::optional<CPUTicks>>> perCPU;

  friend bool operator==(const CPUTicksReading&, const CPUTicksReading&) = default;
};

// Read on the monitor's reading threads, one call at a time.
class CPUTicksSource {
 public:
  virtual ~CPUTicksSource() = default;
  // Both figures from one read, so that a tick pays for the kernel's counters once.
  virtual CPUTicksReading read() = 0;
};

}  // namespace tw
