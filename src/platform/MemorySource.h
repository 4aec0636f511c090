#pragma once

#include <cstdint>
#include <optional>

#include "platform/MemoryPressure.h"

namespace tw {

// The kernel's page accounting, in pages: free (of which speculative pages are a part), internal
// (anonymous, of which purgeable pages are a part), external (file-backed), wired and what the
// compressor occupies. Physical memory outside all of them is reserved.
struct VirtualMemoryCounts {
  std::uint32_t freePages = 0;
  std::uint32_t speculativePages = 0;
  std::uint32_t internalPages = 0;
  std::uint32_t purgeablePages = 0;
  std::uint32_t externalPages = 0;
  std::uint32_t wiredPages = 0;
  std::uint32_t compressorPages = 0;
  // Uncompressed pages held by the compressor; absent when the kernel does not say.
  std::optional<std::uint64_t> compressorContentPages;

  friend bool operator==(const VirtualMemoryCounts&, const VirtualMemoryCounts&) = default;
};

// Swap space, in bytes. No swap at all is a reading of 0 of 0.
struct SwapUsage {
  std::uint64_t used = 0;
  std::uint64_t total = 0;

  friend bool operator==(const SwapUsage&, const SwapUsage&) = default;
};

// Pages read from and written to swap since boot.
struct SwapPageCounts {
  std::uint64_t swapIns = 0;
  std::uint64_t swapOuts = 0;

  friend bool operator==(const SwapPageCounts&, const SwapPageCounts&) = default;
};

// One reading of the memory figures; each is absent (or `unknown`) on its own when it cannot be read.
struct MemoryReading {
  std::optional<VirtualMemoryCounts> counts;
  // Pages of app memory that apps have marked reusable.
  std::optional<std::uint32_t> reusablePages;
  MemoryPressure pressure = MemoryPressure::unknown;
  std::optional<SwapUsage> swap;
  std::optional<SwapPageCounts> swapPages;

  friend bool operator==(const MemoryReading&, const MemoryReading&) = default;
};

// `read` runs on the monitor's reading threads, one call at a time; the page size and the physical
// memory are read once, at start.
class MemorySource {
 public:
  virtual ~MemorySource() = default;
  // Bytes per page; absent when the kernel would not tell.
  virtual std::optional<std::uint32_t> pageSize() const = 0;
  // Bytes of physical memory the kernel manages; 0 when it cannot be read.
  virtual std::uint64_t physicalMemory() const = 0;
  virtual MemoryReading read() = 0;
};

}  // namespace tw
