#include <gtest/gtest.h>

#include <QDir>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "clock/ClockPatternPlayer.h"

namespace tw {
namespace {

using Step = test::ClockCaseStep;
using Kind = Step::Kind;
using namespace test::clockSpans;

// Clocks that dispute what another clock recorded, played after the seed: the history deletes only by
// the hour's rule and by age, keeps every other disputed row aside, gives rows back only into free
// minutes, records nothing at a clock behind for certain, and keeps on recording and folding.
class HistoryClockDisputeTest : public test::ClockPatternPlayer {
 protected:
  // The history is deleted and begins again at a clock `offset` off the real time, after a start.
  void beginEmptyAt(double offset) {
    platform_.fakeTermination().terminate();
    recorder_.reset();
    QDir(directory()).removeRecursively();
    platform_.manualClock().reboot(60);
    platform_.manualClock().stepWall(offset);
    off_ = offset;
    startAgain();
  }
  // What holds whatever the clocks did: no minute of any table holds more than 60 s, and the
  // recorded-through times never lie before a stored minute.
  void expectWholeMinutes() {
    for (const QString& sql :
         {QStringLiteral("SELECT coalesce(max(observed_s), 0) FROM minutes"),
          QStringLiteral("SELECT coalesce(max(observed), 0) FROM app_minutes"),
          QStringLiteral("SELECT coalesce(max(s), 0) FROM (SELECT sum(observed) AS s FROM app_minutes m JOIN apps a ON "
                         "a.id = m.app WHERE a.bundle = '' GROUP BY minute)")}) {
      EXPECT_LE(real(sql).value_or(0), 60 + 1e-6) << sql.toStdString();
    }
    const auto below = [this](int key, const char* table) {
      return count(
          QStringLiteral("SELECT count(*) FROM %1 WHERE minute * 60 >= (SELECT value FROM meta WHERE key = %2)")
              .arg(QLatin1StringView(table))
              .arg(key));
    };
    EXPECT_EQ(below(1, "minutes"), 0) << "system minutes beyond the recorded-through time";
    EXPECT_EQ(below(2, "app_minutes"), 0) << "app minutes beyond the recorded-through time";
  }
  double believedAt() { return real(QStringLiteral("SELECT value FROM meta WHERE key = 17")).value_or(0); }
};

// 1. A history begun at a clock a year ahead (its first start, or a Delete History while the clock is
// ahead), then set right by hand: the right clock records within ten minutes, at once and at later
// starts, and nothing the wrong clock recorded is deleted for it.
class HistoryBegunAYearAheadTest : public HistoryClockDisputeTest {
 protected:
  void beforeSeed() override { beginEmptyAt(year); }
};

TEST_F(HistoryBegunAYearAheadTest, RecordsAtTheRightClockOnceSetRightAndDeletesNothing) {
  // The seed was dated by the clock a year ahead.
  const std::int64_t from = seedFrom_ + static_cast<std::int64_t>(year / 60);
  const std::int64_t to = seedTo_ + static_cast<std::int64_t>(year / 60);
  playAll({{Kind::clockStep, -year}, {Kind::run, 2 * hour}});
  const Date back = realNow() - 2 * hour;
  EXPECT_GE(recordedBetween(back + 10 * minute, realNow()), 110);
  EXPECT_EQ(keptBetween(from, to), to - from);
  for (const double gap : {10 * hour, 7 * day}) {
    playAll({{Kind::start, gap}, {Kind::run, 2 * hour}});
    EXPECT_GE(recordedBetween(realNow() - 2 * hour + minute, realNow()), 118) << gap / hour << " h later";
  }
  EXPECT_EQ(keptBetween(from, to), to - from);
  expectWholeMinutes();
}

TEST_F(HistoryClockDisputeTest, AHistoryDeletedAtAClockAYearAheadRecordsOnceTheClockIsSetRight) {
  playAll({{Kind::clockStep, year}, {Kind::run, 10 * minute}});
  recorder_->deleteHistory();
  deliver();
  const std::int64_t deletedAt = (realNow() + year).minuteCeil();
  playAll({{Kind::run, hour}, {Kind::clockStep, -year}, {Kind::run, 2 * hour}});
  EXPECT_GE(recordedBetween(realNow() - 2 * hour + 10 * minute, realNow()), 110);
  EXPECT_GE(keptBetween(deletedAt, deletedAt + 60), 58);
  expectWholeMinutes();
}

// Delete History while the clock is hours ahead, then set right while running: the new history goes on
// from what the deleted one remembered of the clocks, so the right clock is on the believed time and
// records its free minutes at once, before the dates the clock ahead recorded.
TEST_F(HistoryClockDisputeTest, AHistoryDeletedAtAClockHoursAheadRecordsAtOnceOnceTheClockIsSetRight) {
  const double ahead = 2 * hour + 19 * minute;
  playAll({{Kind::clockStep, ahead}, {Kind::run, 10 * minute}});
  recorder_->deleteHistory();
  deliver();
  playAll({{Kind::run, 99 * minute}, {Kind::clockStep, -ahead}, {Kind::run, hour + minute}});
  EXPECT_GE(recordedBetween(realNow() - hour, realNow()), 58);
  EXPECT_NEAR(believedAt(), realNow().secondsSince1970, minute);
  expectWholeMinutes();
}

// 2. A start five hours after the seed, five hours at the right clock; a start three hours behind, two
// minutes, then a step back of two minutes: the clock was doubted before it stepped, so the hour's
// rule is not its to apply, and no minute the right clock recorded is deleted.
TEST_F(HistoryClockDisputeTest, AClockDoubtedAtItsStartThenSetBackDeletesNothing) {
  playAll({{Kind::start, 5 * hour}});
  const std::int64_t from = realNow().minuteCeil();
  playAll({{Kind::run, 5 * hour}});
  const std::int64_t end = realNow().minuteFloor();
  playAll({{Kind::start, minute, 0, -3 * hour},
           {Kind::run, 2 * minute},
           {Kind::clockStep, -2 * minute},
           {Kind::run, 10 * minute}});
  EXPECT_EQ(keptBetween(from, end), end - from);
  playAll({{Kind::clockStep, 3 * hour + 2 * minute}, {Kind::run, hour}});
  EXPECT_EQ(keptBetween(from, end), end - from);
  EXPECT_EQ(keptBetween(seedFrom_, seedTo_), seedTo_ - seedFrom_);
  EXPECT_GE(recordedBetween(realNow() - hour + minute, realNow()), 58);
  expectWholeMinutes();
}

// 3. A start days ahead records three hours; the next start, days behind it (the right clock, or one
// still ahead), holds a day: neither start is anchored, so what the clock ahead recorded is kept aside,
// not deleted, and comes back once the time reaches it.
struct StartsApart {
  const char* name;
  double first;   // the first start's clock, off the real time
  double second;  // the next one's
};

void PrintTo(const StartsApart& starts, std::ostream* os) { *os << starts.name; }

class HistoryStartsApartTest : public HistoryClockDisputeTest, public ::testing::WithParamInterface<StartsApart> {};

TEST_P(HistoryStartsApartTest, WhatTheClockAheadRecordedIsKept) {
  const StartsApart starts = GetParam();
  playAll({{Kind::start, day, 0, starts.first}});
  const std::int64_t from = clock().now().minuteCeil();
  playAll({{Kind::run, 3 * hour}});
  const std::int64_t to = clock().now().minuteFloor();
  playAll({{Kind::start, minute, 0, starts.second}, {Kind::run, day + 2 * minute}});
  EXPECT_EQ(keptBetween(from, to), to - from);
  EXPECT_EQ(keptBetween(seedFrom_, seedTo_), seedTo_ - seedFrom_);
  EXPECT_GE(recordedBetween(clock().now() - day, clock().now()), 24 * 60 - 2);
  playAll({{Kind::start, starts.first, 0, starts.second}, {Kind::run, hour}});
  EXPECT_EQ(keptBetween(from, to), to - from);
  expectWholeMinutes();
}

INSTANTIATE_TEST_SUITE_P(Days, HistoryStartsApartTest,
                         ::testing::Values(StartsApart{"a_week_ahead_then_right", 7 * day, 0},
                                           StartsApart{"three_days_ahead_then_right", 3 * day, 0},
                                           StartsApart{"a_week_ahead_then_three_days_behind_it", 7 * day, 4 * day}),
                         [](const ::testing::TestParamInfo<StartsApart>& info) { return info.param.name; });

// 4. A clock two days ahead for a day (a step while running, or a start), set right, then days at the
// right clock with app usage on: the rows it recorded come back into minutes no table holds,
// whole, and add to nothing being recorded.
TEST_F(HistoryClockDisputeTest, RowsKeptAsideComeBackIntoFreeMinutesAndAddToNothing) {
  for (const std::vector<Step>& ahead : {std::vector<Step>{{Kind::clockStep, 2 * day}, {Kind::run, 25 * hour}},
                                         std::vector<Step>{{Kind::start, hour, 0, 2 * day}, {Kind::run, 10 * hour}}}) {
    playAll(ahead);
    playAll({{Kind::clockStep, -2 * day}, {Kind::run, 3 * day}});
    expectWholeMinutes();
  }
  // The app time of a minute is never more than the minute.
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM app_minutes WHERE observed > 60.000001")), 0);
}

// 5. A history recorded without app usage; a new boot days behind it, app usage on. Behind a time the
// system said, the clock is behind for certain and records nothing in any table; without that word it
// is doubted and records every table alike.
struct BehindWithApps {
  double behind;
  bool told;
};

class HistoryBehindWithAppsTest : public HistoryClockDisputeTest, public ::testing::WithParamInterface<BehindWithApps> {
 protected:
  void beforeSeed() override {
    recorder_->setIncludeAppUsage(false);
    platform_.manualClock().setSynchronized(GetParam().told);
  }
  QStringList minutesBefore(const char* sql) { return file().texts(QString::fromLatin1(sql).arg(seedFrom_)); }
};

TEST_P(HistoryBehindWithAppsTest, RecordsNothingOrEveryTableAlike) {
  platform_.manualClock().setSynchronized(false);
  playAll({{Kind::start, 2 * hour, 0, -GetParam().behind}, {Kind::appUsage, 0, 0, 1}, {Kind::run, hour}});
  const QStringList system = minutesBefore("SELECT minute FROM minutes WHERE minute < %1 ORDER BY minute");
  const QStringList apps = minutesBefore(
      "SELECT m.minute FROM app_minutes m JOIN apps a ON a.id = m.app WHERE a.bundle = '' AND m.minute < %1 ORDER BY "
      "m.minute");
  if (GetParam().told) {
    EXPECT_EQ(rowsBetween(0, seedFrom_), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM meta WHERE key IN (4, 5)")), 0);
  } else {
    EXPECT_GE(system.size(), 58);
    EXPECT_EQ(apps, system);
  }
  playAll({{Kind::start, hour}, {Kind::run, hour}});
  EXPECT_GE(count(QStringLiteral("SELECT count(*) FROM app_minutes m JOIN apps a ON a.id = m.app WHERE a.bundle = '' "
                                 "AND m.minute >= %1")
                      .arg((realNow() - hour).minuteCeil())),
            58);
  EXPECT_EQ(keptBetween(seedFrom_, seedTo_), seedTo_ - seedFrom_);
}

INSTANTIATE_TEST_SUITE_P(Days, HistoryBehindWithAppsTest,
                         ::testing::Values(BehindWithApps{3 * day, true}, BehindWithApps{36 * day, true},
                                           BehindWithApps{3 * day, false}, BehindWithApps{36 * day, false}),
                         [](const ::testing::TestParamInfo<BehindWithApps>& info) {
                           return std::to_string(static_cast<int>(info.param.behind / day)) + "_days_behind_" +
                                  (info.param.told ? "told" : "untold");
                         });

// 6. People who use the machine at the right clock with long breaks and no time server: minute rows
// are folded within a week of their time.
TEST_F(HistoryClockDisputeTest, ADayOfUseEveryFiveWeeksFoldsOnTime) {
  std::vector<Step> steps;
  for (int visit = 0; visit < 10; ++visit) {
    steps.push_back({Kind::start, 5 * 7 * day - 8 * hour});
    steps.push_back({Kind::run, 8 * hour});
  }
  playAll(steps);
  expectRetentionOnTime();
  EXPECT_EQ(keptBetween(seedFrom_, seedTo_), seedTo_ - seedFrom_);
}

TEST_F(HistoryClockDisputeTest, TwoWeeksOfUseFiveWeeksOffThenWeeksOfUseFoldOnTime) {
  std::vector<Step> steps;
  for (int d = 0; d < 14 + 45; ++d) {
    steps.push_back({Kind::start, d == 14 ? 5 * 7 * day : 16 * hour});
    steps.push_back({Kind::run, 8 * hour});
  }
  playAll(steps);
  expectRetentionOnTime();
}

// A history begun at a machine's clock that lost its time (2000-01-01), set right while running.
class HistoryBegunIn2000Test : public HistoryClockDisputeTest {
 protected:
  void beforeSeed() override { beginEmptyAt(946684800 - (platform_.manualClock().now().secondsSince1970 + 60)); }
};

TEST_F(HistoryBegunIn2000Test, SetRightItFoldsOnTime) {
  std::vector<Step> steps{{Kind::clockStep, -off_}, {Kind::run, 8 * hour}};
  for (int d = 0; d < 45; ++d) {
    steps.push_back({Kind::start, 16 * hour});
    steps.push_back({Kind::run, 8 * hour});
  }
  playAll(steps);
  expectRetentionOnTime();
}

// 7. Each day three hours at the right clock, then a start two days ahead for an hour, for eight
// weeks: two clocks that alternate, neither anchored. The believed time never runs ahead of the
// furthest clock read, and no minute of the last four weeks is folded early.
TEST_F(HistoryClockDisputeTest, AClockAheadEveryDayLeavesTheBelievedTimeWithTheClocks) {
  std::vector<Step> steps;
  for (int d = 0; d < 8 * 7; ++d) {
    steps.push_back({Kind::start, 17 * hour});
    steps.push_back({Kind::run, 3 * hour});
    steps.push_back({Kind::start, minute, 0, 2 * day});
    steps.push_back({Kind::run, hour});
  }
  steps.push_back({Kind::start, 17 * hour});
  steps.push_back({Kind::run, 3 * hour});
  playAll(steps);
  EXPECT_LE(believedAt(), (realNow() + 2 * day).secondsSince1970);
  const std::int64_t monthAgo = (realNow() - 28 * day).minuteCeil();
  EXPECT_GE(count(QStringLiteral("SELECT count(*) FROM minutes WHERE minute >= %1 AND minute < %2")
                      .arg(monthAgo)
                      .arg(realNow().minuteFloor())),
            28 * 180);
  expectWholeMinutes();
}

// 8. The history folder cannot be written at a start two years behind a time the system said, and can
// after a few seconds or a minute; the program quits after 100 s: nothing is written dated at that
// clock, not even the minute it quits in.
class HistoryFailedStartBehindTest : public HistoryClockDisputeTest {
 protected:
  void beforeSeed() override { platform_.manualClock().setSynchronized(true); }
};

TEST_F(HistoryFailedStartBehindTest, WritesNothingDatedAtItsClock) {
  platform_.manualClock().setSynchronized(false);
  interval_ = 1;
  for (const double writable : {2.0, 30.0, 70.0}) {
    playAll({{Kind::failedStart, 2 * hour, writable, -2 * year}, {Kind::run, 100}});
    platform_.fakeTermination().terminate();
    EXPECT_EQ(rowsBetween(0, seedFrom_), 0) << "writable after " << writable << " s";
  }
  interval_ = 15;
  playAll({{Kind::start, hour}, {Kind::run, hour}});
  EXPECT_EQ(rowsBetween(0, seedFrom_), 0);
  EXPECT_EQ(keptBetween(seedFrom_, seedTo_), seedTo_ - seedFrom_);
  EXPECT_GE(recordedBetween(realNow() - hour + minute, realNow()), 58);
}

// 9. A start three hours behind keeps the seed's last hours aside; the next start, with the right
// clock, gives them back, and the program is killed in its first minute: the recorded-through times
// already lie past every stored minute.
TEST_F(HistoryClockDisputeTest, RowsThatCameBackLieBeforeTheRecordedThroughTimes) {
  playAll({{Kind::start, minute, 0, -3 * hour}, {Kind::run, 10 * minute}, {Kind::start, 4 * hour}});
  recorder_.reset();
  expectWholeMinutes();
  startAgain();
  run(hour);
  expectWholeMinutes();
  EXPECT_EQ(keptBetween(seedFrom_, seedTo_), seedTo_ - seedFrom_);
  EXPECT_GE(count(QStringLiteral("SELECT count(*) FROM minutes WHERE minute >= %1 AND minute < %2")
                      .arg(seedFrom_)
                      .arg(seedTo_)),
            seedTo_ - seedFrom_ - 10);
}

// A clock two days behind, held a day of running until believed, asleep a night, then set back by hours
// while running: the hour's rule takes what the clock recorded itself since it woke, never the minutes
// the right clock recorded at the dates it slept through.
TEST_F(HistoryClockDisputeTest, AClockSetBackAfterASleepKeepsWhatTheRightClockRecordedAtTheDatesItSleptThrough) {
  playAll({{Kind::run, 2 * hour}});
  const std::int64_t end = realNow().minuteFloor();
  playAll({{Kind::start, hour, 0, -50 * hour}, {Kind::run, 25 * hour}, {Kind::sleep, 26 * hour}, {Kind::run, hour}});
  const std::int64_t ownFrom = clock().now().minuteCeil() - 60;
  playAll({{Kind::clockStep, -10 * hour}, {Kind::run, hour}});
  EXPECT_EQ(keptBetween(seedFrom_, end), end - seedFrom_);
  // What it recorded itself since it woke, more than an hour ahead of it, is gone.
  EXPECT_EQ(keptBetween(ownFrom + 2, ownFrom + 58), 0);
  expectWholeMinutes();
}

// 10. Rows kept aside come back where they belong. A start 3 h behind keeps the last hours aside and
// records half an hour; the time server sets it right: the true minutes it never used come back,
// whatever app usage did before. A start two days ahead without the time server records two hours; the
// time server sets it right: those rows wait for no date, and a start two days later brings none of them
// back. A clock far ahead folds its own minutes into day rows; the right clock reaches that day later:
// its minutes fold into a day of their own.
struct ComeBack {
  const char* name;
  bool apps;  // app usage recorded through the seed
  bool told;  // the system says the clock is right through the seed
  std::vector<Step> steps;
  // Where the figure is read, in seconds after the seed's end: the minutes recorded in [from, to), or
  // the seconds the day row holding `from` holds.
  bool day;
  double from;
  double to;
  double expected;
  // Rows kept aside in [from, to) at the end; negative: not read.
  std::int64_t keptAside = -1;
};

void PrintTo(const ComeBack& c, std::ostream* os) { *os << c.name; }

class HistoryComeBackTest : public HistoryClockDisputeTest, public ::testing::WithParamInterface<ComeBack> {
 protected:
  void beforeSeed() override {
    recorder_->setIncludeAppUsage(GetParam().apps);
    platform_.manualClock().setSynchronized(GetParam().told);
  }
};

TEST_P(HistoryComeBackTest, RowsKeptAsideComeBackWhereTheyBelong) {
  const ComeBack& c = GetParam();
  playAll(c.steps);
  const std::int64_t from = seedTo_ + static_cast<std::int64_t>(c.from / 60);
  const std::int64_t to = seedTo_ + static_cast<std::int64_t>(c.to / 60);
  if (c.day) {
    EXPECT_NEAR(real(QStringLiteral("SELECT observed_s FROM day_summaries WHERE start_minute <= %1 AND end_minute > %1")
                         .arg(from))
                    .value_or(0),
                c.expected, 60);
  } else {
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM minutes WHERE minute >= %1 AND minute < %2 AND observed_s > 0")
                        .arg(from)
                        .arg(to)),
              c.expected);
  }
  if (c.keptAside >= 0) {
    EXPECT_EQ(
        count(QStringLiteral("SELECT count(DISTINCT minute) FROM aside_minutes WHERE minute >= %1 AND minute < %2")
                  .arg(from)
                  .arg(to)),
        c.keptAside);
  }
  expectWholeMinutes();
}

std::vector<ComeBack> comeBackCases() {
  // Three hours behind after two hours, half an hour, then the time server's word: the true minutes from
  // the end of that half hour (27 min before the seed's end) to the end of the two hours.
  const auto behind = [](std::vector<Step> hours) {
    hours.insert(hours.end(), {{Kind::start, minute, 0, -3 * hour},
                               {Kind::run, 30 * minute},
                               {Kind::clockStep, 3 * hour},
                               {Kind::synchronized, 0, 0, 1},
                               {Kind::run, hour}});
    return hours;
  };
  const double unused = 146;
  const double aheadFrom = 2 * day + 2 * hour + 2 * minute;
  // Far ahead: a start 100 days ahead records an hour, one 140 days ahead folds it into a day row; a start
  // at the right clock, then the right clock on that day, and a start 32 days later folds it.
  const double sinceSeed = 3 * minute + hour + 20 * minute;
  return {
      {"app_usage_on_throughout_then_behind", true, false, behind({{Kind::run, 2 * hour}}), false, -27 * minute,
       2 * hour - minute, unused},
      {"app_usage_switched_off_then_behind", true, false,
       behind({{Kind::run, hour}, {Kind::appUsage, 0, 0, 0}, {Kind::run, hour}}), false, -27 * minute,
       2 * hour - minute, unused},
      {"app_usage_never_on_then_behind", false, false, behind({{Kind::run, 2 * hour}}), false, -27 * minute,
       2 * hour - minute, unused},
      {"two_days_ahead_set_right_by_the_time_server",
       true,
       true,
       {{Kind::run, 2 * hour},
        {Kind::synchronized, 0, 0, 0},
        {Kind::start, minute, 0, 2 * day},
        {Kind::run, 2 * hour},
        {Kind::clockStep, -2 * day},
        {Kind::synchronized, 0, 0, 1},
        {Kind::run, hour},
        {Kind::synchronized, 0, 0, 0},
        {Kind::start, 2 * day},
        {Kind::run, hour}},
       false,
       aheadFrom,
       aheadFrom + 2 * hour - 2 * minute,
       0,
       118},
      {"a_day_row_dated_by_a_clock_far_ahead",
       true,
       false,
       {{Kind::start, minute, 0, 100 * day},
        {Kind::run, hour},
        {Kind::start, minute, 0, 140 * day},
        {Kind::run, 10 * minute},
        {Kind::start, minute},
        {Kind::run, 10 * minute},
        {Kind::start, 100 * day - sinceSeed},
        {Kind::run, hour},
        {Kind::start, 32 * day},
        {Kind::run, 10 * minute}},
       true,
       100 * day + 30 * minute,
       0,
       hour - 15},
  };
}

// 11. A start days ahead records two hours; in the same boot the clock falls days behind (stepped
// without a notice, or so at a start), then a new boot at the right clock lands half an hour before the
// dates the clock ahead used. The right clock records every minute from its start, with its own figures:
// what the clock ahead recorded there is another clock's, kept aside as any disputed row, and nothing is
// deleted for it.
struct AfterOtherClocks {
  const char* name;
  bool timeServerFirst;
  bool restartBehind;
};

class HistoryStartAfterOtherClocksTest : public HistoryClockDisputeTest,
                                         public ::testing::WithParamInterface<AfterOtherClocks> {};

TEST_P(HistoryStartAfterOtherClocksTest, RecordsEveryFreeMinuteAtOnce) {
  const AfterOtherClocks& c = GetParam();
  if (c.timeServerFirst) {
    playAll({{Kind::synchronized, 0, 0, 1}, {Kind::run, 52 * minute}, {Kind::synchronized, 0, 0, 0}});
  }
  playAll({{Kind::run, 2 * hour}});
  const std::int64_t rightUntil = realNow().minuteFloor();
  gpu_ = 0.9;
  playAll({{Kind::start, hour, 0, 2 * day}});
  const std::int64_t aheadFrom = clock().now().minuteCeil();
  playAll({{Kind::run, 2 * hour}});
  const std::int64_t aheadTo = clock().now().minuteFloor();
  gpu_ = 0.5;
  playAll({{Kind::clockStep, -5 * day, test::noNotice}, {Kind::run, minute}});
  if (c.restartBehind) playAll({{Kind::restart}});
  playAll({{Kind::run, 10 * minute}});
  gpu_ = 0.3;
  const Date startedAt = realNow() + 2 * day - 2 * hour - 41 * minute;
  playAll({{Kind::start, startedAt - realNow()}, {Kind::run, 110 * minute}});
  const std::int64_t first = startedAt.minuteCeil();
  EXPECT_GE(count(QStringLiteral("SELECT count(*) FROM minutes WHERE minute >= %1 AND minute < %2 AND gpu_s > 0 AND "
                                 "abs(gpu_sum / gpu_s - 0.3) < 1e-6")
                      .arg(first)
                      .arg(first + 60)),
            58);
  EXPECT_EQ(keptBetween(aheadFrom, aheadTo), aheadTo - aheadFrom) << "rows of the clock ahead deleted";
  EXPECT_EQ(keptBetween(seedFrom_, rightUntil), rightUntil - seedFrom_) << "minutes of the right clock deleted";
  recorder_->loadReport();
  deliver();
  ASSERT_TRUE(recorder_->report());
  EXPECT_FALSE(recorder_->resumesAfter());
  expectWholeMinutes();
}

INSTANTIATE_TEST_SUITE_P(Cases, HistoryStartAfterOtherClocksTest,
                         ::testing::Values(AfterOtherClocks{"time_server_first", true, false},
                                           AfterOtherClocks{"no_time_server", false, false},
                                           AfterOtherClocks{"started_behind_in_the_same_boot", true, true}),
                         [](const ::testing::TestParamInfo<AfterOtherClocks>& info) { return info.param.name; });

// 12. What the report tells of time it leaves out. A clock days ahead at a start until the time server
// sets it right: what it recorded ahead never comes back, so the report tells of no time recorded ahead.
// Without the time server's word the clock only set back, the same rows may come back, and it does.
TEST_F(HistoryClockDisputeTest, TimeDatedByAWrongClockIsNotTimeRecordedAhead) {
  for (const bool told : {true, false}) {
    SCOPED_TRACE(told ? "set right by the time server" : "set back by hand");
    playAll({{Kind::start, hour, 0, 2 * day}, {Kind::run, 2 * hour}, {Kind::clockStep, -2 * day}});
    if (told) playAll({{Kind::synchronized, 0, 0, 1}});
    playAll({{Kind::run, 10 * minute}});
    recorder_->loadReport();
    deliver();
    ASSERT_TRUE(recorder_->report());
    EXPECT_EQ(recorder_->report()->recordedAhead, !told);
    EXPECT_FALSE(recorder_->report()->keptOutFor);
    playAll({{Kind::synchronized, 0, 0, 0}, {Kind::start, 6 * hour}, {Kind::run, 10 * minute}});
  }
}

// A start a year behind, without a time server, runs 30 h and is believed; a new boot at the right clock
// is doubted: what was recorded at the right clock before is kept aside, and the report says it is left
// out and when it comes back: once the right clock has run two days. It does.
TEST_F(HistoryClockDisputeTest, TimeKeptOutWhileTheClockIsInDoubtIsToldAndComesBack) {
  playAll({{Kind::start, hour, 0, -year}, {Kind::run, 30 * hour}, {Kind::start, hour}, {Kind::run, 25 * hour}});
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM minutes WHERE minute >= %1 AND minute < %2")
                      .arg(seedFrom_)
                      .arg(seedTo_)),
            0);
  recorder_->loadReport();
  deliver();
  ASSERT_TRUE(recorder_->report());
  ASSERT_TRUE(recorder_->report()->keptOutFor);
  EXPECT_NEAR(*recorder_->report()->keptOutFor, 23 * hour, 5 * minute);
  EXPECT_FALSE(recorder_->report()->recordedAhead);

  playAll({{Kind::run, 23 * hour + 5 * minute}});
  EXPECT_EQ(keptBetween(seedFrom_, seedTo_), seedTo_ - seedFrom_);
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM minutes WHERE minute >= %1 AND minute < %2")
                      .arg(seedFrom_)
                      .arg(seedTo_)),
            seedTo_ - seedFrom_);
  recorder_->loadReport();
  deliver();
  ASSERT_TRUE(recorder_->report());
  EXPECT_FALSE(recorder_->report()->keptOutFor);
}

INSTANTIATE_TEST_SUITE_P(Cases, HistoryComeBackTest, ::testing::ValuesIn(comeBackCases()),
                         [](const ::testing::TestParamInfo<ComeBack>& info) { return info.param.name; });

}  // namespace
}  // namespace tw
