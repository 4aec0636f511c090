/*
 * Tables of inputs and expected results for niceNumber and niceMinutes, which round a value up to
 * a readable step. A value that is already a step stays as it is, and zero, negative and NaN
 * inputs give 0.
 */
#include <gtest/gtest.h>

#include <limits>

#include "ui/kit/NiceNumber.h"

namespace tw {
namespace {

TEST(NiceNumberTest, RoundsUpToOneTwoOrFiveTimesAPowerOfTen) {
  const struct {
    double value;
    double expected;
  } cases[] = {
      {1, 1},
      {1.01, 2},
      {2, 2},
      {2.5, 5},
      {5, 5},
      {7, 10},
      {10, 10},
      {11, 20},
      {0.3, 0.5},
      {0.05, 0.05},
      {0.051, 0.1},
      {1000, 1000},
      {1234, 2000},
      {4.2e9, 5e9},
      {0, 0},
      {-3, 0},
      {std::numeric_limits<double>::infinity(), 0},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(niceNumber(c.value), c.expected) << c.value;
}

// Past one day the 1, 2, 5 pattern applies to days of 1440 minutes: 3000 minutes is just over 2
// days, so it becomes 5 days, or 7200.
TEST(NiceNumberTest, DurationStepsReadAsMinutesHoursOrDays) {
  const struct {
    double minutes;
    double expected;
  } cases[] = {
      {0.3, 1},     {1, 1},       {3, 5},        {11, 15},   {16, 30},    {31, 60},
      {100, 120},   {121, 180},   {200, 360},    {361, 720}, {721, 1440}, {1440, 1440},
      {2000, 2880}, {3000, 7200}, {8000, 14400}, {0, 0},     {-5, 0},     {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(niceMinutes(c.minutes), c.expected) << c.minutes;
}

}  // namespace
}  // namespace tw
