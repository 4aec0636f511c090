#include "sampling/CPUSampler.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(CPUUsageTest, SharesOfTheInterval) {
  // 30 user + 10 nice + 20 system + 40 idle ticks.
  const auto usage = CPUUsage::between({100, 200, 300, 400}, {130, 220, 340, 410});
  ASSERT_TRUE(usage);
  EXPECT_DOUBLE_EQ(usage->user, 0.4);
  EXPECT_DOUBLE_EQ(usage->system, 0.2);
}

TEST(CPUUsageTest, ACounterThatWrappedCountsItsTrueIncrease) {
  // user stands 6 below 2^32 and reads 5: an increase of 11.
  const auto usage = CPUUsage::between({4294967290u, 0, 0, 0}, {5, 0, 11, 0});
  ASSERT_TRUE(usage);
  EXPECT_DOUBLE_EQ(usage->user, 0.5);
  EXPECT_DOUBLE_EQ(usage->system, 0.0);
}

TEST(CPUUsageTest, NoTicksGiveNoUsage) { EXPECT_EQ(CPUUsage::between({1, 2, 3, 4}, {1, 2, 3, 4}), std::nullopt); }

TEST(CPUSamplerTest, FirstReadingGivesNothingTheSecondAUsage) {
  CPUSampler sampler;
  EXPECT_EQ(sampler.lastTicks(), std::nullopt);

  EXPECT_EQ(sampler.sample(CPUTicks{100, 100, 100, 100}), std::nullopt);
  EXPECT_EQ(sampler.lastTicks(), (CPUTicks{100, 100, 100, 100}));

  EXPECT_EQ(sampler.sample(CPUTicks{150, 125, 125, 100}), (CPUUsage{0.5, 0.25}));
  EXPECT_EQ(sampler.lastTicks(), (CPUTicks{150, 125, 125, 100}));

  // Identical readings: no usage, yet the ticks are this tick's.
  EXPECT_EQ(sampler.sample(CPUTicks{150, 125, 125, 100}), std::nullopt);
  EXPECT_EQ(sampler.lastTicks(), (CPUTicks{150, 125, 125, 100}));
}

TEST(CPUSamplerTest, AFailedReadKeepsThePreviousTicksForTheWholeGap) {
  CPUSampler sampler;
  sampler.sample(CPUTicks{0, 0, 0, 0});

  EXPECT_EQ(sampler.sample(std::nullopt), std::nullopt);
  EXPECT_EQ(sampler.lastTicks(), std::nullopt);

  // Measured against the last good reading.
  EXPECT_EQ(sampler.sample(CPUTicks{10, 10, 80, 0}), (CPUUsage{0.1, 0.1}));
}

}  // namespace
}  // namespace tw
