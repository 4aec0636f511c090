/*
 * Checks how page counts from a fake source become a breakdown of physical memory in bytes, along
 * with the used share, swap and pressure. The fixture's tests start from one consistent reading,
 * alter it where needed and pass it through the source to a new sampler. Apart from the plain
 * breakdown, they cover counts that contradict each other, are missing or would overflow.
 */
#include "sampling/MemorySampler.h"

#include <gtest/gtest.h>

#include "platform/fake/FakeMemorySource.h"

namespace tw {
namespace {

constexpr std::uint64_t kPage = 4096;

// 1000 pages of physical memory and a reading that every test changes in one place.
class MemorySamplerTest : public testing::Test {
 protected:
  MemorySamplerTest() {
    source.setPageSize(kPage);
    source.setPhysicalMemory(1000 * kPage);
    // Free exceeds speculative and internal exceeds purgeable, so none of the lower limits tested
    // further down takes effect with these values.
    counts.freePages = 100;
    counts.speculativePages = 20;
    counts.internalPages = 300;
    counts.purgeablePages = 50;
    counts.externalPages = 200;
    counts.wiredPages = 150;
    counts.compressorPages = 80;
    counts.compressorContentPages = 240;
    reading.reusablePages = 30;
    reading.pressure = MemoryPressure::warning;
    reading.swap = SwapUsage{1 << 20, 1 << 30};
    reading.swapPages = SwapPageCounts{10, 20};
  }

  // Writes counts over reading.counts, so a test must change counts, not the copy in reading. The
  // new sampler picks up the source's current page size and physical memory on each call.
  std::optional<MemoryStats> sample() {
    reading.counts = counts;
    source.setReading(reading);
    return MemorySampler(source).sample();
  }

