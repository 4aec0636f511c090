#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>
#include <map>

#include "history/HistoryStoreTestSupport.h"
#include "history/RawSQLite.h"
#include "history/clock/HistoryRetention.h"
#include "history/clock/StoredClock.h"
#include "history/file/ImmediateTransaction.h"
#include "history/file/SQLiteDatabase.h"
#include "history/tables/AppHistoryTables.h"
#include "history/tables/HistoryFileFormat.h"
#include "history/tables/SystemHistoryTables.h"
#include "history/tables/WorkflowHistoryTables.h"
#include "support/TempFolder.h"

namespace tw {
namespace {

using test::observedMinute;

const QTimeZone berlin("Europe/Berlin");

Date local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  const QDateTime time(QDate(year, month, day), QTime(hour, minute, second), berlin);
  return Date::fromSeconds(static_cast<double>(time.toMSecsSinceEpoch()) / 1000.0);
}

std::int64_t minuteOf(Date date) { return date.minuteFloor(); }

// A prepared history file in Berlin time; rows go in through the system writers or raw SQL and are
// read back with the bare C API.
class HistoryRetentionTest : public ::testing::Test {
 protected:
  HistoryRetentionTest() { HistoryFileFormat::prepare(database_); }

  // A clock the system says is set from a time server: believed, as every clock is in the rules
  // of retention without clock trouble.
  void apply(Date now) { apply(ClockReading(now, 0, 0, true)); }
  WallClockTrust::Verdict apply(const ClockReading& reading, HistoryRetention::Recording recording = {}) {
    WallClockTrust::Verdict verdict{};
    inImmediateTransaction(database_,
                           [&] { verdict = HistoryRetention::apply(database_, reading, berlin, recording).verdict; });
    return verdict;
  }
  // A reading at `wall` in boot 7, the continuous clock at 0.
  static ClockReading at(Date wall, bool told = false) { return ClockReading(wall, 0, 7, told); }
  // A minute kept aside, with its app row, as a set-aside keeps it: the look for what comes back starts
  // there.
  void keepAside(std::int64_t minute) {
    exec(QStringLiteral("INSERT INTO aside_minutes (minute, observed_s) VALUES (%1, 40)").arg(minute));
    exec(QStringLiteral("INSERT INTO aside_app_minutes (minute, app, observed) VALUES (%1, 1, 40)").arg(minute));
    exec(QStringLiteral("UPDATE meta SET value = min(value, %1) WHERE key = 30").arg(minute * 60));
  }
  // Judged from a clock believed at `at`, in boot 7 with the continuous clock at 0, that has kept its
  // offset since `since`; `told` when the system said that time.
  void believedAt(Date at, std::optional<Date> since = std::nullopt, bool told = false) {
    StoredClock::write(database_, {.readAt = at,
                                   .believedAt = at,
                                   .floorAt = at,
                                   .furthestAt = at,
                                   .boot = 7,
                                   .stretchFrom = since.value_or(at),
                                   .believed = true,
                                   .exact = told});
  }
  std::int64_t count(const char* table) {
    return integer(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1StringView(table))).value_or(-1);
  }
  void write(std::initializer_list<MinuteSummary> minutes) {
    std::map<std::int64_t, UsageTotals> rows;
    for (const MinuteSummary& minute : minutes) rows[minute.minute] = minute.totals;
    SystemHistoryTables::writeMinutes(database_, rows);
  }
  void exec(const QString& sql) { raw().exec(sql); }
  test::RawSQLite raw() { return test::RawSQLite(path_); }
  std::optional<std::int64_t> integer(const QString& sql) { return raw().integer(sql); }
  std::optional<double> real(const QString& sql) { return raw().real(sql); }
  bool hasMinute(std::int64_t minute) {
    return integer(QStringLiteral("SELECT count(*) FROM minutes WHERE minute = %1").arg(minute)) == 1;
  }
  std::vector<DaySummary> days() { return SystemHistoryTables::daySummaries(database_, 0, std::int64_t{1} << 40); }

  test::TempFolder folder_;
  QString path_ = folder_.file(QStringLiteral("UsageHistory.sqlite"));
  SQLiteDatabase database_{path_};
};

TEST_F(HistoryRetentionTest, MinuteDetailCoversTodayAndThirtyDaysOlderMinutesAreFolded) {
  const Date now = local(2025, 3, 20, 10, 15);
  const std::int64_t firstKept = minuteOf(local(2025, 2, 18));
  write(
      {observedMinute(firstKept, 60), observedMinute(firstKept - 1, 60, 0.9), observedMinute(firstKept - 2, 30, 0.2)});
  apply(now);

  EXPECT_TRUE(hasMinute(firstKept));
  EXPECT_FALSE(hasMinute(firstKept - 1));
  EXPECT_FALSE(hasMinute(firstKept - 2));
  const std::vector<DaySummary> summaries = days();
  ASSERT_EQ(summaries.size(), 1u);
  const DaySummary& day = summaries.front();
  EXPECT_EQ(day.startMinute, minuteOf(local(2025, 2, 17)));
  EXPECT_EQ(day.endMinute, firstKept);
  EXPECT_EQ(day.firstMinute, firstKept - 2);
  EXPECT_EQ(day.lastMinute, firstKept - 1);
  EXPECT_EQ(day.totals.observedSeconds, 90);
  ASSERT_TRUE(day.busiestCPU.has_value());
  EXPECT_EQ(day.busiestCPU->start, Date::fromMinute(firstKept - 1));
  EXPECT_DOUBLE_EQ(day.busiestCPU->mean, 0.9);
  EXPECT_EQ(day.busiestCPU->seconds, 60);
  EXPECT_EQ(day.busiestSwap, std::nullopt);
  // A NULL busiest minute reads as absent, never as minute 0.
  EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM day_summaries WHERE swap_best_minute IS NULL AND "
                                   "swap_best_bytes IS NULL AND swap_best_s IS NULL AND gpu_best_minute IS NULL")),
            1);
}

