/*
 * Checks when a load counts as high, judged by the mean of the samples in a sliding time window.
 * Samples go in with their time in seconds; highSince then gives the moment the high state began,
 * or nothing. Two levels matter: the mean must reach the threshold to start the state, and a lower
 * one, threshold minus hysteresis, to keep it.
 */
#include <gtest/gtest.h>

#include "sampling/SustainedLoad.h"

namespace tw {
namespace {

// For 8 cores and more the values grow in proportion: a quarter of the cores, 0.6 of them and a
// twentieth. The 4-core row lies above that scale, with 2 instead of 1 as its heavy threshold.
TEST(SustainedLoadTest, CPUThresholdsFollowTheCoreCount) {
  struct Case {
    double cores, heavy, veryHeavy, hysteresis;
  };
  const std::vector<Case> cases = {
      {8, 2, 4.8, 0.4}, {10, 2.5, 6, 0.5}, {12, 3, 7.2, 0.6}, {4, 2, 3, 0.3}, {24, 6, 14.4, 1.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cores);
    EXPECT_DOUBLE_EQ(SustainedLoad::heavyCPU(c.cores).threshold(), c.heavy);
    EXPECT_DOUBLE_EQ(SustainedLoad::veryHeavyCPU(c.cores).threshold(), c.veryHeavy);
    EXPECT_DOUBLE_EQ(SustainedLoad::heavyCPU(c.cores).hysteresis(), c.hysteresis);
    EXPECT_DOUBLE_EQ(SustainedLoad::veryHeavyCPU(c.cores).hysteresis(), c.hysteresis);
  }
}

TEST(SustainedLoadTest, HighFromTheMeanReachingTheThresholdUntilItFallsBelowTheHysteresis) {
  struct Step {
    double time, value;
    std::optional<double> highSince;
  };
  // Threshold 2 with hysteresis 0.4 over 30 seconds: the load stays high down to a mean of 1.6.
  const std::vector<Step> steps = {
      {0, 1.0, std::nullopt}, {10, 3.0, 10.0},  // mean 2
      {40, 1.7, 10.0},                          // alone in its window
      {50, 1.6, 10.0},        {60, 1.5, std::nullopt},  {70, 1.9, std::nullopt},
      {80, 2.7, 80.0},        {200, 0.5, std::nullopt},  // after a long pause the new sample is alone
  };
  SustainedLoad load = SustainedLoad::heavyCPU(8);
  EXPECT_EQ(load.mean(), std::nullopt);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.time);
    load.add(step.value, step.time);
    EXPECT_EQ(load.highSince(), step.highSince);
  }
  EXPECT_EQ(load.mean(), 0.5);
}

TEST(SustainedLoadTest, GPULoadHoldsDownToEightyPercent) {
  SustainedLoad load = SustainedLoad::heavyGPU();
  for (double t = 0; t < 30; t += 2) load.add(0.95, t);
  EXPECT_EQ(load.highSince(), 0.0);
  // By 60 s the 0.95 samples have left the window, so a mean of 0.85 alone keeps the state, still
  // dated from 0.
  for (double t = 30; t < 62; t += 2) load.add(0.85, t);
  EXPECT_EQ(load.highSince(), 0.0);
  load.add(0.79, 62);
  EXPECT_EQ(load.highSince(), 0.0);  // the window mean is still above 0.8
  for (double t = 64; t < 94; t += 2) load.add(0.79, t);
  EXPECT_EQ(load.highSince(), std::nullopt);
}

TEST(SustainedLoadTest, SamplesAtTheWindowsEdgeLeave) {
  SustainedLoad load(0.9, 0.1, 30);
  load.add(1.0, 0);
  load.add(0.0, 29.5);
  EXPECT_EQ(load.mean(), 0.5);
  // The sample from 0 s is now exactly 30 s old and no longer counts; at 29.5 s it still did.
  load.add(0.0, 30);
  EXPECT_EQ(load.mean(), 0.0);
}

}  // namespace
}  // namespace tw
