#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "history/WallClockTrust.h"

namespace tw {
namespace {

using Verdict = WallClockTrust::Verdict;

constexpr double hour = 3600;
constexpr double day = 24 * hour;
constexpr double twoYears = 63072000;
const Date start = Date::fromSeconds(1'750'000'000);

// Readings of the wall and the continuous clock, history recorded through each trusted one as the
// recorder records; the wall clock can be stepped and the machine put to sleep.
class Readings {
 public:
  using Reading = WallClockTrust::Reading;

  Reading read() {
    const WallClockTrust::Reading reading = trust.check(wall, continuous, recordedThrough);
    // A doubted clock behind what was recorded records from the next minute on.
    if (reading.resumeFrom && recordedThrough > reading.resumeFrom) recordedThrough = reading.resumeFrom;
    if (reading.verdict == Verdict::trusted && (!recordedThrough || wall > *recordedThrough)) recordedThrough = wall;
    return reading;
  }
  // A reading every 5 s for `seconds`; the last one's answer.
  Reading runFor(double seconds) {
    Reading reading;
    for (double t = 5; t <= seconds + 1e-9; t += 5) {
      wall = wall + 5;
      continuous += 5;
      reading = read();
    }
    return reading;
  }
  // The clock set by `seconds` between two readings 5 s apart.
  Reading step(double seconds) {
    wall = wall + seconds + 5;
    continuous += 5;
    return read();
  }
  Reading sleep(double seconds) {
    wall = wall + seconds;
    continuous += seconds;
    return read();
  }

  WallClockTrust trust;
  Date wall = start;
  double continuous = 1000;
  std::optional<Date> recordedThrough;
};

TEST(WallClockTrust, AStepOfADayIsBelieved) {
  Readings r;
  r.read();
  r.runFor(hour);
  EXPECT_EQ(r.step(day - 5).verdict, Verdict::trusted);
  EXPECT_EQ(r.trust.memory(), ClockMemory{});
}

TEST(WallClockTrust, AFarStepAheadIsRecordedAgainstAfterTenMinutesAndBelievedAfterADay) {
  Readings r;
  r.read();
  r.runFor(hour);
  const Date from = r.wall + 5;  // where the clock was when it stepped
  const Date before = r.wall;
  EXPECT_EQ(r.step(2 * day).verdict, Verdict::ahead);
  EXPECT_EQ(r.trust.memory().doubtedAfter, from);
  // Meanwhile rows and reports go by the time the clock would be without the step.
  EXPECT_EQ(r.trust.dateFor(r.wall, r.continuous), before + 5);
  EXPECT_EQ(r.runFor(595).verdict, Verdict::ahead);
  EXPECT_EQ(r.runFor(5).verdict, Verdict::trusted);
  EXPECT_EQ(r.trust.dateFor(r.wall, r.continuous), r.wall);

  // Rows are aged against the believed time moved on by running time, never the doubted clock.
  EXPECT_EQ(r.runFor(day - 600 - 5).verdict, Verdict::trusted);
  EXPECT_EQ(r.trust.memory().agedAgainst(r.wall), from + (day - 5));
  r.runFor(5);
  EXPECT_EQ(r.trust.memory(), ClockMemory{});
  EXPECT_EQ(r.trust.memory().agedAgainst(r.wall), r.wall);
}

// A doubted clock set right to anywhere not behind what believed clocks recorded is recorded
// against at once, whatever steps came before: what the doubted clocks dated ahead of it goes, and
// recording goes on from there. Only a day of holding believes it for deleting.
TEST(WallClockTrust, ADoubtedClockSetRightIsRecordedAgainstAtOnce) {
  struct Case {
    const char* name;
    std::vector<double> steps;  // each held 11 minutes
  };
  const Case cases[] = {
      {"two years ahead", {twoYears, -twoYears}},
      {"two days, then two years ahead", {2 * day, twoYears, -twoYears - 2 * day}},
      {"two years ahead, set right only to two days ahead", {twoYears, 2 * day - twoYears}},
      {"two years ahead and back twice", {twoYears, -twoYears, twoYears, -twoYears}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Readings r;
    r.read();
    r.runFor(hour);
    const Date believed = r.wall + 5;
    WallClockTrust::Reading last;
    for (const double seconds : c.steps) {
      last = r.step(seconds);
      r.runFor(660);
    }
    EXPECT_EQ(last.verdict, Verdict::trusted);
    ASSERT_TRUE(last.resumeFrom);
    EXPECT_EQ(*last.resumeFrom, r.wall - 660);
    EXPECT_EQ(r.trust.memory().doubtedAfter, believed);
    EXPECT_LT(r.trust.memory().heldSeconds, 660 + 1);
  }
}

// A start is never believed by its date: more than a day from what was recorded, it is doubted,
// and a clock doubted before goes on holding only if it is read again within a day after where it
// was last seen.
TEST(WallClockTrust, AStartFindsStepsAgainstWhatWasRecorded) {
  const Date through = start;
  struct Case {
    const char* name;
    ClockMemory remembered;
    Date now;
    ClockMemory expected;
  };
  const ClockMemory doubted{.doubtedAfter = through, .heldSeconds = 300, .seenAt = through + twoYears};
  const Case cases[] = {
      {"a day after what was recorded", {}, through + day, {}},
      {"more than a day after", {}, through + day + 1, {.doubtedAfter = through, .seenAt = through + day + 1}},
      {"more than a day behind", {}, through - day - 1, {.doubtedAfter = through, .seenAt = through - day - 1}},
      {"a doubted clock going on",
       doubted,
       through + twoYears + hour,
       {.doubtedAfter = through, .heldSeconds = 300, .seenAt = through + twoYears + hour}},
      {"a doubted clock, restarted behind where it was",
       doubted,
       through + twoYears - hour,
       {.doubtedAfter = through, .seenAt = through + twoYears - hour}},
      {"a doubted clock, restarted two days on",
       doubted,
       through + twoYears + 2 * day,
       {.doubtedAfter = through, .seenAt = through + twoYears + 2 * day}},
      {"a doubted clock, restarted right",
       doubted,
       through + hour,
       {.doubtedAfter = through, .seenAt = through + hour}},
      {"a doubted clock never seen, restarted",
       {.doubtedAfter = through, .heldSeconds = 300},
       through + twoYears,
       {.doubtedAfter = through, .seenAt = through + twoYears}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WallClockTrust::atStart(c.remembered, c.now, through), c.expected);
  }
}

// The continuous clock counts time asleep: a sleep is no step, and a doubted clock goes on
// holding while the machine sleeps.
TEST(WallClockTrust, TimeAsleepIsTimeHeld) {
  Readings r;
  r.read();
  r.runFor(hour);
  EXPECT_EQ(r.sleep(7 * day).verdict, Verdict::trusted);
  EXPECT_EQ(r.trust.memory(), ClockMemory{});

  r.step(twoYears);
  r.runFor(hour);
  r.sleep(23 * hour - 5);
  EXPECT_TRUE(r.trust.memory().doubted());
  r.sleep(5);
  EXPECT_EQ(r.trust.memory(), ClockMemory{});
}

TEST(WallClockTrust, AClockFarBehindWhatWasRecordedWaitsUntilItHasPassedItOrHeldADay) {
  struct Case {
    const char* name;
    double behind;
    double held;
    Verdict verdict;
    bool believedBehind;
  };
  const Case cases[] = {
      {"a day behind is believed", day - 10, 60, Verdict::trusted, false},
      {"25 hours behind for an hour", 25 * hour, hour, Verdict::behind, false},
      {"25 hours behind until it has passed what was recorded", 25 * hour, 25 * hour, Verdict::trusted, false},
      {"two years behind for a day less five seconds", twoYears, day - 5, Verdict::behind, false},
      {"two years behind for a day", twoYears, day, Verdict::trusted, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Readings r;
    r.read();
    r.runFor(hour);
    const Date through = *r.recordedThrough;
    const Verdict found = r.step(-c.behind).verdict;
    EXPECT_EQ(found, c.behind > day ? Verdict::behind : Verdict::trusted);
    if (c.behind > day) {
      EXPECT_EQ(r.trust.memory().doubtedAfter, through);
      // Passing it takes a moment at most: a minute never opens twice.
      EXPECT_EQ(r.trust.memory().agedAgainst(r.wall), r.wall);
    }
    const WallClockTrust::Reading last = r.runFor(c.held);
    EXPECT_EQ(last.verdict, c.verdict);
    EXPECT_EQ(last.believedBehind, c.believedBehind);
  }
}

// What the file remembers goes on from where it was, also after a reboot has set the continuous
// clock back to zero: only time the program saw counts.
TEST(WallClockTrust, AdoptedHeldTimeGoesOnFromWhereItWas) {
  Readings r;
  r.continuous = 3;
  r.recordedThrough = start + 20 * hour;
  r.wall = start + 20 * hour + 600;
  r.trust.adopt({.doubtedAfter = start - twoYears, .heldSeconds = 20 * hour, .seenAt = start + 20 * hour});
  r.read();
  r.runFor(4 * hour - 5);
  EXPECT_TRUE(r.trust.memory().doubted());
  r.runFor(5);
  EXPECT_FALSE(r.trust.memory().doubted());
}

}  // namespace
}  // namespace tw