// A clock two years ahead seen while running folds nothing against its date: minute detail is folded
// against the believed time, which only the running clock moved on, and nothing ages against it; its
// own rows stay. Once the system says that time, rows age against it.
TEST_F(HistoryRetentionTest, MinuteDetailFoldsAgainstTheBelievedTimeAndRowsAgeOnlyAgainstTheSystemsWord) {
  const Date before = local(2025, 3, 20, 10, 15);
  const Date stepped = before + 2 * 365 * 86400.0;
  const std::int64_t recent = minuteOf(before) - 60;
  const std::int64_t older = minuteOf(before) - 40 * 1440;
  write({observedMinute(recent, 60), observedMinute(older, 60), observedMinute(minuteOf(stepped) - 1, 60)});
  believedAt(before);
  EXPECT_EQ(apply(ClockReading(stepped + 20 * 3600, 20 * 3600, 7, false)), WallClockTrust::Verdict::doubted);
  EXPECT_TRUE(hasMinute(recent));
  EXPECT_FALSE(hasMinute(older));
  EXPECT_EQ(days().size(), 1u);
  EXPECT_TRUE(hasMinute(minuteOf(stepped) - 1));

  // The system's word: believed, and aged against.
  apply(stepped + 20 * 3600);
  EXPECT_EQ(count("minutes"), 1);
  EXPECT_EQ(days().size(), 0u);
}

// A believed clock set back by hours leaves what lies within the hour ahead of it, and keeps aside
// whole what lies further: the minute, app and workflow rows of a minute alike. A clock on the believed
// time keeps aside everything from its next minute.
TEST_F(HistoryRetentionTest, RowsMoreThanAnHourAheadOfAClockSetBackAreKeptAside) {
  struct Case {
    const char* name;
    Date now;
    int minutesAfter;
    bool kept;
  };
  const Date quarterPast = local(2025, 3, 20, 10, 15);
  const Case cases[] = {
      {"59 minutes ahead", quarterPast, 59, true},
      {"61 minutes ahead", quarterPast, 61, false},
      {"starting exactly at the limit", quarterPast, 60, false},
      // The minute holding the limit reaches past it.
      {"holding the limit", quarterPast + 30, 60, false},
      {"ending at the limit", quarterPast + 30, 59, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* table : {"minutes", "app_minutes", "workflow_minutes", "aside_minutes", "aside_app_minutes",
                              "aside_workflow_minutes"}) {
      exec(QStringLiteral("DELETE FROM %1").arg(QLatin1StringView(table)));
    }
    const std::int64_t minute = minuteOf(quarterPast) + c.minutesAfter;
    write({observedMinute(minute, 60)});
    exec(QStringLiteral("INSERT OR REPLACE INTO apps (id, bundle, name) VALUES (1, 'org.example.editor', 'Editor')"));
    exec(QStringLiteral("INSERT INTO app_minutes (minute, app, observed) VALUES (%1, 1, 60)").arg(minute));
    exec(
        QStringLiteral("INSERT INTO workflow_minutes (minute, category, session) VALUES (%1, 'video', 0)").arg(minute));
    // Believed three hours later, by a clock that has kept its offset since.
    const Date before = c.now + 3 * 3600.0;
    believedAt(before, before);
    EXPECT_EQ(apply(ClockReading(c.now, 0, 7, false)), WallClockTrust::Verdict::believed);
    for (const char* table : {"minutes", "app_minutes", "workflow_minutes"}) {
      EXPECT_EQ(count(table), c.kept ? 1 : 0) << table;
      EXPECT_EQ(count(QStringLiteral("aside_%1").arg(QLatin1StringView(table)).toLatin1().constData()), c.kept ? 0 : 1)
          << table;
    }
  }
  apply(quarterPast);
  EXPECT_EQ(count("minutes"), 0);
  EXPECT_EQ(count("aside_minutes"), 1);
}

