#include <gtest/gtest.h>

#include <QString>
#include <cctype>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "clock/ClockPatternPlayer.h"

namespace tw {
namespace {

using Step = test::ClockCaseStep;
using Kind = Step::Kind;
using namespace test::clockSpans;

class HistoryClockPatternTest : public test::ClockPatternPlayer {};

// An office laptop: one run of the program, eight hours a weekday, asleep sixteen hours at night and
// over the weekend, for 45 days. Retention folds on time: a sleep is never a step.
TEST_F(HistoryClockPatternTest, AnOfficeLaptopAsleepNightsAndWeekendsFoldsOnTime) {
  std::vector<Step> steps;
  for (int weekday = 0; weekday < 32; ++weekday) {
    steps.push_back({Kind::run, 8 * hour});
    steps.push_back({Kind::sleep, weekday % 5 == 4 ? 64 * hour : 16 * hour});
  }
  playAll(steps);
  expectRetentionOnTime();
  EXPECT_EQ(keptBetween(seedFrom_, seedTo_), seedTo_ - seedFrom_);
}

// A light user starts the program once a day for two hours and takes a day a week off, or runs it
// three hours every day and a half: starts after gaps follow on, so retention folds on time.
std::vector<Step> lightUse(double hours, double gap, double dayOffGap) {
  std::vector<Step> steps;
  for (int start = 0; start * (gap + hours * hour) < 50 * day; ++start) {
    steps.push_back({Kind::start, start % 7 == 6 ? dayOffGap : gap});
    steps.push_back({Kind::run, hours * hour});
  }
  return steps;
}

TEST_F(HistoryClockPatternTest, ALightUserStartingEveryDayFoldsOnTime) {
  playAll(lightUse(2, 22 * hour, 46 * hour));
  expectRetentionOnTime();
}

TEST_F(HistoryClockPatternTest, ALightUserStartingEveryDayAndAHalfFoldsOnTime) {
  playAll(lightUse(3, 33 * hour, 33 * hour));
  expectRetentionOnTime();
}

// Three weeks into the light user's days, a copy whose clock reads three hours after the seed runs
// for two minutes: it deletes none of the weeks recorded since, and the user's next day goes on.
TEST_F(HistoryClockPatternTest, ACopyWithAClockWeeksBackDeletesNothingALightUserRecorded) {
  std::vector<Step> steps;
  for (int d = 0; d < 21; ++d) {
    steps.push_back({Kind::start, 22 * hour});
    steps.push_back({Kind::run, 2 * hour});
  }
  playAll(steps);
  const std::int64_t before = count(QStringLiteral("SELECT count(*) FROM minutes"));
  ASSERT_GE(before, 21 * 120);
  const Date seedEnd = Date::fromMinute(seedTo_);
  playAll({{Kind::takeover, 0, 0, seedEnd + 3 * hour - realNow()}, {Kind::run, 2 * minute}});
  playAll({{Kind::start, 22 * hour}, {Kind::run, 2 * hour}});
  EXPECT_GE(count(QStringLiteral("SELECT count(*) FROM minutes")), before + 110);
  EXPECT_EQ(keptBetween(seedFrom_, seedTo_), seedTo_ - seedFrom_);
}

// Wrong clocks that hold a day, awake or asleep: none of them deletes anything recorded at the right
// clock, and once it is set right (or the next start has the right clock) recording goes on.
struct WrongClock {
  const char* name;
  std::vector<Step> wrong;
};

void PrintTo(const WrongClock& c, std::ostream* os) { *os << c.name; }

class HistoryWrongClockTest : public HistoryClockPatternTest, public ::testing::WithParamInterface<WrongClock> {};

TEST_P(HistoryWrongClockTest, DeletesNothingAndRecordingGoesOnOnceItIsRight) {
  playAll(GetParam().wrong);
  const Date back = realNow();
  playAll({{Kind::run, 2 * hour}});
  EXPECT_EQ(keptBetween(seedFrom_, seedTo_), seedTo_ - seedFrom_);
  EXPECT_GE(recordedBetween(back, back + 2 * hour), 110);
}

// 2000-01-01 00:00 UTC, where a machine whose clock battery ran out starts, two hours after the seed.
constexpr double toYear2000 = 946684800 - (test::noonSeconds + test::clockCaseSetup + 2 * hour);

INSTANTIATE_TEST_SUITE_P(
    Clocks, HistoryWrongClockTest,
    ::testing::Values(
        WrongClock{"a year ahead while running, held a day",
                   {{Kind::clockStep, year}, {Kind::run, 24 * hour + 2 * minute}, {Kind::clockStep, -year}}},
        WrongClock{"two years ahead while running, held a day",
                   {{Kind::clockStep, 2 * year}, {Kind::run, 24 * hour + 2 * minute}, {Kind::clockStep, -2 * year}}},
        WrongClock{"two days ahead while running, held 25 hours",
                   {{Kind::clockStep, 2 * day}, {Kind::run, 25 * hour}, {Kind::clockStep, -2 * day}}},
        WrongClock{"a start a year behind, held a day",
                   {{Kind::start, 2 * hour, 0, -year}, {Kind::run, 25 * hour}, {Kind::start, hour}}},
        WrongClock{"a start in 2000, ten minutes, asleep 25 hours",
                   {{Kind::start, 2 * hour, 0, toYear2000},
                    {Kind::run, 10 * minute},
                    {Kind::sleep, 25 * hour},
                    {Kind::start, hour}}}),
    [](const ::testing::TestParamInfo<WrongClock>& info) {
      std::string name = info.param.name;
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

// A start whose history folder is gone until it has run half an hour, its clock two years off: the
// first write that goes through judges the clock as a start would, before anything moves. Ahead, it
// deletes nothing; behind, it records nothing dated back.
class HistoryFailedStartTest : public HistoryClockPatternTest, public ::testing::WithParamInterface<double> {};

TEST_P(HistoryFailedStartTest, JudgesTheClockAtTheFirstWriteThatGoesThrough) {
  playAll({{Kind::failedStart, 2 * hour, 30 * minute, GetParam()},
           {Kind::run, hour},
           {Kind::start, hour},
           {Kind::run, hour}});
  EXPECT_EQ(keptBetween(seedFrom_, seedTo_), seedTo_ - seedFrom_);
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM minutes WHERE minute < %1").arg(seedFrom_)), 0);
  EXPECT_GE(recordedBetween(realNow() - hour, realNow()), 55);
}

INSTANTIATE_TEST_SUITE_P(TwoYears, HistoryFailedStartTest, ::testing::Values(2 * year, -2 * year),
                         [](const ::testing::TestParamInfo<double>& info) {
                           return std::string(info.param > 0 ? "ahead" : "behind");
                         });

// A file an earlier version left with a row a wrong clock dated ahead as the time it waited for, and
// the end of what believed clocks recorded: the right clock is believed at once, the row dated ahead
// goes, and recording goes on.
TEST_F(HistoryClockPatternTest, AnEarlierVersionsFileIsReadWithTheEndOfWhatBelievedClocksRecorded) {
  platform_.fakeTermination().terminate();
  recorder_.reset();
  const double end = Date::fromMinute(seedTo_).secondsSince1970;
  const std::int64_t dated2028 = Date::fromSeconds(1830297600).minuteFloor();
  test::RawSQLite db = file();
  db.exec(QStringLiteral("DELETE FROM meta WHERE key BETWEEN 6 AND 24"));
  db.exec(QStringLiteral("INSERT INTO minutes (minute, observed_s) VALUES (%1, 60)").arg(dated2028));
  db.exec(QStringLiteral("INSERT OR REPLACE INTO meta (key, value) VALUES (1, %1), (6, %1), (7, %2), (8, 63072000)")
              .arg((dated2028 + 1) * 60.0, 0, 'f')
              .arg(end, 0, 'f'));
  playAll({{Kind::start, hour}, {Kind::run, 3 * hour}});
  EXPECT_GE(recordedBetween(realNow() - 3 * hour, realNow()), 178);
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM minutes WHERE minute = %1").arg(dated2028)), 0);
  EXPECT_EQ(keptBetween(seedFrom_, seedTo_), seedTo_ - seedFrom_);
}

}  // namespace
}  // namespace tw
