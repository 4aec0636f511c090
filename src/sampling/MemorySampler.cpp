/*
 * Each sample takes one reading from the source, splits its page counts into categories and scales
 * them to bytes with the page size kept since construction. The categories are worked out in pages
 * first, with every subtraction bounded so that counters that disagree cannot wrap below zero.
 * Pressure and swap usage pass through unchanged.
 */
#include "sampling/MemorySampler.h"

#include <algorithm>

namespace tw {
namespace {

// Absent when the product does not fit in 64 bits.
std::optional<std::uint64_t> bytesOf(std::uint64_t pages, std::uint64_t pageSize) {
  std::uint64_t bytes = 0;
  if (__builtin_mul_overflow(pages, pageSize, &bytes)) return std::nullopt;
  return bytes;
}

}  // namespace

MemorySampler::MemorySampler(MemorySource& source)
    : source_(source), pageSize_(source.pageSize()), totalMemory_(source.physicalMemory()) {}

std::optional<MemoryStats> MemorySampler::sample() {
  if (!pageSize_ || *pageSize_ == 0) return std::nullopt;
  const std::uint64_t p = *pageSize_;
  const MemoryReading reading = source_.read();
  if (!reading.counts) return std::nullopt;
  const VirtualMemoryCounts& counts = *reading.counts;

  // Page counts and the page size are 32-bit, so each product below fits in 64 bits.
  const std::uint64_t purgeablePages = std::min(counts.internalPages, counts.purgeablePages);
  // Cannot wrap, because the purgeable count was capped at the internal one.
  const std::uint64_t appPages = counts.internalPages - purgeablePages;
  // Speculative pages are taken out of the free count; widening to 64 bits first keeps the sum
  // with the external pages from wrapping.
  const std::uint64_t freeAndCachePages =
      std::uint64_t{counts.freePages} - std::min(counts.freePages, counts.speculativePages) + counts.externalPages;
  const std::uint64_t totalPages = totalMemory_ / p;
  // Counters that account for more pages than there are leave nothing reserved, never a wrapped number.
  const std::uint64_t unaccounted = totalPages - std::min(totalPages, freeAndCachePages);
  const std::uint64_t accounted = std::uint64_t{counts.wiredPages} + counts.compressorPages + counts.internalPages;
  // With 1000 pages in total and 300 free or cached, 700 are unaccounted; if wired, compressor and
  // internal pages make 650, then 50 are reserved.
  const std::uint64_t reservedPages = unaccounted > accounted ? unaccounted - accounted : 0;

  MemoryStats stats;
  stats.total = totalMemory_;
  stats.breakdown.app = appPages * p;
  stats.breakdown.wired = std::uint64_t{counts.wiredPages} * p;
  stats.breakdown.compressed = std::uint64_t{counts.compressorPages} * p;
  stats.breakdown.cachedFiles = std::uint64_t{counts.externalPages} * p;
  stats.breakdown.purgeable = purgeablePages * p;
  stats.breakdown.reserved = reservedPages * p;
  // The cap keeps `freed` a part of `app`, even when the kernel reports more reusable pages.
  if (reading.reusablePages) stats.breakdown.freed = std::min<std::uint64_t>(appPages, *reading.reusablePages) * p;
  stats.pressure = reading.pressure;
  stats.swap = reading.swap;
  if (reading.swapPages) {
    const auto in = bytesOf(reading.swapPages->swapIns, p);
    const auto out = bytesOf(reading.swapPages->swapOuts, p);
    // Both directions are stored or neither, so one overflowing product leaves the whole pair
    // absent.
    if (in && out) stats.swapCounters = SwapCounters{*in, *out};
  }
  if (counts.compressorContentPages) stats.compressorContent = bytesOf(*counts.compressorContentPages, p);
  return stats;
}

}  // namespace tw
