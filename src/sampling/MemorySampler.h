#pragma once

#include <cstdint>
#include <optional>

#include "platform/MemorySource.h"
#include "sampling/MemoryStats.h"

namespace tw {

// Turns the kernel's page counts into a `MemoryStats`. Every sample stands alone, so a copy may
// sample on a worker.
class MemorySampler {
 public:
  // Reads the page size and the physical memory once, on the thread that makes it.
  explicit MemorySampler(MemorySource& source);

  // Absent when the page size is unknown or the page counts cannot be read.
  std::optional<MemoryStats> sample();

 private:
  MemorySource& source_;
  std::optional<std::uint32_t> pageSize_;
  std::uint64_t totalMemory_;
};

}  // namespace tw
