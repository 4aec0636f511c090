/*
 * Turns successive tick readings into usage; lastTicks_ takes each reading, previous_ only those
 * that succeeded.
 */
#include "sampling/CPUSampler.h"

namespace tw {

std::optional<CPUUsage> CPUSampler::sample(const std::optional<CPUTicks>& ticks) {
  lastTicks_ = ticks;
  if (!ticks) return std::nullopt;
  std::optional<CPUUsage> usage;
  if (previous_) usage = CPUUsage::between(*previous_, *ticks);
  previous_ = ticks;
  return usage;
}

}  // namespace tw
