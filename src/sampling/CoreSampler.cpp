#include "sampling/CoreSampler.h"

#include <algorithm>
#include <cstdint>

namespace tw {

std::optional<std::vector<double>> CoreSampler::sample(const std::optional<std::vector<CPUTicks>>& ticks) {
  if (!ticks) return std::nullopt;
  std::optional<std::vector<double>> result;
  if (previous_ && previous_->size() == ticks->size() && !ticks->empty()) result = loads(*previous_, *ticks);
  previous_ = ticks;
  return result;
}

std::vector<double> CoreSampler::loads(const std::vector<CPUTicks>& earlier, const std::vector<CPUTicks>& later) {
  const std::size_t count = std::min(earlier.size(), later.size());
  std::vector<double> result;
  result.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const CPUTicks& a = earlier[i];
    const CPUTicks& b = later[i];
    // Unsigned 32-bit subtraction is the modulo-2^32 delta.
    const std::uint64_t busy = std::uint64_t{static_cast<std::uint32_t>(b.user - a.user)} +
                               static_cast<std::uint32_t>(b.nice - a.nice) +
                               static_cast<std::uint32_t>(b.system - a.system);
    const std::uint64_t total = busy + static_cast<std::uint32_t>(b.idle - a.idle);
    result.push_back(total == 0 ? 0.0 : static_cast<double>(busy) / static_cast<double>(total));
  }
  return result;
}

}  // namespace tw
