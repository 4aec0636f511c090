#pragma once

#include <cstdint>
#include <optional>

#include "platform/MemoryPressure.h"
#include "platform/MemorySource.h"
#include "sampling/SwapCounters.h"

namespace tw {

// How physical memory divides, in bytes.
struct MemoryBreakdown {
  std::uint64_t app = 0;
  std::uint64_t wired = 0;
  std::uint64_t compressed = 0;  // what the compressor occupies
  std::uint64_t cachedFiles = 0;
  std::uint64_t purgeable = 0;
  std::uint64_t reserved = 0;
  // The part of `app` that apps have marked reusable; absent when the kernel does not say.
  std::optional<std::uint64_t> freed;

  friend bool operator==(const MemoryBreakdown&, const MemoryBreakdown&) = default;
};

// One memory reading, in bytes.
struct MemoryStats {
  std::uint64_t total = 0;
  MemoryBreakdown breakdown;
  MemoryPressure pressure = MemoryPressure::unknown;
  std::optional<SwapUsage> swap;
  std::optional<SwapCounters> swapCounters;
  // Uncompressed bytes the compressor holds.
  std::optional<std::uint64_t> compressorContent;

  // Everything but cached files and free memory.
  std::uint64_t usedBytes() const {
    return breakdown.app + breakdown.wired + breakdown.compressed + breakdown.purgeable + breakdown.reserved;
  }
  // 0 when the total is 0.
  double usedFraction() const {
    return total == 0 ? 0.0 : static_cast<double>(usedBytes()) / static_cast<double>(total);
  }

  friend bool operator==(const MemoryStats&, const MemoryStats&) = default;
};

}  // namespace tw