// A minute kept aside comes back whole once a believed clock has passed it, only where no minute table
// holds a row and before what each recorder has recorded through, so it adds to nothing being
// recorded. Of two rows kept aside for one key, the older comes back and the other stays.
TEST_F(HistoryRetentionTest, MinutesKeptAsideComeBackWholeIntoMinutesNoRecorderAddsTo) {
  const Date now = local(2025, 3, 20, 10, 15);
  const std::int64_t base = minuteOf(now) - 100;
  exec(QStringLiteral("INSERT INTO apps (id, bundle, name) VALUES (1, 'org.example.editor', 'Editor')"));
  // Kept aside: minutes base .. base + 4, with app rows; base + 1 twice.
  for (int i = 0; i < 5; ++i) {
    exec(QStringLiteral("INSERT INTO aside_minutes (minute, observed_s) VALUES (%1, 40)").arg(base + i));
    exec(QStringLiteral("INSERT INTO aside_app_minutes (minute, app, observed) VALUES (%1, 1, 40)").arg(base + i));
  }
  exec(QStringLiteral("INSERT INTO aside_minutes (minute, observed_s) VALUES (%1, 50)").arg(base + 1));
  // Recorded meanwhile: the system minute of base + 2, the app minute of base + 3.
  write({observedMinute(base + 2, 60)});
  exec(QStringLiteral("INSERT INTO app_minutes (minute, app, observed) VALUES (%1, 1, 60)").arg(base + 3));
  // The app recorder has recorded through base + 4 only; the system recorder through now.
  exec(QStringLiteral("INSERT INTO meta (key, value) VALUES (1, %1), (2, %2)")
           .arg(now.secondsSince1970, 0, 'f')
           .arg(Date::fromMinute(base + 4).secondsSince1970, 0, 'f'));
  apply(now);
  EXPECT_EQ(
      raw().texts(QStringLiteral("SELECT (minute - %1) || ':' || printf('%g', observed_s) FROM minutes ORDER BY minute")
                      .arg(base)),
      (QStringList{QStringLiteral("0:40"), QStringLiteral("1:40"), QStringLiteral("2:60")}));
  EXPECT_EQ(raw().texts(
                QStringLiteral("SELECT (minute - %1) || ':' || printf('%g', observed) FROM app_minutes ORDER BY minute")
                    .arg(base)),
            (QStringList{QStringLiteral("0:40"), QStringLiteral("1:40"), QStringLiteral("3:60")}));
  EXPECT_EQ(
      raw().texts(
          QStringLiteral("SELECT (minute - %1) || ':' || printf('%g', observed_s) FROM aside_minutes ORDER BY minute, "
                         "observed_s")
              .arg(base)),
      (QStringList{QStringLiteral("1:50"), QStringLiteral("2:40"), QStringLiteral("3:40"), QStringLiteral("4:40")}));
}

// Rows kept aside come back once the clock and the believed time have both passed them, whatever the
// clock's verdict: a clock doubted two days ahead gives back what lies before the believed time, one
// two days behind nothing it has not passed.
TEST_F(HistoryRetentionTest, RowsKeptAsideComeBackOnceTheClockAndTheBelievedTimeHaveBothPassedThem) {
  const Date now = local(2025, 3, 20, 10, 15);
  exec(QStringLiteral("INSERT INTO apps (id, bundle, name) VALUES (1, 'org.example.editor', 'Editor')"));
  for (const std::int64_t minute : {minuteOf(now) - 100, minuteOf(now) + 100}) keepAside(minute);
  believedAt(now);
  EXPECT_EQ(apply(at(now - 2 * 86400.0)), WallClockTrust::Verdict::doubted);
  EXPECT_EQ(count("minutes"), 0);
  believedAt(now);
  EXPECT_EQ(apply(at(now + 2 * 86400.0)), WallClockTrust::Verdict::doubted);
  EXPECT_EQ(raw().texts(QStringLiteral("SELECT minute - %1 FROM minutes").arg(minuteOf(now))),
            QStringList{QStringLiteral("-100")});
  EXPECT_EQ(raw().texts(QStringLiteral("SELECT minute - %1 FROM app_minutes").arg(minuteOf(now))),
            QStringList{QStringLiteral("-100")});
  EXPECT_EQ(raw().texts(QStringLiteral("SELECT minute - %1 FROM aside_minutes").arg(minuteOf(now))),
            QStringList{QStringLiteral("100")});
}

// A recorder that does not record holds nothing back (app usage switched off, a recorder not started
// yet): rows come back past where it recorded through, which goes on past them, so that recording, it
// adds nothing into them. A recorder that records holds them back.
TEST_F(HistoryRetentionTest, ARecorderThatDoesNotRecordHoldsNothingBack) {
  const Date now = local(2025, 3, 20, 10, 15);
  exec(QStringLiteral("INSERT INTO apps (id, bundle, name) VALUES (1, 'org.example.editor', 'Editor')"));
  keepAside(minuteOf(now) - 100);
  exec(QStringLiteral("INSERT INTO meta (key, value) VALUES (1, %1), (2, %2)")
           .arg((now - 300 * 60.0).secondsSince1970, 0, 'f')
           .arg((now - 200 * 60.0).secondsSince1970, 0, 'f'));
  believedAt(now);
  for (const HistoryRetention::Recording recording :
       {HistoryRetention::Recording{}, HistoryRetention::Recording{.system = false},
        HistoryRetention::Recording{.apps = false}}) {
    apply(at(now), recording);
    EXPECT_EQ(count("minutes"), 0);
  }
  apply(at(now), {.system = false, .apps = false});
  EXPECT_EQ(count("minutes"), 1);
  EXPECT_EQ(count("app_minutes"), 1);
  for (const int key : {1, 2}) {
    EXPECT_EQ(real(QStringLiteral("SELECT value FROM meta WHERE key = %1").arg(key)),
              Date::fromMinute(minuteOf(now)).secondsSince1970);
  }
}

