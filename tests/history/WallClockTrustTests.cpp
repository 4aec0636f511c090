#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "history/ClockStepWatch.h"
#include "history/WallClockTrust.h"

namespace tw {
namespace {

using Verdict = WallClockTrust::Verdict;
constexpr double minute = 60;
constexpr double hour = 3600;
constexpr double day = 24 * hour;
constexpr double year = 365 * day;
const Date t0 = Date::fromSeconds(1'797'328'800);  // 2026-12-15 10:00 UTC
constexpr std::uint64_t boot = 7;

// The last reading was believed, at t0, in boot 7 with the continuous clock at 1000 s, on a time the
// system said or an empty history began with.
const ClockMemory believedAtT0{.readAt = t0,
                               .believedAt = t0,
                               .floorAt = t0,
                               .continuousAt = 1000,
                               .boot = boot,
                               .believedEnd = t0,
                               .exact = true};
// The same after starts whose gaps the wall clock claimed: the floor lags the believed time by them.
const ClockMemory creditedAtT0{
    .readAt = t0, .believedAt = t0, .floorAt = t0 - 2 * 86400.0, .continuousAt = 1000, .boot = boot, .believedEnd = t0};

// A reading `passed` seconds of the continuous clock after t0 in the same boot, the wall clock
// `off` seconds off the real time.
ClockReading later(double passed, double off = 0) { return {t0 + passed + off, 1000 + passed, boot, false}; }
// A start in a new boot `gap` seconds after t0, running `uptime` seconds, its clock `off`.
ClockReading started(double gap, double off = 0, double uptime = 30) {
  return {t0 + gap + uptime + off, uptime, boot + 1, false};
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
    memory = judgement.memory;
  }
  return *memory;
}

TEST(WallClockTrust, TheRunningClockIsTheAnchor) {
  const Case cases[] = {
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
      {"more than a day behind is behind", believedAtT0, {{later(hour, -25 * hour), Verdict::behind}}, hour},
      {"a doubted clock held for weeks in a boot whose time is exact is never believed",
       believedAtT0,
       {{later(hour, 2 * day), Verdict::doubted}, {later(30 * day, 2 * day), Verdict::doubted}},
       30 * day},
      {"where the time is not exact, a clock behind the floor is never believed",
       creditedAtT0,
       {{later(hour, -20 * hour), Verdict::believed}, {later(2 * hour, -(2 * day + hour)), Verdict::doubted}},
       2 * hour},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ClockMemory memory = play(c);
    if (c.believed) {
      EXPECT_EQ(memory.believedAt, t0 + *c.believed);
    }
  }
}

TEST(WallClockTrust, AStartAfterAGapFollowsOnOrDoubtsUntilItHasHeld) {
  const Case cases[] = {
      {"the next morning", believedAtT0, {{started(22 * hour), Verdict::believed}}, 22 * hour + 30},
      {"after a week away", believedAtT0, {{started(6 * day), Verdict::believed}}, 6 * day + 30},
      {"after a month away: doubted, and believed once it has held a day",
       believedAtT0,
       {{started(30 * day), Verdict::doubted},
        {{t0 + 30 * day + 12 * hour, 12 * hour, boot + 1, false}, Verdict::doubted},
        {{t0 + 30 * day + 25 * hour, 25 * hour, boot + 1, false}, Verdict::believed}},
       30 * day + 25 * hour},
      {"held time goes on across starts that follow on",
       believedAtT0,
       {{started(30 * day), Verdict::doubted},
        {{t0 + 30 * day + 20 * hour, 20 * hour, boot + 1, false}, Verdict::doubted},
        {{t0 + 31 * day + 20 * hour, 10, boot + 2, false}, Verdict::doubted},
        {{t0 + 31 * day + 25 * hour, 5 * hour + 10, boot + 2, false}, Verdict::believed}},
       31 * day + 25 * hour},
      {"a year behind is behind, whatever it holds",
       believedAtT0,
       {{started(2 * hour, -year), Verdict::behind},
        {{t0 + 2 * hour - year + 25 * hour, 25 * hour + 30, boot + 1, false}, Verdict::behind}}},
      {"a start less than a day behind the last reading stays doubted while it runs",
       believedAtT0,
       {{started(2 * hour, -25 * hour), Verdict::doubted},
        {{t0 + 3 * hour - 25 * hour + 30, hour + 30, boot + 1, false}, Verdict::doubted}}},
      {"after a reading a month behind, a start back after the believed time is right again",
       ClockMemory{.readAt = t0 - 30 * day, .believedAt = t0, .floorAt = t0, .boot = boot, .believedEnd = t0},
       {{started(22 * hour), Verdict::believed}},
       22 * hour + 30},
      {"a start after the believed time but behind the last reading is not taken as right",
       ClockMemory{.readAt = t0 + 2 * day, .believedAt = t0, .floorAt = t0, .boot = boot, .believedEnd = t0},
       {{started(30 * hour), Verdict::doubted}},
       0},
      {"a clock from 2000 is behind",
       believedAtT0,
       {{started(hour, Date::fromSeconds(946684800) - t0), Verdict::behind}}},
      {"two years ahead never holds its way in",
       believedAtT0,
       {{started(2 * hour, 2 * year), Verdict::doubted},
        {{t0 + 2 * hour + 2 * year + 30 * hour, 30 * hour + 30, boot + 1, false}, Verdict::doubted}},
       30 * hour},
      {"two days ahead after a night off cannot be told from two days and a night away",
       believedAtT0,
       {{started(12 * hour, 2 * day), Verdict::believed}},
       60 * hour + 30},
      {"set right after it, the clock is doubted but not behind",
       believedAtT0,
       {{started(12 * hour, 2 * day), Verdict::believed},
        {{t0 + 13 * hour, hour + 30, boot + 1, false}, Verdict::doubted}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ClockMemory memory = play(c);
    if (c.believed) {
      EXPECT_EQ(memory.believedAt, t0 + *c.believed);
    }
  }
}

TEST(WallClockTrust, TheSystemsWordAndAnEmptyHistoryAreBelievedExactly) {
  WallClockTrust::Judgement first = WallClockTrust::judge(std::nullopt, later(0, 2 * year));
  EXPECT_EQ(first.verdict, Verdict::believed);
  EXPECT_TRUE(first.memory.exact);
  EXPECT_EQ(first.memory.believedAt, t0 + 2 * year);

  ClockReading synchronized = started(hour, -year);
  synchronized.synchronized = true;
  const WallClockTrust::Judgement told = WallClockTrust::judge(believedAtT0, synchronized);
  EXPECT_EQ(told.verdict, Verdict::believed);
  EXPECT_TRUE(told.memory.exact);
  EXPECT_EQ(told.memory.believedAt, synchronized.wall);
  EXPECT_EQ(told.memory.floorAt, synchronized.wall);
  EXPECT_EQ(told.agedAgainst(), synchronized.wall);
}

TEST(WallClockTrust, RowsAreAgedAgainstTheEarlierOfTheClockAndTheBelievedTime) {
  EXPECT_EQ(WallClockTrust::judge(believedAtT0, later(hour, 2 * year)).agedAgainst(), t0 + hour);
  EXPECT_EQ(WallClockTrust::judge(believedAtT0, later(hour, -5 * hour)).agedAgainst(), t0 - 4 * hour);
}

// Only a step back seen while running sets the clock back: a start behind the last reading, time
// passing and a step ahead do not.
TEST(WallClockTrust, ASetBackIsOnlyAStepBackSeenWhileRunning) {
  const struct {
    const char* name;
    ClockReading reading;
    bool setBack;
  } cases[] = {
      {"stepped back five hours", later(hour, -5 * hour), true},
      {"asleep a night, then stepped back two minutes", later(10 * hour, -2 * minute), true},
      {"time passing, a slew of seconds", later(hour, -30), false},
      {"stepped ahead", later(hour, 5 * hour), false},
      {"a start behind the last reading", started(hour, -5 * hour), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WallClockTrust::judge(believedAtT0, c.reading).setBack, c.setBack);
  }
  // Two days ahead, then back three days to within a day of the believed time: believed, but no set-back.
  const WallClockTrust::Judgement ahead = WallClockTrust::judge(believedAtT0, later(hour, 2 * day));
  const WallClockTrust::Judgement back = WallClockTrust::judge(ahead.memory, later(2 * hour, -23 * hour));
  EXPECT_TRUE(back.believed());
  EXPECT_FALSE(back.setBack);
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
