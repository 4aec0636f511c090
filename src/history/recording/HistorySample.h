#pragma once

#include <cstdint>
#include <optional>

#include "history/recording/ThermalLevel.h"
#include "platform/Date.h"
#include "platform/MemoryPressure.h"
#include "sampling/CPUUsage.h"
#include "sampling/SwapCounters.h"

namespace tw {

// What one sampling tick hands to history. A reading that was not taken is absent, never zero.
struct HistorySample {
  struct Memory {
    MemoryPressure pressure = MemoryPressure::unknown;
    double usedFraction = 0;
    std::uint64_t compressedBytes = 0;

    friend bool operator==(const Memory&, const Memory&) = default;
  };

  Date date;              // wall clock
  double uptime = 0;      // seconds; does not jump when the wall clock is set
  double continuous = 0;  // the continuous clock with `date`, so a clock step is told from a sleep
  double interval = 0;    // sampling interval in force, seconds
  std::optional<CPUTicks> cpuTicks;
  std::optional<double> gpuUtilization;
  std::optional<Memory> memory;
  std::optional<SwapCounters> swapCounters;
  std::optional<std::uint64_t> swapOccupied;  // bytes
  ThermalLevel thermal = ThermalLevel::unknown;
  std::optional<double> temperature;  // hottest die, degrees Celsius

  friend bool operator==(const HistorySample&, const HistorySample&) = default;
};

}  // namespace tw