// A day row dated ahead of the clock is kept aside with the app and workflow rows of its day, and comes back
// whole once its day has passed, only into a day no table holds a row of. Ahead of a clock the system
// said is right, a wrong clock dated it: it never comes back.
TEST_F(HistoryRetentionTest, DayRowsDatedAheadOfTheClockAreKeptAsideAndComeBackWholeIntoFreeDays) {
  const Date now = local(2025, 3, 20, 10, 15);
  exec(QStringLiteral("INSERT INTO apps (id, bundle, name) VALUES (1, 'org.example.editor', 'Editor')"));
  const auto foldedDay = [&](Date start) {
    const std::int64_t s = minuteOf(start);
    exec(QStringLiteral("INSERT INTO day_summaries (start_minute, end_minute, first_minute, last_minute, observed_s) "
                        "VALUES (%1, %2, %1, %1, 600)")
             .arg(s)
             .arg(s + 1440));
    exec(QStringLiteral("INSERT INTO app_days (start_minute, end_minute, app, observed) VALUES (%1, %2, 1, 600)")
             .arg(s)
             .arg(s + 1440));
    exec(QStringLiteral("INSERT INTO workflow_days (start_minute, category, minutes, sessions, known_s, elevated_s, "
                        "critical_s, unknown_s, swap_out_bytes, cpu_high_s, cpu_s) VALUES (%1, 'video', 10, 0, 0, 0, "
                        "0, 600, 0, 0, 0)")
             .arg(s));
  };
  for (const Date day : {local(2025, 3, 20), local(2025, 3, 25), local(2025, 3, 27)}) foldedDay(day);
  believedAt(now);
  EXPECT_EQ(apply(at(now)), WallClockTrust::Verdict::believed);
  // Today's row stays: the day began before the clock, and holds minutes of its own.
  for (const char* table : {"day_summaries", "app_days", "workflow_days"}) {
    EXPECT_EQ(count(table), 1) << table;
    EXPECT_EQ(count(QStringLiteral("aside_%1").arg(QLatin1StringView(table)).toLatin1().constData()), 2) << table;
  }
  // The clock passes the days; on the 27th it recorded a minute.
  write({observedMinute(minuteOf(local(2025, 3, 27, 9)), 60)});
  const Date later = local(2025, 3, 28, 1);
  believedAt(later);
  apply(at(later));
  const QString back = QStringLiteral("SELECT start_minute FROM %1 ORDER BY start_minute");
  const QStringList days{QString::number(minuteOf(local(2025, 3, 20))), QString::number(minuteOf(local(2025, 3, 25)))};
  for (const char* table : {"day_summaries", "app_days", "workflow_days"}) {
    EXPECT_EQ(raw().texts(back.arg(QLatin1StringView(table))), days) << table;
  }
  EXPECT_EQ(count("aside_day_summaries"), 1);

  // Ahead of a clock the system said is right, it never comes back.
  foldedDay(local(2025, 3, 30));
  apply(at(later, true));
  believedAt(local(2025, 4, 2));
  apply(at(local(2025, 4, 2)));
  EXPECT_EQ(count("day_summaries"), 2);
  EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM aside_day_summaries WHERE dated_wrong = 1")), 1);
}

// A folded day holds all its minutes: what was kept aside there stays aside, where coming back it would be
// folded onto the day's totals; a minute kept aside in a day without a row still comes back and is folded.
TEST_F(HistoryRetentionTest, MinutesKeptAsideNeverComeBackIntoAFoldedDay) {
  const Date now = local(2025, 3, 20, 10, 15);
  const std::int64_t folded = minuteOf(local(2025, 2, 10, 10, 2));
  const std::int64_t unused = minuteOf(local(2025, 2, 12, 10, 2));
  exec(QStringLiteral("INSERT INTO apps (id, bundle, name) VALUES (1, 'org.example.editor', 'Editor')"));
  write({observedMinute(folded, 60)});
  exec(QStringLiteral("INSERT INTO app_minutes (minute, app, observed) VALUES (%1, 1, 60)").arg(folded));
  apply(now);
  ASSERT_EQ(count("minutes"), 0);
  for (const std::int64_t minute : {folded, unused}) keepAside(minute);
  apply(now + 60);
  EXPECT_EQ(raw().texts(QStringLiteral("SELECT (start_minute <= %1 AND end_minute > %1) || ':' || "
                                       "printf('%g', observed_s) FROM day_summaries ORDER BY start_minute")
                            .arg(folded)),
            (QStringList{QStringLiteral("1:60"), QStringLiteral("0:40")}));
  EXPECT_EQ(raw().texts(QStringLiteral("SELECT printf('%g', observed) FROM app_days ORDER BY start_minute")),
            (QStringList{QStringLiteral("60"), QStringLiteral("40")}));
  EXPECT_EQ(integer(QStringLiteral("SELECT minute FROM aside_minutes")), folded);
  EXPECT_EQ(integer(QStringLiteral("SELECT minute FROM aside_app_minutes")), folded);
}

// Recorded-through times never stay more than an hour ahead of a believed clock, and only as far
// ahead as rows were recorded: recording goes on from the clock as soon as nothing lies ahead of it.
TEST_F(HistoryRetentionTest, TheRecordedThroughTimesComeDownToWhatIsRecordedAheadOfTheClock) {
  const Date now = local(2025, 3, 20, 10, 15, 20);
  exec(QStringLiteral("INSERT INTO meta (key, value) VALUES (1, %1), (2, %2)")
           .arg(now.secondsSince1970 + 7200, 0, 'f', 3)
           .arg(now.secondsSince1970 + 59 * 60, 0, 'f', 3));
  write({observedMinute(minuteOf(now) + 30, 60), observedMinute(minuteOf(now) + 90, 60)});
  // A clock set back three hours, believed.
  believedAt(now + 3 * 3600.0, now + 3 * 3600.0);
  apply(ClockReading(now, 0, 7, false));
  EXPECT_EQ(real(QStringLiteral("SELECT value FROM meta WHERE key = 1")),
            Date::fromMinute(minuteOf(now) + 31).secondsSince1970);
  EXPECT_EQ(real(QStringLiteral("SELECT value FROM meta WHERE key = 2")), now.secondsSince1970);
  exec(QStringLiteral("UPDATE meta SET value = %1 WHERE key = 1").arg(now.secondsSince1970 + 20, 0, 'f', 3));
  write({observedMinute(minuteOf(now), 20)});
  apply(now);
  // Within the clock's own minute, what was recorded stays recorded through.
  EXPECT_EQ(real(QStringLiteral("SELECT value FROM meta WHERE key = 1")), now.secondsSince1970 + 20);
}

