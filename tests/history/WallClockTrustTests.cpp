#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "history/WallClockTrust.h"

namespace tw {
namespace {

constexpr double hour = 3600;
constexpr double day = 24 * hour;
const Date start = Date::fromSeconds(1'750'000'000);

// The wall clock is stepped by `step` after an hour of readings every 5 s; readings go on for
// `after` seconds of uptime. History is recorded through `recordedAhead` seconds past the start
// hour, when any.
struct TrustCase {
  const char* name;
  double initialOffset;  // the wall clock's error during the first hour
  double step;
  std::optional<double> recordedAhead;
  double after;
  bool trustedAtStep;
  bool trustedAtEnd;
  bool agedAgainstAtEnd;  // rows are still aged against the time before the step
};

void PrintTo(const TrustCase& c, std::ostream* os) { *os << c.name; }

class WallClockTrustTest : public ::testing::TestWithParam<TrustCase> {};

TEST_P(WallClockTrustTest, StepsAreTrustedOrHeldBack) {
  const TrustCase& c = GetParam();
  WallClockTrust trust;
  const std::optional<Date> recorded = c.recordedAhead ? std::optional(start + hour + *c.recordedAhead) : std::nullopt;
  double uptime = 1000;
  double wall = start.secondsSince1970 + c.initialOffset;
  for (double t = 0; t < hour; t += 5) ASSERT_TRUE(trust.check(Date::fromSeconds(wall + t), uptime + t, recorded));
  uptime += hour;
  wall += hour + c.step;
  EXPECT_EQ(trust.check(Date::fromSeconds(wall), uptime, recorded), c.trustedAtStep);
  bool trusted = c.trustedAtStep;
  for (double t = 5; t <= c.after; t += 5) trusted = trust.check(Date::fromSeconds(wall + t), uptime + t, recorded);
  EXPECT_EQ(trusted, c.trustedAtEnd);
  EXPECT_EQ(trust.agedAgainst().has_value(), c.agedAgainstAtEnd);
  if (c.agedAgainstAtEnd) {
    EXPECT_EQ(trust.agedAgainst(), start + c.initialOffset + hour);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WallClockTrustTest,
    ::testing::Values(
        TrustCase{"a day ahead is believed", 0, day, 0, 60, true, true, false},
        TrustCase{"two days ahead for nine minutes is not", 0, 2 * day, 0, 540, false, false, false},
        // Held ten minutes it is recorded against, but rows are not aged against it for a day.
        TrustCase{"two days ahead held ten minutes", 0, 2 * day, 0, 600, false, true, true},
        TrustCase{"two days ahead held a day less five seconds", 0, 2 * day, 0, day - 5, false, true, true},
        TrustCase{"two days ahead held a day", 0, 2 * day, 0, day, false, true, false},
        // A clock two days behind what was recorded, set right: a correction.
        TrustCase{"two days behind set right", -2 * day, 2 * day, 0, 0, true, true, false},
        TrustCase{"two days behind set a day past what was recorded", -2 * day, 3 * day, 0, 0, true, true, false},
        TrustCase{"two days behind set three days ahead", -2 * day, 4 * day, 0, 0, false, false, false},
        // Nothing recorded to correct to: a jump like any other.
        TrustCase{"two days behind set right with nothing recorded", -2 * day, 2 * day, std::nullopt, 0, false, false,
                  false}),
    [](const ::testing::TestParamInfo<TrustCase>& info) {
      std::string name = info.param.name;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST(WallClockTrust, AClockSetBackToWhereItSteppedFromIsNoLongerHeld) {
  WallClockTrust trust;
  double uptime = 1000;
  ASSERT_TRUE(trust.check(start, uptime, std::nullopt));
  for (double t = 5; t <= 605; t += 5) trust.check(start + 2 * day + t, uptime + t, std::nullopt);
  ASSERT_EQ(trust.agedAgainst(), start + 5);  // where uptime said the clock was when it stepped
  EXPECT_TRUE(trust.check(start + 610, uptime + 610, std::nullopt));
  EXPECT_EQ(trust.agedAgainst(), std::nullopt);
}

TEST(WallClockTrust, AStepStillHeldStaysHeldAcrossASleep) {
  WallClockTrust trust;
  ASSERT_TRUE(trust.check(start, 1000, std::nullopt));
  for (double t = 5; t <= 605; t += 5) trust.check(start + 2 * day + t, 1000 + t, std::nullopt);
  trust.forget();
  EXPECT_TRUE(trust.check(start + 3 * day, 1700, std::nullopt));
  EXPECT_EQ(trust.agedAgainst(), start + 5);
}

}  // namespace
}  // namespace tw
