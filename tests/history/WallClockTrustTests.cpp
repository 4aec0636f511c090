#include <gtest/gtest.h>

#include <optional>
#include <string>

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
    // Set right, recording goes on from where the clock had stepped from.
    if (reading.setRightTo && recordedThrough > reading.setRightTo) recordedThrough = reading.setRightTo;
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

TEST(WallClockTrust, AFarStepAheadIsRecordedAgainstAfterTenMinutesAndDeletedAgainstAfterADay) {
  Readings r;
  r.read();
  r.runFor(hour);
  const Date from = r.wall + 5;  // where the clock was when it stepped
  const Date before = r.wall;
  EXPECT_EQ(r.step(2 * day).verdict, Verdict::ahead);
  EXPECT_EQ(r.trust.memory().steppedFrom, from);
  EXPECT_EQ(r.trust.memory().steppedBy, 2 * day);
  // Meanwhile rows and reports go by the time the clock would be without the step.
  EXPECT_EQ(r.trust.dateFor(r.wall, r.continuous), before + 5);
  EXPECT_EQ(r.runFor(595).verdict, Verdict::ahead);
  EXPECT_EQ(r.runFor(5).verdict, Verdict::trusted);
  EXPECT_EQ(r.trust.dateFor(r.wall, r.continuous), r.wall);

  EXPECT_EQ(r.runFor(day - 600 - 5).verdict, Verdict::trusted);
  EXPECT_EQ(r.trust.memory().agedAgainst(), from);
  r.runFor(5);
  EXPECT_EQ(r.trust.memory().agedAgainst(), std::nullopt);
  // Still remembered: the clock may yet be set right.
  EXPECT_EQ(r.trust.memory().steppedFrom, from);
}

// A wrong clock set right is believed at once, however long it held and however far it moved the
// recorded-through time: recording goes on from where it stepped from.
TEST(WallClockTrust, AClockSetBackToWhereItSteppedFromIsSetRight) {
  for (const double held : {10.0, 660.0, 23 * hour, 25 * hour}) {
    SCOPED_TRACE(held);
    Readings r;
    r.read();
    r.runFor(hour);
    const Date from = r.wall + 5;
    r.step(twoYears);
    r.runFor(held);
    const WallClockTrust::Reading back = r.step(-twoYears);
    EXPECT_EQ(back.verdict, Verdict::trusted);
    EXPECT_EQ(back.setRightTo, from);
    EXPECT_EQ(r.trust.memory(), ClockMemory{});
  }
}

TEST(WallClockTrust, ASecondStepAheadKeepsWhereTheFirstCameFromUntilItHasHeldADay) {
  Readings r;
  r.read();
  r.runFor(hour);
  const Date from = r.wall + 5;
  r.step(twoYears);
  r.runFor(hour);
  r.step(2 * day);
  EXPECT_EQ(r.trust.memory().steppedFrom, from);
  EXPECT_EQ(r.trust.memory().steppedBy, twoYears + 2 * day);
  EXPECT_EQ(r.trust.memory().heldSeconds, 0);
  r.runFor(day);
  // Believed; a later step is a new one.
  const Date later = r.wall + 5;
  r.step(2 * day);
  EXPECT_EQ(r.trust.memory().steppedFrom, later);
  EXPECT_EQ(r.trust.memory().steppedBy, 2 * day);
}

// A start long after what was recorded may be a clock found far ahead and is held back; a wrong
// clock on top of it, set right, is believed at once, and the start's step holds again with the
// time it had held.
TEST(WallClockTrust, AClockSetRightFromItsLatestStepAloneHoldsWhatWasRememberedBeforeIt) {
  Readings r;
  r.recordedThrough = start - 32 * hour;
  r.read();
  const ClockMemory found{.steppedFrom = start - 32 * hour, .steppedBy = 32 * hour};
  ASSERT_EQ(r.trust.memory(), found);
  r.runFor(hour);
  const Date from = r.wall + 5;
  EXPECT_EQ(r.step(twoYears).verdict, Verdict::ahead);
  EXPECT_EQ(r.trust.memory(), (ClockMemory{.steppedFrom = found.steppedFrom,
                                           .steppedBy = 32 * hour + twoYears,
                                           .latestFrom = from,
                                           .latestBy = twoYears,
                                           .heldBeforeLatest = hour}));
  r.runFor(30 * 60);

  const WallClockTrust::Reading back = r.step(-twoYears);
  EXPECT_EQ(back.verdict, Verdict::trusted);
  EXPECT_EQ(back.setRightTo, from);
  ClockMemory holding = found;
  holding.heldSeconds = hour;
  EXPECT_EQ(r.trust.memory(), holding);
  r.runFor(day - hour - 5);
  EXPECT_TRUE(r.trust.memory().agedAgainst());
  r.runFor(5);
  EXPECT_FALSE(r.trust.memory().agedAgainst());
}

// A start long after, the clock still two years ahead: the time between may have passed while the
// program did not run. Set right from the two years alone, the clock is believed at once, and the
// start's step is held back alone.
TEST(WallClockTrust, AStartLongAfterAStepMayBeTimeThatPassed) {
  Readings r;
  r.read();
  r.runFor(hour);
  const Date from = r.wall + 5;
  r.step(twoYears);
  r.runFor(hour);
  const ClockMemory stepped = r.trust.memory();

  WallClockTrust started;
  started.adopt(stepped);
  const Date through = *r.recordedThrough;
  const Date startAt = through + 2 * day;
  started.check(startAt, 10, through);
  EXPECT_EQ(started.memory().latestFrom, through);
  EXPECT_EQ(started.memory().latestBy, 2 * day);
  EXPECT_TRUE(started.memory().latestAtStart);

  started.check(startAt + 300, 310, through);
  const WallClockTrust::Reading back = started.check(startAt + 305 - twoYears, 315, through);
  EXPECT_EQ(back.verdict, Verdict::trusted);
  EXPECT_EQ(back.setRightTo, from);
  EXPECT_EQ(started.memory(),
            (ClockMemory{.steppedFrom = through - twoYears, .steppedBy = 2 * day, .heldSeconds = 300}));
}

