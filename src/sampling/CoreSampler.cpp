/*
 * Compares each reading of the per-CPU counters with the last good one and gives a busy share per
 * CPU. sample holds that earlier reading, while loads works on its two arguments alone.
 */
#include "sampling/CoreSampler.h"

#include <algorithm>
#include <cstdint>

namespace tw {

std::optional<std::vector<std::optional<double>>> CoreSampler::sample(const std::optional<Ticks>& ticks) {
  if (!ticks) return std::nullopt;
  std::optional<std::vector<std::optional<double>>> result;
  // loads pairs CPUs by index, so lists of different length are not compared; the new one becomes
  // the base for the next call.
  if (previous_ && previous_->size() == ticks->size() && !ticks->empty()) result = loads(*previous_, *ticks);
  previous_ = ticks;
  return result;
}

std::vector<std::optional<double>> CoreSampler::loads(const Ticks& earlier, const Ticks& later) {
  const std::size_t count = std::min(earlier.size(), later.size());
  std::vector<std::optional<double>> result;
  result.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (!earlier[i] || !later[i]) {
      // The empty entry keeps later CPUs at their own index.
      result.emplace_back();
      continue;
    }
    const CPUTicks& a = *earlier[i];
    const CPUTicks& b = *later[i];
    // Unsigned 32-bit subtraction is the modulo-2^32 delta.
    const std::uint64_t busy = std::uint64_t{static_cast<std::uint32_t>(b.user - a.user)} +
                               static_cast<std::uint32_t>(b.nice - a.nice) +
                               static_cast<std::uint32_t>(b.system - a.system);
    const std::uint64_t total = busy + static_cast<std::uint32_t>(b.idle - a.idle);
    // Busy 30 and idle 90 give 0.25.
    result.push_back(total == 0 ? 0.0 : static_cast<double>(busy) / static_cast<double>(total));
  }
  return result;
}

}  // namespace tw