TEST_F(HistoryRetentionTest, DayRowsLeaveWhenTheyEndAtTheStartOfTheYear) {
  const Date now = local(2025, 3, 20, 10, 15);
  const std::int64_t keepFrom = minuteOf(local(2024, 3, 20));  // 365 days before today
  exec(QStringLiteral("INSERT INTO day_summaries (start_minute, end_minute, first_minute, last_minute, observed_s) "
                      "VALUES (%1, %2, %1, %1, 60), (%3, %4, %3, %3, 60), (%5, %6, %5, %5, 60)")
           .arg(keepFrom - 1440)
           .arg(keepFrom)
           .arg(keepFrom - 1439)
           .arg(keepFrom + 1)
           .arg(minuteOf(local(2025, 3, 21)))
           .arg(minuteOf(local(2025, 3, 22))));
  exec(QStringLiteral("INSERT INTO workflow_days (start_minute, category, minutes, sessions, known_s, elevated_s, "
                      "critical_s, unknown_s, swap_out_bytes, cpu_high_s, cpu_s) VALUES "
                      "(%1, 'video', 1, 0, 0, 0, 0, 60, 0, 0, 0), (%2, 'video', 1, 0, 0, 0, 0, 60, 0, 0, 0)")
           .arg(keepFrom - 1439)
           .arg(keepFrom - 1441));
  write({observedMinute(keepFrom - 1, 60), observedMinute(keepFrom, 60)});
  apply(now);

  // A day row dated ahead of the clock is kept aside: the history deletes by age alone.
  EXPECT_EQ(raw().texts(QStringLiteral("SELECT end_minute FROM day_summaries ORDER BY start_minute")),
            (QStringList{QString::number(keepFrom + 1), QString::number(minuteOf(local(2024, 3, 21)))}));
  EXPECT_EQ(integer(QStringLiteral("SELECT start_minute FROM aside_day_summaries")), minuteOf(local(2025, 3, 21)));
  EXPECT_EQ(integer(QStringLiteral("SELECT start_minute FROM workflow_days")), keepFrom - 1439);
  EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM minutes")), 0);
}

TEST_F(HistoryRetentionTest, FoldingADayAgainMergesIntoItsSummary) {
  const Date now = local(2025, 3, 20, 10, 15);
  const std::int64_t dayStart = minuteOf(local(2025, 2, 10));
  DaySummary stored;
  stored.startMinute = dayStart;
  stored.endMinute = dayStart + 1440;
  stored.firstMinute = dayStart + 600;
  stored.lastMinute = dayStart + 700;
  stored.totals.observedSeconds = 120;
  stored.busiestCPU = LoadMinute{Date::fromMinute(dayStart + 650), 0.8, 60};
  stored.busiestGPU = LoadMinute{Date::fromMinute(dayStart + 650), 0.4, 60};
  SystemHistoryTables::writeDaySummary(database_, stored);

  MinuteSummary late = observedMinute(dayStart + 500, 60, 0.8);  // as busy, and earlier
  late.totals.gpu = {60, 60 * 0.3, 0, 0.3};
  write({late, observedMinute(dayStart + 900, 60, 0.5)});
  apply(now);

  const std::vector<DaySummary> summaries = days();
  ASSERT_EQ(summaries.size(), 1u);
  const DaySummary& day = summaries.front();
  EXPECT_EQ(day.totals.observedSeconds, 240);
  EXPECT_EQ(day.firstMinute, dayStart + 500);
  EXPECT_EQ(day.lastMinute, dayStart + 900);
  EXPECT_EQ(day.busiestCPU->start, Date::fromMinute(dayStart + 500));
  EXPECT_EQ(day.busiestGPU->start, Date::fromMinute(dayStart + 650));
}

