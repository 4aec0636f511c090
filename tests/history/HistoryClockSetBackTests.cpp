#include <gtest/gtest.h>

#include <QDir>
#include <vector>

#include "history/HistoryFixtures.h"
#include "history/HistoryStoreTestSupport.h"
#include "history/RawSQLite.h"
#include "history/recording/HistoryAccumulator.h"
#include "platform/fake/ManualClock.h"

namespace tw {
namespace {

using test::noonMinute;
using test::observedMinutes;

// A clock set back must neither destroy history nor count a minute twice.
class HistoryClockSetBackTest : public test::HistoryStoreTest {
 protected:
  // Three hours of full minutes up to `through`, recorded through it.
  void recordThreeHoursThrough(Date through) {
    ASSERT_EQ(submit(observedMinutes(through.minuteFloor() - 180, 180), through), std::nullopt);
  }
  // An hour off, then an hour recorded at a clock two days ahead, which a start cannot tell from two
  // days away. Returns the first minute it recorded.
  std::int64_t recordAnHourTwoDaysAheadAfterAStart() {
    ManualClock& clock = platform_.manualClock();
    clock.reboot(3600);
    clock.stepWall(2 * 86400.0);
    const std::int64_t ahead = now().minuteFloor();
    clock.advance(3600);
    EXPECT_EQ(submit(observedMinutes(ahead, 60), now()), std::nullopt);
    return ahead;
  }
  std::optional<std::int64_t> integer(const QString& sql) { return test::RawSQLite(path()).integer(sql); }
  std::optional<double> real(const QString& sql) { return test::RawSQLite(path()).real(sql); }
};

// Days behind a time the system said, a start's clock is behind for certain: it deletes, lowers and
// records nothing. Without that word, it is doubted: it keeps everything ahead of it aside, deletes
// nothing, and recording goes on from it.
class HistoryClockDaysBehindTest : public HistoryClockSetBackTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HistoryClockDaysBehindTest, DeletesNothing) {
  const bool told = GetParam();
  ManualClock& clock = platform_.manualClock();
  clock.setSynchronized(told);
  const Date through = now();
  recordThreeHoursThrough(through);
  clock.setSynchronized(false);
  clock.reboot(60);
  clock.stepWall(-3 * 86400.0);
  if (told) {
    EXPECT_EQ(prepare(), (HistoryFile::Prepared{through, std::nullopt}));
    // The recorder keeps its frontier and goes on sending it.
    EXPECT_EQ(submit({}, through), std::nullopt);
    EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM minutes")), 180);
    EXPECT_EQ(real(QStringLiteral("SELECT value FROM meta WHERE key = 1")), through.secondsSince1970);
  } else {
    EXPECT_EQ(prepare(), (HistoryFile::Prepared{now(), std::nullopt}));
    EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM minutes")), 0);
    EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM aside_minutes")), 180);
  }
  EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM day_summaries")), 0);
}

INSTANTIATE_TEST_SUITE_P(TimeServer, HistoryClockDaysBehindTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "told" : "untold");
                         });

TEST_F(HistoryClockSetBackTest, ARecordedThroughTimeFarBeyondEveryRowIsTakenForDamage) {
  struct Case {
    const char* name;
    QString value;
    bool repaired;
  };
  const Date through = now();
  const std::int64_t newestEnd = through.minuteFloor();
  const std::vector<Case> cases{
      {"year 2100", QStringLiteral("4102444800"), true},
      {"1e300", QStringLiteral("1e300"), true},
      {"not finite", QStringLiteral("1e999"), true},
      // No damage: with nothing recorded after the clock, it comes down to the clock.
      {"half an hour after the newest row", QString::number(newestEnd * 60.0 + 1800, 'f'), false},
  };
  for (const Case& c : cases) {
    recordThreeHoursThrough(through);
    test::RawSQLite(path()).exec(
        QStringLiteral("INSERT OR REPLACE INTO meta (key, value) VALUES (1, %1), (2, %1)").arg(c.value));
    const HistoryFile::Prepared prepared = prepare();
    EXPECT_EQ(prepared.error, std::nullopt) << c.name;
    if (c.repaired) {
      // The newest stored minute's end stands in.
      EXPECT_EQ(prepared.recordedThrough, Date::fromMinute(newestEnd)) << c.name;
      EXPECT_EQ(real(QStringLiteral("SELECT value FROM meta WHERE key = 1")), newestEnd * 60.0) << c.name;
      EXPECT_EQ(real(QStringLiteral("SELECT value FROM meta WHERE key = 2")), newestEnd * 60.0) << c.name;
    } else {
      EXPECT_EQ(prepared.recordedThrough, now()) << c.name;
    }
    EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM minutes")), 180) << c.name;
  }
}

