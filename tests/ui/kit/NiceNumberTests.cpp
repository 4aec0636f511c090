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

}  // namespace
}  // namespace tw
