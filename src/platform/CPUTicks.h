#pragma once

#include <cstdint>

namespace tw {

// Scheduler ticks accumulated since boot (over all CPUs, or for one CPU). The counters wrap at 2^32.
struct CPUTicks {
  std::uint32_t user = 0;
  std::uint32_t system = 0;
  std::uint32_t idle = 0;
  std::uint32_t nice = 0;

  friend bool operator==(const CPUTicks&, const CPUTicks&) = default;
};

}  // namespace tw