// A file that cannot be opened (a newer format) remembers no clock to judge the reading against:
// the recorded-through time waiting to be written is left as it is.
TEST_F(HistoryClockSetBackTest, APendingRecordedThroughTimeIsNotLoweredWhileTheClockCannotBeJudged) {
  QDir().mkpath(HistoryStore::directory(platform_));
  test::writeOldHistoryFile(path(), 6);
  const Date through = now();
  ASSERT_NE(submit({}, through), std::nullopt);
  for (const double step : {-30 * 86400.0, 30 * 86400.0 - 7200}) {
    platform_.manualClock().stepWall(step);
    EXPECT_EQ(prepare().recordedThrough, through);
  }
}

TEST_F(HistoryClockSetBackTest, AMinuteRecordedAgainAfterASetBackNeverHoldsMoreThanSixtySeconds) {
  // Recorded through 12:00:30; the clock goes back two hours to 10:00:30.
  platform_.manualClock().advance(30);
  const Date through = now();
  recordThreeHoursThrough(through);
  ASSERT_EQ(submit({test::observedMinute(noonMinute, 30)}, through), std::nullopt);
  platform_.manualClock().stepWall(-7200);

  // The recorder asks for a write at once; the store deletes what lies more than an hour ahead and
  // answers the end of what is still recorded ahead, which the recorder goes on from.
  HistoryAccumulator accumulator;
  accumulator.advanceFrontier(through);
  const Date pulledBack = Date::fromMinute((now() + 3600).minuteFloor());
  ASSERT_EQ(submit({}, through), std::nullopt);
  EXPECT_EQ(real(QStringLiteral("SELECT value FROM meta WHERE key = 1")), pulledBack.secondsSince1970);
  EXPECT_EQ(integer(QStringLiteral("SELECT max(minute) FROM minutes")), pulledBack.minuteFloor() - 1);
  accumulator.frontier = pulledBack;

  // Recording resumes once the samples pass the frontier; closed minutes go out as they close.
  std::optional<std::int64_t> current;
  for (int tick = 0; tick <= (3600 + 15 * 60) / 2; ++tick) {
    HistorySample sample;
    sample.date = now();
    sample.uptime = platform_.manualClock().uptime();
    sample.continuous = platform_.manualClock().continuous();
    sample.interval = 2;
    accumulator.add(sample);
    const std::int64_t minute = now().minuteFloor();
    if (current && *current < minute) {
      ASSERT_EQ(submit(accumulator.drain(minute), accumulator.frontier), std::nullopt);
    }
    current = minute;
    platform_.manualClock().advance(2);
  }
  ASSERT_EQ(submit(accumulator.drain(std::nullopt), accumulator.frontier), std::nullopt);

  EXPECT_LE(*real(QStringLiteral("SELECT max(observed_s) FROM minutes")), 60.0 + 1e-9);
  EXPECT_DOUBLE_EQ(
      *real(QStringLiteral("SELECT observed_s FROM minutes WHERE minute = %1").arg(pulledBack.minuteFloor())), 60);
  EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM minutes WHERE minute > %1").arg(pulledBack.minuteFloor())),
            15);
}

