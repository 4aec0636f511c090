#include "sampling/CoreSampler.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

using Ticks = CoreSampler::Ticks;
using Loads = std::vector<std::optional<double>>;

// Every CPU on line.
Ticks online(std::initializer_list<CPUTicks> ticks) { return Ticks(ticks.begin(), ticks.end()); }

TEST(CoreSamplerTest, FirstReadingGivesNothingTheSecondLoads) {
  CoreSampler sampler;
  EXPECT_EQ(sampler.sample(online({{0, 0, 0, 0}, {0, 0, 0, 0}})), std::nullopt);

  // CPU 0: 30 user + 10 nice + 10 system busy of 100; CPU 1 idle.
  EXPECT_EQ(sampler.sample(online({{30, 10, 50, 10}, {0, 0, 100, 0}})), (Loads{0.5, 0.0}));

  // No tick counted: loads of 0, not nothing.
  EXPECT_EQ(sampler.sample(online({{30, 10, 50, 10}, {0, 0, 100, 0}})), (Loads{0.0, 0.0}));
}

TEST(CoreSamplerTest, AChangeOfTheCPUCountSkipsOneTick) {
  CoreSampler sampler;
  sampler.sample(online({{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}));

  // Another number of CPUs.
  EXPECT_EQ(sampler.sample(online({{10, 0, 10, 0}, {0, 0, 20, 0}})), std::nullopt);

  EXPECT_EQ(sampler.sample(online({{20, 0, 20, 0}, {20, 0, 20, 0}})), (Loads{0.5, 1.0}));
}

TEST(CoreSamplerTest, FailedReadsKeepThePreviousReading) {
  CoreSampler sampler;
  sampler.sample(online({{0, 0, 0, 0}}));
  EXPECT_EQ(sampler.sample(std::nullopt), std::nullopt);
  EXPECT_EQ(sampler.sample(online({{25, 0, 75, 0}})), (Loads{0.25}));

  // An empty reading is no reading of loads either.
  EXPECT_EQ(sampler.sample(Ticks{}), std::nullopt);
  EXPECT_EQ(sampler.sample(Ticks{}), std::nullopt);
}

TEST(CoreSamplerTest, LoadsWrapAndCoverTheCPUsOfBothLists) {
  // user stands 6 below 2^32 and reads 5: 11 busy ticks of 22.
  EXPECT_EQ(
      CoreSampler::loads(Ticks{CPUTicks{4294967290u, 0, 0, 0}, CPUTicks{0, 0, 0, 0}}, Ticks{CPUTicks{5, 0, 11, 0}}),
      (Loads{0.5}));
}

TEST(CoreSamplerTest, AnOfflineCPUKeepsItsPlaceWithoutALoad) {
  CoreSampler sampler;
  const CPUTicks zero{0, 0, 0, 0};
  sampler.sample(Ticks{zero, zero, zero, zero});
  // CPU 1 goes off line: the others keep their places.
  EXPECT_EQ(sampler.sample(Ticks{CPUTicks{10, 0, 10, 0}, std::nullopt, CPUTicks{5, 0, 15, 0}, CPUTicks{20, 0, 0, 0}}),
            (Loads{0.5, std::nullopt, 0.25, 1.0}));
  // Back on line: no load until it has two readings.
  EXPECT_EQ(sampler.sample(
                Ticks{CPUTicks{20, 0, 20, 0}, CPUTicks{7, 0, 7, 0}, CPUTicks{5, 0, 35, 0}, CPUTicks{20, 0, 20, 0}}),
            (Loads{0.5, std::nullopt, 0.0, 0.0}));
}

}  // namespace
}  // namespace tw