  FakeMemorySource source;
  VirtualMemoryCounts counts;
  MemoryReading reading;
};

TEST_F(MemorySamplerTest, BreaksPhysicalMemoryDown) {
  MemoryStats expected;
  expected.total = 1000 * kPage;
  expected.breakdown.app = 250 * kPage;  // internal less purgeable
  expected.breakdown.wired = 150 * kPage;
  expected.breakdown.compressed = 80 * kPage;
  expected.breakdown.cachedFiles = 200 * kPage;
  expected.breakdown.purgeable = 50 * kPage;
  // 1000 - (100 - 20 + 200) - 150 - 80 - 300
  expected.breakdown.reserved = 190 * kPage;
  expected.breakdown.freed = 30 * kPage;
  expected.pressure = MemoryPressure::warning;
  expected.swap = SwapUsage{1 << 20, 1 << 30};
  expected.swapCounters = SwapCounters{10 * kPage, 20 * kPage};
  expected.compressorContent = 240 * kPage;
  const auto stats = sample();
  EXPECT_EQ(stats, expected);
  ASSERT_TRUE(stats);
  // Used is everything but free and cached memory, 720 of 1000 pages. The 30 freed pages lie
  // within app memory and are not taken off.
  EXPECT_EQ(stats->usedBytes(), (250 + 150 + 80 + 50 + 190) * kPage);
  EXPECT_DOUBLE_EQ(stats->usedFraction(), 0.72);
}

TEST_F(MemorySamplerTest, PurgeableBeyondInternalLeavesNoAppMemory) {
  // Purgeable pages are part of the internal ones, so the 50 are cut to 40 and app is 40 - 40 = 0.
  // Without that limit the unsigned difference would wrap to a huge amount.
  counts.internalPages = 40;
  const auto stats = sample();
  ASSERT_TRUE(stats);
  EXPECT_EQ(stats->breakdown.app, 0u);
  EXPECT_EQ(stats->breakdown.purgeable, 40 * kPage);
  EXPECT_EQ(stats->breakdown.freed, 0u);  // no app memory to have freed
}

TEST_F(MemorySamplerTest, SpeculativeBeyondFreeCountsTheFreePartAsNothing) {
  counts.freePages = 10;
  counts.speculativePages = 20;
  const auto stats = sample();
  ASSERT_TRUE(stats);
  // Only the cached files remain: 1000 - 200 - 150 - 80 - 300.
  EXPECT_EQ(stats->breakdown.reserved, 270 * kPage);
}

TEST_F(MemorySamplerTest, CountersBeyondPhysicalMemoryLeaveNothingReserved) {
  struct Case {
    const char* name;
    std::uint32_t freePages;
    std::uint32_t externalPages;
  };
  // Each case reaches zero at a different subtraction. In the first, free and cached come to 600 -
  // 20 + 900 = 1480, already above 1000. In the second they come to 580 and leave 420, less than
  // the 150 + 80 + 300 = 530 still to be taken off.
  const std::vector<Case> cases = {
      {"free and cached beyond the total", 600, 900},
      {"the rest beyond what free and cached leave", 100, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    counts.freePages = c.freePages;
    counts.externalPages = c.externalPages;
    const auto stats = sample();
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->breakdown.reserved, 0u);
  }
}

TEST_F(MemorySamplerTest, FreedIsAtMostTheAppMemory) {
  reading.reusablePages = 4000000000u;
  const auto stats = sample();
  ASSERT_TRUE(stats);
  EXPECT_EQ(stats->breakdown.freed, stats->breakdown.app);
}

TEST_F(MemorySamplerTest, EachMissingFigureBlanksOnlyItself) {
  reading.reusablePages.reset();
  reading.pressure = MemoryPressure::unknown;
  reading.swap.reset();
  reading.swapPages.reset();
  counts.compressorContentPages.reset();
  const auto stats = sample();
  ASSERT_TRUE(stats);
  // Unset, not 0: a missing count stays distinct from the real zero in the purgeable test above.
  EXPECT_EQ(stats->breakdown.freed, std::nullopt);
  EXPECT_EQ(stats->pressure, MemoryPressure::unknown);
  EXPECT_EQ(stats->swap, std::nullopt);
  EXPECT_EQ(stats->swapCounters, std::nullopt);
  EXPECT_EQ(stats->compressorContent, std::nullopt);
  EXPECT_EQ(stats->breakdown.app, 250 * kPage);
}

TEST_F(MemorySamplerTest, ByteCountsThatWouldNotFitAreLeftUnset) {
  // With 4096-byte pages, 2^52 pages are 2^64 bytes, one more than 64 bits can hold. The pair is
  // dropped as a whole, although its other count of 1 page would fit.
  reading.swapPages = SwapPageCounts{1, std::uint64_t{1} << 52};
  counts.compressorContentPages = std::uint64_t{1} << 60;
  const auto stats = sample();
  ASSERT_TRUE(stats);
  EXPECT_EQ(stats->swapCounters, std::nullopt);
  EXPECT_EQ(stats->compressorContent, std::nullopt);
  EXPECT_EQ(stats->breakdown.compressed, 80 * kPage);
}

TEST_F(MemorySamplerTest, NoPageSizeOrNoPageCountsGiveNoReading) {
  source.setPageSize(std::nullopt);
  EXPECT_EQ(sample(), std::nullopt);
  source.setPageSize(0);
  EXPECT_EQ(sample(), std::nullopt);

  source.setPageSize(kPage);
  // Calls the sampler directly from here, because sample() would fill the counts in again.
  reading.counts.reset();
  source.setReading(reading);
  EXPECT_EQ(MemorySampler(source).sample(), std::nullopt);
}

TEST_F(MemorySamplerTest, ThePageSizeAndPhysicalMemoryAreReadOnce) {
  reading.counts = counts;
  source.setReading(reading);
  MemorySampler sampler(source);
  // The sampler already took both values when it was built, so these changes don't reach it. The
  // sample() helper can't show this, as it would build a sampler after the change.
  source.setPageSize(std::nullopt);
  source.setPhysicalMemory(0);
  const auto stats = sampler.sample();
  ASSERT_TRUE(stats);
  EXPECT_EQ(stats->total, 1000 * kPage);
}

TEST(MemoryStatsTest, UsedFractionOfNoMemoryIsZero) {
  // The total is left at 0, so a plain division of 100 by it would give infinity.
  MemoryStats stats;
  stats.breakdown.app = 100;
  EXPECT_EQ(stats.usedFraction(), 0.0);
}

}  // namespace
}  // namespace tw