// Two clocks two days apart, each taken for the time in turn: what the first recorded is kept aside
// while the second is doubted, the second records beside it, and once the second is believed the
// rows kept aside come back only where it recorded nothing.
TEST_F(HistoryClockSetBackTest, ADoubtedClockRecordsBesideRowsKeptAsideAndTheyComeBackOnlyToFreeMinutes) {
  recordThreeHoursThrough(now());
  ManualClock& clock = platform_.manualClock();
  const std::int64_t ahead = recordAnHourTwoDaysAheadAfterAStart();
  // An hour off again and the clock two days back: doubted, and the hour recorded ahead goes aside.
  clock.reboot(3600);
  clock.stepWall(-2 * 86400.0);
  ASSERT_EQ(submit({}, now()), std::nullopt);
  EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM aside_minutes")), 60);

  // Still doubted when it reaches that hour, the clock records its first half.
  clock.sleep(ahead * 60.0 + 1800 - now().secondsSince1970);
  ASSERT_EQ(submit(observedMinutes(ahead, 30, 30), now()), std::nullopt);
  EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM minutes WHERE minute >= %1").arg(ahead)), 30);

  // Past what the other clock read and held a day, it is believed.
  clock.sleep(3600);
  ASSERT_EQ(submit({}, now()), std::nullopt);
  EXPECT_EQ(
      integer(QStringLiteral("SELECT count(*) FROM minutes WHERE minute >= %1 AND minute < %2 AND observed_s = 30")
                  .arg(ahead)
                  .arg(ahead + 30)),
      30);
  EXPECT_EQ(
      integer(QStringLiteral("SELECT count(*) FROM minutes WHERE minute >= %1 AND minute < %2 AND observed_s = 60")
                  .arg(ahead + 30)
                  .arg(ahead + 60)),
      30);
  EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM aside_minutes WHERE minute < %1").arg(ahead + 30)), 30);
}

// A start at the right clock behind what a clock a week ahead read credits no time: the believed time
// lags two days and the right clock is doubted. A clock a day behind, within a day of that believed
// time, is believed, but neither it nor the start that goes on from it may delete what the right
// clock recorded: it is kept aside, and comes back once the right clock is.
TEST_F(HistoryClockSetBackTest, ABelievedTimeThatLagsDeletesNothingTheDoubtedClockRecorded) {
  recordThreeHoursThrough(now());
  ManualClock& clock = platform_.manualClock();
  clock.reboot(3600);
  clock.stepWall(7 * 86400.0 + 3600);
  const std::int64_t weekAhead = now().minuteFloor();
  clock.advance(3600);
  ASSERT_EQ(submit(observedMinutes(weekAhead, 60), now()), std::nullopt);
  clock.reboot(44 * 3600.0);
  clock.stepWall(-(7 * 86400.0 + 3600));
  const std::int64_t right = now().minuteFloor();
  clock.advance(3 * 3600.0);
  ASSERT_EQ(submit(observedMinutes(right, 180), now()), std::nullopt);
  const auto kept = [&](const char* table) {
    return integer(QStringLiteral("SELECT count(*) FROM %1 WHERE minute >= %2 AND minute < %3")
                       .arg(QLatin1StringView(table))
                       .arg(right)
                       .arg(right + 180))
        .value_or(-1);
  };
  ASSERT_EQ(kept("minutes"), 180);

  // The same boot, the clock a day behind: believed.
  clock.stepWall(-25 * 3600.0);
  ASSERT_EQ(submit({}, now()), std::nullopt);
  EXPECT_EQ(kept("minutes") + kept("aside_minutes"), 180);
  // A start an hour later, going on from it: taken to be right again.
  clock.reboot(3600);
  ASSERT_EQ(submit({}, now()), std::nullopt);
  EXPECT_EQ(kept("minutes") + kept("aside_minutes"), 180);

  clock.reboot(3600);
  clock.stepWall(25 * 3600.0);
  ASSERT_EQ(submit({}, now()), std::nullopt);
  EXPECT_EQ(kept("minutes") + kept("aside_minutes"), 180);
  // Believed once it has held a day, the right clock gets back what it recorded.
  clock.advance(25 * 3600.0);
  ASSERT_EQ(submit({}, now()), std::nullopt);
  EXPECT_EQ(kept("minutes"), 180);
}

