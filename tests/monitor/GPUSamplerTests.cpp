/*
 * Checks the GPU sampler's arithmetic on fixed numbers: percentages become fractions, one device
 * is picked as the busiest, and per-process GPU times become shares of an interval. Two tests walk
 * a table of cases and trace each row's text, so a failure names its row. The device test runs a
 * sampler over a fake source, first with no devices and then with four.
 */
#include <gtest/gtest.h>

#include "monitor/GPUSampler.h"
#include "platform/fake/FakeGPUSource.h"

namespace tw {
namespace {

TEST(GPUSamplerTest, StatisticsBecomeClampedFractions) {
  struct Case {
    const char* what;
    GPUStatistics statistics;
    std::optional<GPUUsage> usage;
  };
  // Percentages are divided by 100 and held between 0 and 1, so 135 gives 1.0 and -3 gives 0.0,
  // while the memory figure passes through unchanged. Utilisation is required: without it the
  // result is nullopt even when the other figures are there.
  const std::vector<Case> cases = {
      {"every figure", {40.0, 30.0, 20.0, 4096}, GPUUsage{0.4, 0.3, 0.2, 4096}},
      {"above 100",
       {135.0, std::nullopt, std::nullopt, std::nullopt},
       GPUUsage{1.0, std::nullopt, std::nullopt, std::nullopt}},
      {"below 0", {-3.0, 250.0, -1.0, std::nullopt}, GPUUsage{0.0, 1.0, 0.0, std::nullopt}},
      {"no utilisation", {std::nullopt, 30.0, 20.0, 4096}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(GPUSampler::usage(c.statistics), c.usage);
  }
}

TEST(GPUSamplerTest, TheBusiestDeviceIsTheFirstOfTheLargest) {
  FakeGPUSource source;
  GPUSampler sampler(source);
  EXPECT_TRUE(sampler.sample().empty());
  EXPECT_EQ(GPUSampler::busiest(sampler.sample()), std::nullopt);

  source.deviceStatistics = {{40.0, std::nullopt, std::nullopt, 1},
                             {std::nullopt, std::nullopt, std::nullopt, 2},
                             {40.0, std::nullopt, std::nullopt, 3},
                             {10.0, std::nullopt, std::nullopt, 4}};
  const std::vector<GPUUsage> devices = sampler.sample();
  ASSERT_EQ(devices.size(), 3u);  // the device without a utilisation is left out
  // The first and third devices tie at 0.4. Their memory figures, 1 and 3, serve only to tell
  // which one was picked.
  EXPECT_EQ(GPUSampler::busiest(devices)->inUseMemory, 1u);
}

TEST(GPUSamplerTest, SharesOfTheInterval) {
  struct Case {
    const char* what;
    ClientGPUTimes previous, current;
    double elapsed;
    GPUShares shares;
  };
  // Times count nanoseconds and the interval seconds: 500,000,000 more over 2 s is 0.5 / 2 = 0.25,
  // and 3 s of work in 2 s would be 1.5, so it is cut to 1.0. A process without a share is missing
  // from the result, not listed with 0.
  const std::vector<Case> cases = {
      {"a quarter", {{5, 100}}, {{5, 500'000'100}}, 2, {{5, 0.25}}},
      {"capped at the whole GPU", {{5, 0}}, {{5, 3'000'000'000}}, 2, {{5, 1.0}}},
      {"new, gone and unchanged processes get nothing", {{5, 100}, {6, 100}}, {{5, 100}, {7, 900}}, 1, {}},
      {"a time that went down gets nothing", {{5, 900}}, {{5, 100}}, 1, {}},
      {"no time passed", {{5, 100}}, {{5, 200}}, 0, {}},
      {"time ran backwards", {{5, 100}}, {{5, 200}}, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(GPUSampler::shares(c.previous, c.current, c.elapsed), c.shares);
  }
}

}  // namespace
}  // namespace tw
