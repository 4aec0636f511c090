#pragma once

#include <optional>

#include "sampling/CPUUsage.h"

namespace tw {

// The whole machine's CPU use from one tick to the next, given each tick's tick counters (read once
// per tick for this sampler and the core sampler alike). Main thread only.
class CPUSampler {
 public:
  // The usage since the previous successful reading; absent on the first reading and when the
  // counters could not be read. A failed read keeps the previous ticks, so the next good one covers
  // the whole gap.
  std::optional<CPUUsage> sample(const std::optional<CPUTicks>& ticks);

  // The ticks of the latest reading, absent when that read failed.
  const std::optional<CPUTicks>& lastTicks() const { return lastTicks_; }

 private:
  std::optional<CPUTicks> previous_;
  std::optional<CPUTicks> lastTicks_;
};

}  // namespace tw