// Starts that follow on leave the floor behind; a start three days behind then is doubted, and a step
// ahead within the boot brings its clock within a day of the believed time: believed, but not seen set
// back, it deletes nothing ahead of it under the hour's rule. What lies ahead stays aside and comes
// back once the clock is right.
TEST_F(HistoryClockSetBackTest, AClockBelievedWithoutGoingBackDeletesNothingAheadOfIt) {
  const Date through = now();
  recordThreeHoursThrough(through);
  ManualClock& clock = platform_.manualClock();
  clock.reboot(30 * 3600.0);
  const std::int64_t nextDay = now().minuteFloor();
  clock.advance(3600);
  ASSERT_EQ(submit(observedMinutes(nextDay, 60), now()), std::nullopt);
  const auto kept = [&] {
    return integer(QStringLiteral("SELECT count(*) FROM minutes WHERE (minute >= %1 AND minute < %2) OR (minute >= "
                                  "%3 AND minute < %4)")
                       .arg(through.minuteFloor() - 180)
                       .arg(through.minuteFloor())
                       .arg(nextDay)
                       .arg(nextDay + 60))
        .value_or(-1);
  };
  ASSERT_EQ(kept(), 240);

  clock.reboot(30 * 3600.0);
  clock.stepWall(-3 * 86400.0);
  ASSERT_EQ(submit({}, now()), std::nullopt);
  clock.stepWall(19 * 3600.0);
  ASSERT_EQ(submit({}, now()), std::nullopt);
  EXPECT_EQ(kept() + integer(QStringLiteral("SELECT count(*) FROM aside_minutes")).value_or(-1), 240);

  clock.reboot(3600);
  clock.stepWall(2 * 86400.0 + 5 * 3600.0);
  ASSERT_EQ(submit({}, now()), std::nullopt);
  EXPECT_EQ(kept(), 240);
}

// A clock two days ahead for an hour, then set back three days to 23 hours behind the time: believed,
// but a step of more than a day is no set-back of a right clock, so what lies ahead is kept aside, not
// given up, and comes back once the clock is right.
TEST_F(HistoryClockSetBackTest, AStepBackOfMoreThanADayGivesUpNothingAheadOfIt) {
  const Date through = now();
  recordThreeHoursThrough(through);
  ManualClock& clock = platform_.manualClock();
  clock.stepWall(2 * 86400.0);
  const std::int64_t ahead = now().minuteFloor();
  clock.advance(3600);
  ASSERT_EQ(submit(observedMinutes(ahead, 60), now()), std::nullopt);
  const auto kept = [&](const char* table) {
    return integer(QStringLiteral("SELECT count(*) FROM %1 WHERE minute >= %2 AND minute < %3")
                       .arg(QLatin1StringView(table))
                       .arg(through.minuteFloor() - 180)
                       .arg(through.minuteFloor()))
        .value_or(-1);
  };

  clock.stepWall(-3 * 86400.0);
  ASSERT_EQ(submit({}, now()), std::nullopt);
  EXPECT_EQ(kept("minutes") + kept("aside_minutes"), 180);

  clock.advance(60);
  clock.stepWall(86400.0);
  ASSERT_EQ(submit({}, now()), std::nullopt);
  EXPECT_EQ(kept("minutes"), 180);
}

// A start taken for right two days ahead records an hour; the clock comes back right half an hour
// before it, doubted. Doubt never holds recording back: what lies ahead, within the hour too, is kept
// aside and recording goes on from the clock.
TEST_F(HistoryClockSetBackTest, ADoubtedClockRecordsAtOnceWhateverLiesAheadWithinTheHour) {
  recordThreeHoursThrough(now());
  ManualClock& clock = platform_.manualClock();
  const std::int64_t ahead = recordAnHourTwoDaysAheadAfterAStart();

  clock.reboot(2 * 86400.0 - 5400);
  clock.stepWall(-2 * 86400.0);
  const HistoryFile::Prepared prepared = prepare();
  ASSERT_TRUE(prepared.recordedThrough.has_value());
  EXPECT_LE(*prepared.recordedThrough, now());
  EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM minutes WHERE minute >= %1").arg(ahead)), 0);
  EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM aside_minutes WHERE minute >= %1").arg(ahead)), 60);
}

}  // namespace
}  // namespace tw