// The continuous clock counts time asleep: a sleep is no step, and a step held back goes on
// holding while the machine sleeps.
TEST(WallClockTrust, TimeAsleepIsTimeHeld) {
  Readings r;
  r.read();
  r.runFor(hour);
  EXPECT_EQ(r.sleep(7 * day).verdict, Verdict::trusted);
  EXPECT_EQ(r.trust.memory(), ClockMemory{});

  r.step(twoYears);
  r.runFor(hour);
  r.sleep(23 * hour);
  EXPECT_EQ(r.trust.memory().heldSeconds, day);
  EXPECT_EQ(r.trust.memory().agedAgainst(), std::nullopt);
}

TEST(WallClockTrust, AClockFarBehindWhatWasRecordedWaitsUntilItHasPassedItOrHeldADay) {
  struct Case {
    const char* name;
    double behind;
    double held;
    Verdict verdict;
  };
  const Case cases[] = {
      {"a day behind is believed", day - 10, 60, Verdict::trusted},
      {"25 hours behind for an hour", 25 * hour, hour, Verdict::behind},
      {"25 hours behind until it has passed what was recorded", 25 * hour, 25 * hour, Verdict::trusted},
      {"two years behind for a day less five seconds", twoYears, day - 5, Verdict::behind},
      {"two years behind for a day", twoYears, day, Verdict::trusted},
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
      EXPECT_EQ(r.trust.memory().behindThrough, through);
    }
    EXPECT_EQ(r.runFor(c.held).verdict, c.verdict);
    if (c.verdict == Verdict::trusted) {
      EXPECT_EQ(r.trust.memory(), ClockMemory{});
    }
  }
}

// A start has no earlier reading: it finds steps against what was recorded, and takes over what the
// file remembered.
TEST(WallClockTrust, AStartFindsStepsAgainstWhatWasRecorded) {
  const Date through = start;
  struct Case {
    const char* name;
    ClockMemory remembered;
    Date now;
    ClockMemory expected;
  };
  const ClockMemory heldBack{.steppedFrom = through, .steppedBy = twoYears, .heldSeconds = 300};
  const ClockMemory gapFound{.steppedFrom = through, .steppedBy = 32 * hour, .heldSeconds = 300};
  const ClockMemory onGap{.steppedFrom = through,
                          .steppedBy = 32 * hour + twoYears,
                          .latestFrom = through + 32 * hour + 300,
                          .latestBy = twoYears,
                          .heldBeforeLatest = 300,
                          .latestAtStart = true};
  const Case cases[] = {
      {"a day after what was recorded", {}, through + day, {}},
      {"more than a day after", {}, through + day + 1, {.steppedFrom = through, .steppedBy = day + 1}},
      {"a step still held back, restarted ahead", heldBack, through + twoYears, heldBack},
      {"a step held back, restarted set right", heldBack, through + hour, {}},
      {"a believed step, restarted set right",
       {.steppedFrom = through, .steppedBy = twoYears, .heldSeconds = 2 * day},
       through + 3 * day,
       {}},
      {"more than a day behind", {}, through - day - 1, {.behindThrough = through}},
      {"behind and held, restarted",
       {.behindThrough = through, .heldSeconds = 20 * hour},
       through - twoYears,
       {.behindThrough = through, .heldSeconds = 20 * hour}},
      {"behind, restarted past it", {.behindThrough = through, .heldSeconds = 20 * hour}, through, {}},
      // A start more than a day past where a clock held back was is a step on it.
      {"a step held back, restarted more than a day past its clock", gapFound, through + 32 * hour + 300 + twoYears,
       onGap},
      {"a step on a step held back, restarted ahead", onGap, through + 32 * hour + 600 + twoYears, onGap},
      {"a step on a step held back, restarted set right from it", onGap, through + 32 * hour + 600, gapFound},
      {"a step on a step held back, restarted set right from both", onGap, through + hour, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WallClockTrust::atStart(c.remembered, c.now, through), c.expected);
  }
  // What was recorded under a wrong clock does not make a clock set right behind.
  EXPECT_EQ(WallClockTrust::atStart(heldBack, through + hour, through + twoYears), ClockMemory{});
}

// What the file remembers goes on from where it was, also after a reboot has set the continuous
// clock back to zero: only time the program saw counts.
TEST(WallClockTrust, AdoptedHeldTimeGoesOnFromWhereItWas) {
  Readings r;
  r.continuous = 3;
  r.recordedThrough = start + 20 * hour;
  r.wall = start + 20 * hour;
  r.trust.adopt({.steppedFrom = start - twoYears, .steppedBy = twoYears, .heldSeconds = 20 * hour});
  r.read();
  r.runFor(4 * hour - 5);
  EXPECT_TRUE(r.trust.memory().agedAgainst());
  r.runFor(5);
  EXPECT_FALSE(r.trust.memory().agedAgainst());
}

}  // namespace
}  // namespace tw