TEST_F(HistoryRetentionTest, DaylightSavingDaysFoldOverTheirOwnLength) {
  struct Case {
    const char* name;
    Date day;
    Date next;
    std::int64_t minutes;
  };
  const Case cases[] = {
      {"spring forward", local(2025, 3, 30), local(2025, 3, 31), 1380},
      {"fall back", local(2024, 10, 27), local(2024, 10, 28), 1500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec(QStringLiteral("DELETE FROM day_summaries"));
    const std::int64_t start = minuteOf(c.day);
    write({observedMinute(start, 60), observedMinute(minuteOf(c.next) - 1, 60), observedMinute(minuteOf(c.next), 30)});
    apply(c.next + 40 * 86400.0);

    const std::vector<DaySummary> summaries = days();
    ASSERT_EQ(summaries.size(), 2u);
    EXPECT_EQ(summaries[0].startMinute, start);
    EXPECT_EQ(summaries[0].endMinute - summaries[0].startMinute, c.minutes);
    EXPECT_EQ(summaries[0].totals.observedSeconds, 120);
    EXPECT_EQ(summaries[1].startMinute, minuteOf(c.next));
    EXPECT_EQ(summaries[1].totals.observedSeconds, 30);
  }
}

TEST_F(HistoryRetentionTest, AppAndWorkflowMinutesFoldIntoDayRowsOfTheirOwn) {
  const Date now = local(2025, 3, 20, 10, 15);
  const std::int64_t dayStart = minuteOf(local(2025, 2, 5));
  const std::int64_t dayEnd = minuteOf(local(2025, 2, 6));
  exec(
      QStringLiteral("INSERT INTO apps (id, bundle, name) VALUES (1, 'org.example.editor', 'Editor'), "
                     "(2, 'org.example.gone', 'Gone')"));
  // The second app's only minute is older than the kept year.
  exec(QStringLiteral("INSERT INTO app_minutes (minute, app, observed, memory_peak, cpu_time) VALUES "
                      "(%1, 1, 60, 3e9, 5), (%2, 1, 40, 2e9, 7), (%3, 2, 60, 1e9, 1)")
           .arg(dayStart + 10)
           .arg(dayStart + 11)
           .arg(minuteOf(local(2024, 1, 1))));
  exec(QStringLiteral("INSERT INTO workflow_minutes (minute, category, session) VALUES (%1, 'development', 4), "
                      "(%2, 'development', %3), (%4, 'video', 0)")
           .arg(dayStart + 10)
           .arg(dayStart + 11)
           .arg(dayStart + 10)
           .arg(dayStart + 12));
  exec(QStringLiteral("INSERT INTO meta (key, value) VALUES (4, %1), (5, %1)")
           .arg(Date::fromMinute(dayStart).secondsSince1970, 0, 'f'));
  apply(now);

  // No system minute that day: app and workflow rows, but no day summary.
  EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM day_summaries")), 0);
  EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM app_minutes")), 0);
  EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM workflow_minutes")), 0);
  test::RawSQLite file = raw();
  EXPECT_EQ(file.texts(QStringLiteral("SELECT start_minute || ',' || end_minute || ',' || app || ',' || observed || "
                                      "',' || memory_peak || ',' || cpu_time FROM app_days")),
            QStringList{QStringLiteral("%1,%2,1,100.0,3000000000.0,12.0").arg(dayStart).arg(dayEnd)});
  EXPECT_EQ(
      file.texts(QStringLiteral("SELECT category || ',' || minutes || ',' || sessions || ',' || known_s || ',' || "
                                "unknown_s FROM workflow_days WHERE start_minute = %1 ORDER BY category")
                     .arg(dayStart)),
      (QStringList{QStringLiteral("development,2,2,0.0,120.0"), QStringLiteral("video,1,0,0.0,60.0")}));
  // The app whose rows aged out goes; the folded one stays for its day row.
  EXPECT_EQ(file.texts(QStringLiteral("SELECT bundle FROM apps")), QStringList{QStringLiteral("org.example.editor")});

  // A year later its day row ages out, and the app with it.
  apply(now + 366 * 86400.0);
  EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM app_days")), 0);
  EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM apps")), 0);
}

TEST_F(HistoryRetentionTest, FoldingAppAndWorkflowDaysTwiceAddsUp) {
  exec(QStringLiteral("INSERT INTO apps (id, bundle, name) VALUES (1, 'org.example.editor', 'Editor')"));
  exec(QStringLiteral(
      "INSERT INTO app_minutes (minute, app, observed, memory_peak) VALUES (10, 1, 60, 5), (11, 1, 60, 9)"));
  exec(
      QStringLiteral("INSERT INTO minutes (minute, mem_normal_s, mem_warning_s, mem_critical_s, swap_out_bytes, "
                     "cpu_high_s, cpu_s, swap_s) VALUES (10, 30, 20, 10, 500, 15, 60, 60)"));
  exec(QStringLiteral(
      "INSERT INTO workflow_minutes (minute, category, session) VALUES (10, 'gaming', 3), (11, 'gaming', 3)"));

  // Without meta key 5 no workflow minute counts as written, so none folds.
  WorkflowHistoryTables::foldWorkflowDay(database_, 0, 0, 20);
  EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM workflow_days")), 0);

  exec(QStringLiteral("INSERT INTO meta (key, value) VALUES (5, 0)"));
  for (int pass = 0; pass < 2; ++pass) {
    AppHistoryTables::foldAppDay(database_, 0, 1440, 0, 20);
    WorkflowHistoryTables::foldWorkflowDay(database_, 0, 0, 20);
  }
  test::RawSQLite file = raw();
  EXPECT_EQ(file.texts(QStringLiteral("SELECT observed || ',' || memory_peak FROM app_days")),
            QStringList{QStringLiteral("240.0,9.0")});
  EXPECT_EQ(
      file.texts(QStringLiteral("SELECT minutes || ',' || sessions || ',' || known_s || ',' || elevated_s || ',' || "
                                "critical_s || ',' || unknown_s || ',' || swap_out_bytes || ',' || cpu_high_s || "
                                "',' || cpu_s || ',' || swap_known_s FROM workflow_days")),
      QStringList{QStringLiteral("4,2,120.0,60.0,20.0,120.0,1000,30.0,120.0,120.0")});

  // A day row that ended where the kept year starts goes; one ending a minute later stays.
  exec(QStringLiteral("UPDATE app_days SET end_minute = 100"));
  exec(QStringLiteral("INSERT INTO app_days (start_minute, end_minute, app, observed) VALUES (1, 101, 1, 1)"));
  EXPECT_TRUE(AppHistoryTables::trimApps(database_, 100));
  EXPECT_EQ(file.texts(QStringLiteral("SELECT end_minute FROM app_days")), QStringList{QStringLiteral("101")});
  // Nothing left to trim: the caller can skip looking for names no row refers to.
  EXPECT_FALSE(AppHistoryTables::trimApps(database_, 100));
}

// A clock more than a day behind a floor the system's word set is behind: it changes nothing at all.
TEST_F(HistoryRetentionTest, AClockFarBehindAnExactFloorChangesNothing) {
  const Date recordedThrough = local(2025, 3, 20, 10, 15);
  const std::int64_t old = minuteOf(local(2025, 2, 1));
  write({observedMinute(old, 60), observedMinute(minuteOf(recordedThrough) - 1, 60)});
  exec(QStringLiteral("INSERT INTO meta (key, value) VALUES (1, %1)").arg(recordedThrough.secondsSince1970, 0, 'f'));
  for (const Date now : {recordedThrough - 86400.0 - 1, Date::fromSeconds(0)}) {
    believedAt(recordedThrough, std::nullopt, true);
    EXPECT_EQ(apply(ClockReading(now, 10, 8, false)), WallClockTrust::Verdict::behind);
    EXPECT_EQ(count("minutes"), 2);
    EXPECT_EQ(count("aside_minutes"), 0);
    EXPECT_EQ(count("day_summaries"), 0);
    EXPECT_EQ(real(QStringLiteral("SELECT value FROM meta WHERE key = 1")), recordedThrough.secondsSince1970);
  }
}

// The hour's rule: a believed clock set back while running by less than a day deletes what it
// recorded itself more than an hour ahead of it, never past its own reading before the step; what
// another clock recorded there is kept aside. A clock set back further is doubted and deletes
// nothing.
TEST_F(HistoryRetentionTest, ASetBackDeletesOnlyWhatTheClockRecordedItself) {
  const Date readAt = local(2025, 3, 20, 10, 15);
  const std::int64_t last = minuteOf(readAt);
  const auto reset = [&] {
    for (const char* table : {"minutes", "aside_minutes"})
      exec(QStringLiteral("DELETE FROM %1").arg(QLatin1StringView(table)));
    // Before its stretch, from three hours back, another clock recorded.
    write({observedMinute(last - 270, 60), observedMinute(last - 210, 60), observedMinute(last - 120, 60),
           observedMinute(last - 1, 60), observedMinute(last + 30, 60)});
    believedAt(readAt, readAt - 3 * 3600.0);
  };
  reset();
  EXPECT_EQ(apply(ClockReading(readAt - 5 * 3600.0, 0, 7, false)), WallClockTrust::Verdict::believed);
  // Within the hour ahead, a row stays where it is.
  EXPECT_EQ(raw().texts(QStringLiteral("SELECT minute - %1 FROM minutes ORDER BY minute").arg(last)),
            QStringList{QStringLiteral("-270")});
  // Recorded by another clock, or past the clock's own reading: kept aside.
  EXPECT_EQ(raw().texts(QStringLiteral("SELECT minute - %1 FROM aside_minutes ORDER BY minute").arg(last)),
            (QStringList{QStringLiteral("-210"), QStringLiteral("30")}));

  reset();
  EXPECT_EQ(apply(ClockReading(readAt - 25 * 3600.0, 0, 7, false)), WallClockTrust::Verdict::doubted);
  EXPECT_EQ(count("minutes") + count("aside_minutes"), 5);
}

// Set right, the clock is believed by the running clock again: what the doubted clock dated ahead
// of it is kept aside, and the recorded-through times come down to the clock, so recording goes on
// at once. The rows believed clocks recorded stay.
TEST_F(HistoryRetentionTest, AClockSetRightKeepsWhatADoubtedClockDatedAheadOfItAside) {
  const Date from = local(2025, 3, 20, 10, 15);
  const Date wrong = from + 2 * 365 * 86400.0;
  write({observedMinute(minuteOf(from) - 1, 60), observedMinute(minuteOf(wrong), 60),
         observedMinute(minuteOf(wrong) + 1, 60)});
  exec(QStringLiteral("INSERT OR REPLACE INTO meta (key, value) VALUES (1, %1), (2, %1)")
           .arg((wrong + 120).secondsSince1970, 0, 'f'));
  believedAt(from);
  // While the wrong clock holds, nothing goes.
  EXPECT_EQ(apply(ClockReading(wrong + 120, 120, 7, false)), WallClockTrust::Verdict::doubted);
  EXPECT_TRUE(hasMinute(minuteOf(wrong)));

  const Date right = from + 1800 + 20;
  EXPECT_EQ(apply(ClockReading(right, 1820, 7, false)), WallClockTrust::Verdict::believed);
  EXPECT_TRUE(hasMinute(minuteOf(from) - 1));
  EXPECT_EQ(count("minutes"), 1);
  EXPECT_EQ(count("aside_minutes"), 2);
  EXPECT_EQ(real(QStringLiteral("SELECT value FROM meta WHERE key = 1")), right.secondsSince1970);
  EXPECT_EQ(real(QStringLiteral("SELECT value FROM meta WHERE key = 2")), right.secondsSince1970);
}

// A doubted clock keeps what lies ahead of it aside from its next minute: out of every read, not
// deleted, and what was recorded ahead no longer holds recording back. Once it has passed them and
// recorded past them, they come back.
TEST_F(HistoryRetentionTest, ADoubtedClockKeepsWhatLiesAheadAside) {
  const Date end = local(2025, 3, 20, 10, 15);
  write({observedMinute(minuteOf(end) - 1, 60), observedMinute(minuteOf(end) - 2, 60)});
  exec(QStringLiteral("INSERT INTO meta (key, value) VALUES (1, %1)").arg(end.secondsSince1970, 0, 'f'));
  believedAt(end);
  const Date back = end - 2 * 86400.0;
  EXPECT_EQ(apply(ClockReading(back, 0, 7, false)), WallClockTrust::Verdict::doubted);
  EXPECT_EQ(count("minutes"), 0);
  EXPECT_EQ(count("aside_minutes"), 2);
  EXPECT_EQ(real(QStringLiteral("SELECT value FROM meta WHERE key = 1")), back.secondsSince1970);
  // Two days on, recorded through, the clock has held a day and is believed.
  const Date later = back + 2 * 86400.0 + 60;
  exec(QStringLiteral("UPDATE meta SET value = %1 WHERE key = 1").arg(later.secondsSince1970, 0, 'f'));
  EXPECT_EQ(apply(ClockReading(later, 2 * 86400.0 + 60, 7, false)), WallClockTrust::Verdict::believed);
  EXPECT_EQ(count("minutes"), 2);
  EXPECT_EQ(count("aside_minutes"), 0);
}

TEST_F(HistoryRetentionTest, StoredValuesNeverFailTheFoldAndValuesOutOfRangeAreNotFolded) {
  const Date now = local(2025, 3, 20, 10, 15);
  const std::int64_t day = minuteOf(local(2025, 2, 10));
  const std::int64_t first = day + 600;
  // A table another tool made without its NOT NULL constraints, so a NULL can be stored.
  const QStringList columns = HistoryFileFormat::minuteColumnNames();
  QStringList definitions;
  for (const auto& column : HistoryFileFormat::minuteColumns) {
    definitions << QLatin1StringView(column.name) +
                       (column.integer ? QStringLiteral(" INTEGER") : QStringLiteral(" REAL"));
  }
  exec(QStringLiteral("DROP TABLE minutes"));
  exec(QStringLiteral("CREATE TABLE minutes (minute INTEGER PRIMARY KEY, %1) WITHOUT ROWID")
           .arg(definitions.join(QStringLiteral(", "))));
  // Two sound minutes whose swap counts together pass the integer range, one with negative seconds,
  // one with a NULL; each in a workflow minute.
  exec(QStringLiteral("INSERT INTO minutes (%1) SELECT %2 FROM (SELECT 0)")
           .arg(QStringLiteral("minute, ") + columns.join(QStringLiteral(", ")),
                QStringLiteral("%1, 60, ").arg(first) +
                    QStringList(30, QStringLiteral("0")).join(QStringLiteral(", "))));
  exec(QStringLiteral("INSERT INTO minutes (%1) SELECT minute + 1, %2 FROM minutes")
           .arg(QStringLiteral("minute, ") + columns.join(QStringLiteral(", ")), columns.join(QStringLiteral(", "))));
  exec(QStringLiteral("UPDATE minutes SET swap_out_bytes = 5000000000000000000, mem_normal_s = 60"));
  exec(QStringLiteral("INSERT INTO minutes (minute, observed_s, mem_normal_s) VALUES (%1, -30, 60)").arg(first + 2));
  exec(QStringLiteral("INSERT INTO minutes (minute, observed_s, mem_normal_s) VALUES (%1, 60, NULL)").arg(first + 3));
  for (int i = 0; i < 4; ++i) {
    exec(QStringLiteral("INSERT INTO workflow_minutes VALUES (%1, 'development', 1)").arg(first + i));
  }
  exec(QStringLiteral("INSERT INTO workflow_minutes VALUES (%1, 'development', -4)").arg(first + 4));
  exec(QStringLiteral("INSERT INTO meta VALUES (5, %1)").arg(day * 60));
  // A day row of that day that ends before it starts.
  exec(QStringLiteral("INSERT INTO day_summaries (start_minute, observed_s, end_minute, first_minute, last_minute) "
                      "VALUES (%1, 500, %2, %1, %1)")
           .arg(day)
           .arg(day - 10));
  // App rows: a sound one, one with negative seconds, one without its name row.
  exec(QStringLiteral("INSERT INTO apps VALUES (1, 'org.example.Editor', 'Editor')"));
  exec(QStringLiteral("INSERT INTO app_minutes (minute, app, observed) VALUES (%1, 1, 30), (%2, 1, -20), (%1, 99, 60)")
           .arg(first)
           .arg(first + 1));

  EXPECT_NO_THROW(apply(now));

  ASSERT_EQ(integer(QStringLiteral("SELECT count(*) FROM day_summaries")), 1);
  EXPECT_EQ(integer(QStringLiteral("SELECT start_minute FROM day_summaries")), day);
  EXPECT_GT(integer(QStringLiteral("SELECT end_minute FROM day_summaries")), day);
  EXPECT_EQ(real(QStringLiteral("SELECT observed_s FROM day_summaries")), 120);
  // Stored clamped: the integer maximum marks a count larger than the format holds, so the row reads
  // as out of range, like any other, and is left out where it is read.
  EXPECT_EQ(integer(QStringLiteral("SELECT swap_out_bytes FROM day_summaries")), INT64_MAX);
  EXPECT_TRUE(days().empty());
  EXPECT_EQ(integer(QStringLiteral("SELECT minutes FROM workflow_days")), 4);
  EXPECT_EQ(integer(QStringLiteral("SELECT swap_out_bytes FROM workflow_days")), INT64_MAX);
  EXPECT_EQ(real(QStringLiteral("SELECT known_s FROM workflow_days")), 120);
  EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM app_days")), 1);
  EXPECT_EQ(real(QStringLiteral("SELECT observed FROM app_days WHERE app = 1")), 30);
  // What was not folded went with the folded minutes.
  for (const char* table : {"minutes", "app_minutes", "workflow_minutes"}) {
    EXPECT_EQ(integer(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1StringView(table))), 0) << table;
  }
  // The next pass runs over the same rows again without failing.
  EXPECT_NO_THROW(apply(now + 60));
}

}  // namespace
}  // namespace tw
