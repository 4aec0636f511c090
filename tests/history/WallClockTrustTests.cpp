#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "history/clock/ClockStepWatch.h"
#include "history/clock/WallClockTrust.h"

namespace tw {
namespace {

using Verdict = WallClockTrust::Verdict;
constexpr double minute = 60;
constexpr double hour = 3600;
constexpr double day = 24 * hour;
constexpr double year = 365 * day;
const Date t0 = Date::fromSeconds(1'797'328'800);  // 2026-12-15 10:00 UTC
constexpr std::uint64_t boot = 7;

// The last reading was believed, at t0, in boot 7 with the continuous clock and the uptime at 1000 s;
// the clock has kept its offset since t0 − 3 h.
const ClockMemory believedAtT0{.readAt = t0,
                               .believedAt = t0,
                               .floorAt = t0,
                               .furthestAt = t0,
                               .continuousAt = 1000,
                               .boot = boot,
                               .uptimeAt = 1000,
                               .stretchFrom = t0 - 3 * hour,
                               .believed = true};

// The same where the system said the time at t0: the floor is exact.
const ClockMemory toldAtT0 = [] {
  ClockMemory told = believedAtT0;
  told.exact = true;
  return told;
}();

// A reading `passed` seconds of the continuous clock after t0 in the same boot, the wall clock
// `off` seconds off the real time.
ClockReading later(double passed, double off = 0) { return {t0 + passed + off, 1000 + passed, boot, false}; }
// The same, of which the machine slept `asleep` seconds.
ClockReading slept(double passed, double asleep, double off = 0) {
  return {t0 + passed + off, 1000 + passed, boot, false, 1000 + passed - asleep};
}
// A start in a new boot `gap` seconds after t0, running `uptime` seconds, its clock `off`.
ClockReading started(double gap, double off = 0, double uptime = 30, std::uint64_t in = boot + 1) {
  return {t0 + gap + uptime + off, uptime, in, false};
}

struct Step {
  ClockReading reading;
  Verdict verdict;
};

struct Case {
  const char* name;
  std::optional<ClockMemory> memory;
  std::vector<Step> steps;
  // The believed time after the last step, as an offset from t0; absent when not checked.
  std::optional<double> believed{};
};

// Plays the readings one after another, each judged against the memory the one before left.
ClockMemory play(const Case& c) {
  std::optional<ClockMemory> memory = c.memory;
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    SCOPED_TRACE("reading " + std::to_string(i + 1));
    const WallClockTrust::Judgement judgement = WallClockTrust::judge(memory, c.steps[i].reading);
    EXPECT_EQ(judgement.verdict, c.steps[i].verdict);
    EXPECT_LE(judgement.memory.believedAt, judgement.memory.furthestAt);
    memory = judgement.memory;
  }
  return *memory;
}

void playAll(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ClockMemory memory = play(c);
    if (c.believed) {
      EXPECT_EQ(memory.believedAt, t0 + *c.believed);
    }
  }
}

TEST(WallClockTrust, TheRunningClockIsTheAnchor) {
  playAll({
      {"time passing", believedAtT0, {{later(hour), Verdict::believed}}, hour},
      {"a night asleep: the continuous clock counts it",
       believedAtT0,
       {{later(26 * hour), Verdict::believed}},
       26 * hour},
      {"set by less than a day", believedAtT0, {{later(hour, -20 * hour), Verdict::believed}}, hour},
      {"two steps of less than a day add up",
       believedAtT0,
       {{later(hour, 20 * hour), Verdict::believed}, {later(2 * hour, 40 * hour), Verdict::doubted}},
       2 * hour},
      {"two years ahead is not time passing", believedAtT0, {{later(hour, 2 * year), Verdict::doubted}}, hour},
      {"set right, it is believed at once",
       believedAtT0,
       {{later(hour, 2 * year), Verdict::doubted}, {later(2 * hour), Verdict::believed}},
       2 * hour},
      {"set more than a day back while running, it is doubted and records",
       believedAtT0,
       {{later(hour, -25 * hour), Verdict::doubted}},
       hour},
      {"a clock behind that keeps its offset a day of running is believed",
       believedAtT0,
       {{later(hour, -year), Verdict::doubted},
        {later(24 * hour, -year), Verdict::doubted},
        {later(25 * hour + 1, -year), Verdict::believed}},
       25 * hour + 1 - year},
      {"a clock ahead takes two days of running",
       believedAtT0,
       {{later(hour, 2 * day), Verdict::doubted},
        {later(26 * hour, 2 * day), Verdict::doubted},
        {later(49 * hour + 1, 2 * day), Verdict::believed}},
       49 * hour + 1 + 2 * day},
      {"asleep, a clock holds nothing: a year ahead over two nights",
       believedAtT0,
       {{later(hour, year), Verdict::doubted},
        {slept(50 * hour, 49 * hour, year), Verdict::doubted},
        {slept(50 * hour + 10 * minute, 49 * hour, year), Verdict::doubted}},
       50 * hour + 10 * minute},
      {"a year behind, asleep a night, is believed after a day of running",
       believedAtT0,
       {{later(hour, -year), Verdict::doubted},
        {slept(26 * hour, 25 * hour, -year), Verdict::doubted},
        {slept(49 * hour, 25 * hour, -year), Verdict::doubted},
        {slept(50 * hour + 1, 25 * hour, -year), Verdict::believed}},
       50 * hour + 1 - year},
  });
}

TEST(WallClockTrust, AStartAfterAGapGoesOnOrDoubtsUntilItHasHeld) {
  playAll({
      {"the next morning", believedAtT0, {{started(22 * hour), Verdict::believed}}, 22 * hour + 30},
      {"after five weeks away", believedAtT0, {{started(35 * day), Verdict::believed}}, 35 * day + 30},
      {"after a year away: doubted, and believed once it has held two days across starts that go on",
       believedAtT0,
       {{started(year), Verdict::doubted},
        {{t0 + year + 20 * hour, 20 * hour, boot + 1, false}, Verdict::doubted},
        {started(year + day, 0, 10, boot + 2), Verdict::doubted},
        {{t0 + year + day + 28 * hour + 10, 28 * hour + 10, boot + 2, false}, Verdict::doubted},
        {{t0 + year + day + 29 * hour + 10, 29 * hour + 10, boot + 2, false}, Verdict::believed}},
       year + day + 29 * hour + 10},
      {"behind a floor the system's word set, a year back is behind, whatever it holds",
       toldAtT0,
       {{started(2 * hour, -year), Verdict::behind},
        {{t0 + 2 * hour - year + 50 * hour, 50 * hour + 30, boot + 1, false}, Verdict::behind}}},
      {"and so is a clock from 2000", toldAtT0, {{started(hour, Date::fromSeconds(946684800) - t0), Verdict::behind}}},
      {"behind, set right, it comes back",
       toldAtT0,
       {{started(2 * hour, -year), Verdict::behind}, {{t0 + 3 * hour, hour + 30, boot + 1, false}, Verdict::doubted}}},
      {"without the system's word, a year back is doubted and records",
       believedAtT0,
       {{started(2 * hour, -year), Verdict::doubted}}},
      {"a start less than a day behind the last reading is doubted, and a step does not make it believed",
       believedAtT0,
       {{started(minute, -3 * hour), Verdict::doubted},
        {{t0 + 3 * minute - 3 * hour - 2 * minute + 30, 2 * minute + 30, boot + 1, false}, Verdict::doubted}}},
      {"two years ahead is doubted for two days of running",
       believedAtT0,
       {{started(2 * hour, 2 * year), Verdict::doubted},
        {{t0 + 2 * hour + 2 * year + 30 * hour, 30 * hour + 30, boot + 1, false}, Verdict::doubted}},
       30 * hour},
      {"two days ahead after a night off cannot be told from two days and a night away",
       believedAtT0,
       {{started(12 * hour, 2 * day), Verdict::believed}},
       60 * hour + 30},
      {"set right after it, the clock is doubted but not behind: the floor took no gap",
       believedAtT0,
       {{started(12 * hour, 2 * day), Verdict::believed}, {started(13 * hour, 0, 30, boot + 2), Verdict::doubted}},
       60 * hour + 30},
      {"the believed time never runs beyond the furthest clock read",
       ClockMemory{.readAt = t0,
                   .believedAt = t0 + 2 * day,
                   .floorAt = t0,
                   .furthestAt = t0 + 2 * day,
                   .boot = boot,
                   .stretchFrom = t0},
       {{started(21 * hour), Verdict::doubted}, {started(2 * day, 0, 30, boot + 2), Verdict::believed}},
       2 * day + 30},
  });
}

// Only the system's word is exact: an empty history's first reading is believed, but a clock set a
// year back from it is doubted, never behind, and records.
TEST(WallClockTrust, AnEmptyHistoryBelievesItsFirstReadingAndTheSystemsWordSetsEverything) {
  const WallClockTrust::Judgement first = WallClockTrust::judge(std::nullopt, later(0, year));
  EXPECT_EQ(first.verdict, Verdict::believed);
  EXPECT_EQ(first.memory.believedAt, t0 + year);
  EXPECT_EQ(WallClockTrust::judge(first.memory, later(hour)).verdict, Verdict::doubted);

  ClockReading synchronized = started(hour, -year);
  synchronized.synchronized = true;
  const WallClockTrust::Judgement told = WallClockTrust::judge(believedAtT0, synchronized);
  EXPECT_EQ(told.verdict, Verdict::believed);
  EXPECT_EQ(told.memory.believedAt, synchronized.wall);
  EXPECT_EQ(told.memory.floorAt, synchronized.wall);
  EXPECT_EQ(told.agedAgainst(), synchronized.wall);
}

// Minute detail folds, and rows kept aside come back, against what the clock and the believed time have
// both passed; the year ages against the floor; none later than the clock.
TEST(WallClockTrust, RowsAreFoldedAgainstTheBelievedTimeAndAgedAgainstTheFloor) {
  EXPECT_EQ(WallClockTrust::judge(believedAtT0, later(hour, 2 * year)).passed(), t0 + hour);
  EXPECT_EQ(WallClockTrust::judge(believedAtT0, later(hour, -5 * hour)).passed(), t0 - 4 * hour);
  const WallClockTrust::Judgement ahead = WallClockTrust::judge(believedAtT0, started(10 * day));
  EXPECT_EQ(ahead.passed(), t0 + 10 * day + 30);
  EXPECT_EQ(ahead.agedAgainst(), t0);
}

// The hour's rule is for a clock believed before and after it was seen set back while running, by more
// than a minute and at most a day; what it recorded itself lies from its stretch to its last reading.
TEST(WallClockTrust, TheHoursRuleIsForABelievedClockSetBackWhileRunning) {
  ClockMemory doubted = believedAtT0;
  doubted.believed = false;
  const struct {
    const char* name;
    ClockMemory memory;
    ClockReading reading;
    bool setBack;
  } cases[] = {
      {"stepped back five hours", believedAtT0, later(hour, -5 * hour), true},
      {"asleep a night, then stepped back two minutes", believedAtT0, later(10 * hour, -2 * minute), true},
      {"time passing, a slew of seconds", believedAtT0, later(hour, -30), false},
      {"stepped ahead", believedAtT0, later(hour, 5 * hour), false},
      {"a start behind the last reading", believedAtT0, started(hour, -5 * hour), false},
      {"doubted before it was set back", doubted, later(hour, -5 * hour), false},
      {"set back more than a day", believedAtT0, later(hour, -25 * hour), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const WallClockTrust::Judgement judgement = WallClockTrust::judge(c.memory, c.reading);
    EXPECT_EQ(judgement.setBack, c.setBack);
    if (c.setBack) {
      EXPECT_EQ(judgement.ownFrom, t0 - 3 * hour);
      EXPECT_EQ(judgement.ownTo, t0);
    }
  }
  // Two days ahead, then back three days to within a day of the believed time: believed, but no set-back.
  const WallClockTrust::Judgement ahead = WallClockTrust::judge(believedAtT0, later(hour, 2 * day));
  const WallClockTrust::Judgement back = WallClockTrust::judge(ahead.memory, later(2 * hour, -23 * hour));
  EXPECT_TRUE(back.believed());
  EXPECT_FALSE(back.setBack);
}

// What a clock set back recorded itself begins where it was last believed without a break: a sleep or
// a start passes dates another clock may have recorded, and a doubted clock records only into free minutes.
TEST(WallClockTrust, WhatAClockRecordedItselfBeginsAfterItsLastBreak) {
  ClockMemory doubted = believedAtT0;
  doubted.believed = false;
  doubted.believedAt = t0 + 5 * hour;
  doubted.offsetFromStart = true;
  const struct {
    const char* name;
    ClockMemory memory;
    std::vector<ClockReading> readings;  // minute by minute, then a step back of two hours
    Date ownFrom;
  } cases[] = {
      {"running on", believedAtT0, {later(minute), later(2 * minute)}, t0 - 3 * hour},
      {"asleep a night", believedAtT0, {later(10 * hour), later(10 * hour + minute)}, t0 + 10 * hour},
      {"started again", believedAtT0, {started(hour), started(hour, 0, 90)}, t0 + hour + 30},
      {"doubted, then held a day", doubted, {later(minute), later(day), later(day + minute)}, t0 + day},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WallClockTrust::Judgement judgement = WallClockTrust::judge(c.memory, c.readings.front());
    for (std::size_t i = 1; i < c.readings.size(); ++i)
      judgement = WallClockTrust::judge(judgement.memory, c.readings[i]);
    ASSERT_TRUE(judgement.believed());
    ClockReading back = c.readings.back();
    back.wall = back.wall - 2 * hour;
    back.continuous += minute;
    const WallClockTrust::Judgement stepped = WallClockTrust::judge(judgement.memory, back);
    EXPECT_TRUE(stepped.setBack);
    EXPECT_EQ(stepped.ownFrom.secondsSince1970 - t0.secondsSince1970, c.ownFrom.secondsSince1970 - t0.secondsSince1970);
    EXPECT_EQ(stepped.ownTo, c.readings.back().wall);
  }
}

TEST(ClockStepWatch, AStepAheadIsHeldTenMinutesAndASleepIsNoStep) {
  ClockStepWatch watch;
  EXPECT_FALSE(watch.see(t0, 100).stepped);
  // Asleep for a night: both clocks moved on together.
  EXPECT_FALSE(watch.see(t0 + 8 * hour, 100 + 8 * hour).stepped);
  const double at = 100 + 8 * hour;
  const ClockStepWatch::Seen ahead = watch.see(t0 + 8 * hour + 2 * year + minute, at + minute);
  EXPECT_TRUE(ahead.stepped);
  EXPECT_TRUE(ahead.holding);
  // A pass that began before the step is placed by its own continuous clock.
  EXPECT_FALSE(watch.see(t0 + 8 * hour + 30, at + 30).holding);
  EXPECT_TRUE(watch.see(t0 + 8 * hour + 2 * year + 9 * minute, at + 9 * minute).holding);
  EXPECT_FALSE(watch.see(t0 + 8 * hour + 2 * year + 11 * minute, at + 11 * minute).holding);
  // Set right: no longer held, and seen as a step.
  ClockStepWatch again;
  again.see(t0, 100);
  again.see(t0 + 2 * year + minute, 100 + minute);
  const ClockStepWatch::Seen back = again.see(t0 + 2 * minute, 100 + 2 * minute);
  EXPECT_TRUE(back.stepped);
  EXPECT_FALSE(back.holding);
  // A time server's slews are no step.
  EXPECT_FALSE(again.see(t0 + 3 * minute + 0.5, 100 + 3 * minute).stepped);
}

}  // namespace
}  // namespace tw
