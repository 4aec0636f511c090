#pragma once

#include <optional>

#include "platform/CPUTicks.h"

namespace tw {

// Shares 0..1 of all CPU time between two tick readings; `user` includes nice time.
struct CPUUsage {
  double user = 0;
  double system = 0;

  // Deltas are taken modulo 2^32, so a counter that wrapped still gives its true small increase.
  // Absent when no tick elapsed.
  static std::optional<CPUUsage> between(const CPUTicks& earlier, const CPUTicks& later);

  friend bool operator==(const CPUUsage&, const CPUUsage&) = default;
};

}  // namespace tw
