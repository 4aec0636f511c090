/*
 * Turns two readings of the tick counters into the user and system shares of the time between
 * them.
 */
#include "sampling/CPUUsage.h"

namespace tw {

std::optional<CPUUsage> CPUUsage::between(const CPUTicks& earlier, const CPUTicks& later) {
  // Unsigned 32-bit subtraction is the modulo-2^32 delta.
  const std::uint64_t user = static_cast<std::uint32_t>(later.user - earlier.user);
  const std::uint64_t system = static_cast<std::uint32_t>(later.system - earlier.system);
  const std::uint64_t idle = static_cast<std::uint32_t>(later.idle - earlier.idle);
  const std::uint64_t nice = static_cast<std::uint32_t>(later.nice - earlier.nice);
  const std::uint64_t total = user + system + idle + nice;
  if (total == 0) return std::nullopt;
  const auto all = static_cast<double>(total);
  // With deltas of user 20, nice 10, system 10 and idle 60, the shares are 0.3 and 0.1.
  return CPUUsage{static_cast<double>(user + nice) / all, static_cast<double>(system) / all};
}

}  // namespace tw
