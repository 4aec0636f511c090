#include "sampling/CoreSampler.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

using Ticks = std::vector<CPUTicks>;

TEST(CoreSamplerTest, FirstReadingGivesNothingTheSecondLoads) {
  CoreSampler sampler;
  EXPECT_EQ(sampler.sample(Ticks{{0, 0, 0, 0}, {0, 0, 0, 0}}), std::nullopt);

  // CPU 0: 30 user + 10 nice + 10 system busy of 100; CPU 1 idle.
  EXPECT_EQ(sampler.sample(Ticks{{30, 10, 50, 10}, {0, 0, 100, 0}}), (std::vector<double>{0.5, 0.0}));

  // No tick counted: loads of 0, not nothing.
  EXPECT_EQ(sampler.sample(Ticks{{30, 10, 50, 10}, {0, 0, 100, 0}}), (std::vector<double>{0.0, 0.0}));
}

TEST(CoreSamplerTest, AChangeOfTheCPUCountSkipsOneTick) {
  CoreSampler sampler;
  sampler.sample(Ticks{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}});

  // A CPU goes off line.
  EXPECT_EQ(sampler.sample(Ticks{{10, 0, 10, 0}, {0, 0, 20, 0}}), std::nullopt);

  EXPECT_EQ(sampler.sample(Ticks{{20, 0, 20, 0}, {20, 0, 20, 0}}), (std::vector<double>{0.5, 1.0}));
}

TEST(CoreSamplerTest, FailedReadsKeepThePreviousReading) {
  CoreSampler sampler;
  sampler.sample(Ticks{{0, 0, 0, 0}});
  EXPECT_EQ(sampler.sample(std::nullopt), std::nullopt);
  EXPECT_EQ(sampler.sample(Ticks{{25, 0, 75, 0}}), (std::vector<double>{0.25}));

  // An empty reading is no reading of loads either.
  EXPECT_EQ(sampler.sample(Ticks{}), std::nullopt);
  EXPECT_EQ(sampler.sample(Ticks{}), std::nullopt);
}

TEST(CoreSamplerTest, LoadsWrapAndCoverTheCPUsOfBothLists) {
  // user stands 6 below 2^32 and reads 5: 11 busy ticks of 22.
  EXPECT_EQ(CoreSampler::loads({{4294967290u, 0, 0, 0}, {0, 0, 0, 0}}, {{5, 0, 11, 0}}), (std::vector<double>{0.5}));
}

}  // namespace
}  // namespace tw
