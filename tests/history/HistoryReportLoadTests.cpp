/*
 * Checks what a history report contains when it is loaded from a store's SQLite file together with
 * the minutes still waiting to be written. The tests send batches through the store, or change its
 * rows with raw SQL, then load a report and compare its totals, periods, errors and flags. Each
 * store call takes the time as an argument, so a test decides how clock, frontier and stored
 * minutes lie to each other. Folder, store and batch counter are new for each test, and loops that
 * need a fresh file per case build their own.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTimeZone>
#include <string>

#include "history/HistoryFixtures.h"
#include "history/HistoryStoreTestSupport.h"
#include "history/RawSQLite.h"
#include "history/file/SQLiteDatabase.h"
#include "history/store/HistoryFile.h"
#include "history/tables/HistoryFileFormat.h"
#include "history/tables/SystemHistoryTables.h"
#include "support/TempFolder.h"

namespace tw {
namespace {

using test::noonMinute;
using test::noonSeconds;
using test::observedMinute;

// Loads run on the file directly, in UTC, at noon on Monday 2025-03-03.
class HistoryReportLoadTest : public ::testing::Test {
 protected:
  Date now() const { return Date::fromSeconds(noonSeconds); }

  // Raises the sequence before sending, so the first batch of a test carries 1 and each later one
  // a higher number, even after a submit that failed.
  std::optional<HistoryStoreError> submit(std::vector<MinuteSummary> minutes, std::optional<Date> frontier = {}) {
    return file_.submit(HistoryBatch{std::move(minutes), frontier, ++sequence_, 0}, now(), utc_);
  }
  HistoryFile::LoadedReport load(const HistoryRange& range = HistoryRange::last(30)) {
    return file_.loadReport(range, now(), utc_);
  }
  test::RawSQLite raw() { return test::RawSQLite(file_.path()); }

  // Must stay above file_: members are built in declaration order and file_ takes its path from
  // this folder. Destruction runs in reverse, so the folder outlives the store.
  test::TempFolder folder_;
  HistoryFile file_{folder_.path()};
  QTimeZone utc_ = QTimeZone::utc();
  std::int64_t sequence_ = 0;
};

TEST_F(HistoryReportLoadTest, ASevenDayPeriodAlsoReadsTheSevenDaysBeforeIt) {
  const HistoryWindow selected(HistoryRange::last(7), now(), utc_);
  const std::int64_t first = selected.previous().start.minuteCeil();
  ASSERT_EQ(submit({observedMinute(first - 1, 60), observedMinute(first, 60), observedMinute(noonMinute - 120, 60)}),
            std::nullopt);
  // A day row of another time zone: it starts before the previous period, its midpoint lies inside.
  DaySummary shifted;
  // The row spans 1440 minutes, from first - 600 to first + 840, so its midpoint is first + 120.
  // Its recorded minutes all lie before the period, so counting it shows that the midpoint
  // decides, not when the time was recorded.
  shifted.startMinute = first - 600;
  shifted.endMinute = first + 840;
  shifted.firstMinute = first - 500;
  shifted.lastMinute = first - 400;
  shifted.totals.observedSeconds = 3600;
  {
    SQLiteDatabase database(file_.path());
    SystemHistoryTables::writeDaySummary(database, shifted);
  }

  const HistoryFile::LoadedReport loaded = load(HistoryRange::last(7));
  EXPECT_EQ(loaded.error, std::nullopt);
  const HistoryReport& report = loaded.report;
  EXPECT_EQ(report.window, selected);
  EXPECT_DOUBLE_EQ(report.totals.observedSeconds, 60);
  ASSERT_TRUE(report.previous);
  EXPECT_EQ(report.previous->window, selected.previous());
  // 3600 seconds of the day row plus 60 of the minute at first; counting the minute at first - 1
  // as well would give 3720.
  EXPECT_DOUBLE_EQ(report.previous->totals.observedSeconds, 3660);
  EXPECT_EQ(report.previous->recordedDays, 1);
  EXPECT_FALSE(report.previous->extendsBeyondRetention);
  ASSERT_TRUE(report.apps.scopes);
  EXPECT_EQ(report.apps.scopes->size(), 7u);
}

TEST_F(HistoryReportLoadTest, OnlyTheYearPeriodStartsItsPreviousPeriodBeforeTheRetainedYear) {
  // Nothing is stored here, so the flag follows from the length of the period alone: twice 365
  // days reaches back past a year, twice 90 or 30 does not.
  for (const auto& [days, beyond] : {std::pair{365, true}, std::pair{90, false}, std::pair{30, false}}) {
    const HistoryFile::LoadedReport loaded = load(HistoryRange::last(days));
    ASSERT_TRUE(loaded.report.previous);
    EXPECT_EQ(loaded.report.previous->extendsBeyondRetention, beyond) << days;
  }
}

TEST_F(HistoryReportLoadTest, AMinuteHalfStoredAndHalfPendingCountsOnceWithBothHalves) {
  // Two parts of one minute. Together they make 60 seconds with a mean of (20 * 0.2 + 40 * 0.8) /
  // 60 = 0.6, where a plain average of the two means would give 0.5.
  MinuteSummary firstHalf = observedMinute(noonMinute - 5, 20, 0.2);
  MinuteSummary secondHalf = observedMinute(noonMinute - 5, 40, 0.8);
  ASSERT_EQ(submit({firstHalf}), std::nullopt);
  // The first half is already a row, so adding the second is an update, which the trigger aborts.
  // The file keeps 20 seconds and the store holds the other 40 as pending.
  raw().exec(QStringLiteral(
      "CREATE TRIGGER fail_update BEFORE UPDATE ON minutes BEGIN SELECT RAISE(ABORT, 'disk on fire'); END"));
  ASSERT_NE(submit({secondHalf}), std::nullopt);

  const auto expectWholeMinute = [&] {
    const HistoryFile::LoadedReport loaded = load();
    EXPECT_EQ(loaded.error, std::nullopt);
    EXPECT_DOUBLE_EQ(loaded.report.totals.observedSeconds, 60);
    ASSERT_TRUE(loaded.report.busiestCPUMinute);
    EXPECT_DOUBLE_EQ(loaded.report.busiestCPUMinute->seconds, 60);
    EXPECT_DOUBLE_EQ(loaded.report.busiestCPUMinute->mean, 0.6);
  };
  expectWholeMinute();

  // The load left the second half pending: the next write stores it, and it still counts once.
  raw().exec(QStringLiteral("DROP TRIGGER fail_update"));
  ASSERT_EQ(submit({}), std::nullopt);
  // Had the load itself written the pending half, this later write would have added it again and
  // left 100 seconds.
  EXPECT_EQ(raw().real(QStringLiteral("SELECT observed_s FROM minutes")), 60);
  expectWholeMinute();
}

TEST_F(HistoryReportLoadTest, AnUnrecognizedFileStillGivesTheReportOfThePendingMinutes) {
  QDir().mkpath(folder_.path());
  test::writeFile(file_.path(), "plain text, not a database");
  // The submit fails but its minute stays pending in the store, which is where the 60 seconds of
  // the report come from.
  ASSERT_EQ(submit({observedMinute(noonMinute - 3, 60)}), HistoryStoreError::unrecognizedFile());

  const HistoryFile::LoadedReport loaded = load();
  EXPECT_EQ(loaded.error, HistoryStoreError::unrecognizedFile());
  EXPECT_DOUBLE_EQ(loaded.report.totals.observedSeconds, 60);
  EXPECT_EQ(test::readFile(file_.path()), QByteArray("plain text, not a database"));
}

TEST_F(HistoryReportLoadTest, AClockSetBackLeavesTheRunningMinuteOut) {
  // The running minute is noonMinute, with 30 seconds so far. With the frontier at the clock both
  // minutes count, 60 + 30 = 90. A frontier 1800 seconds ahead is what a clock set back leaves
  // behind, and then only the finished minute's 60 count.
  for (const auto& [frontierAhead, counted] : {std::pair{0.0, 90.0}, std::pair{1800.0, 60.0}}) {
    test::TempFolder folder;
    HistoryFile file(folder.path());
    ASSERT_EQ(
        file.submit(
            HistoryBatch{
                {observedMinute(noonMinute - 1, 60), observedMinute(noonMinute, 30)}, now() + frontierAhead, 1, 0},
            now(), utc_),
        std::nullopt);
    EXPECT_DOUBLE_EQ(file.loadReport(HistoryRange::last(1), now(), utc_).report.totals.observedSeconds, counted)
        << frontierAhead;
  }
}

// The report tells when time is recorded ahead of the clock, whichever minute table holds it, recorded or kept
// aside: a minute after the one running now. The running minute is the one being recorded, not ahead. A row
// kept aside that a wrong clock dated never comes back, nor one a clock recorded beside others but by the
// system's word: neither is told; one the history vouches for is.
TEST_F(HistoryReportLoadTest, TimeRecordedAheadOfTheClockIsTold) {
  // The row of the table is moved to minute, and a flag other than 0 is written to its dated_wrong
  // column; 0 leaves that column as the insert made it.
  struct Case {
    const char* table;
    std::int64_t minute;
    bool ahead;
    int flag = 0;
  };
  const std::int64_t month = 30 * 1440;
  const Case cases[] = {
      {"minutes", noonMinute + 30, true},
      {"minutes", noonMinute, false},
      {"app_minutes", noonMinute + 30, true},
      {"workflow_minutes", noonMinute + 30, true},
      {"aside_minutes", noonMinute + month, true},
      {"aside_minutes", noonMinute, false},
      {"aside_app_minutes", noonMinute + month, true},
      {"aside_workflow_minutes", noonMinute + month, true},
      {"aside_minutes", noonMinute + month, false, 1},
      {"aside_app_minutes", noonMinute + month, false, 1},
      {"aside_workflow_minutes", noonMinute + month, false, 1},
      {"aside_minutes", noonMinute + month, false, 2},
      {"aside_minutes", noonMinute + month, true, 3},
      {"aside_app_minutes", noonMinute + month, true, 3},
  };
  AppUsageTotals totals;
  totals.observedSeconds = 60;
  const AppIdentity editor{QStringLiteral("org.example.Editor"), QStringLiteral("Editor")};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " at " + std::to_string(c.minute - noonMinute) + ", flagged " +
                 std::to_string(c.flag));
    test::TempFolder folder;
    HistoryFile file(folder.path());
    const std::int64_t recorded = noonMinute - 5;
    ASSERT_EQ(file.submit(HistoryBatch{{observedMinute(recorded, 60)}, now(), 1, 0}, now(), utc_), std::nullopt);
    ASSERT_EQ(file.submitApps(
                  AppHistoryBatch{
                      {{recorded, editor, totals}}, {{recorded, WorkflowCategory::development, recorded}}, now(), 1, 0},
                  now(), utc_),
              std::nullopt);
    // Nothing lies after the clock yet, so a true result below comes from the moved row alone.
    EXPECT_FALSE(file.loadReport(HistoryRange::last(1), now(), utc_).report.recordedAhead);

    test::RawSQLite raw(file.path());
    const QString table = QString::fromLatin1(c.table);
    if (table.startsWith(QStringLiteral("aside_"))) {
      // Skipping the six characters of the prefix gives the main table: aside_app_minutes becomes
      // app_minutes. The columns are named because the aside table also has dated_wrong. The
      // delete leaves the row in one place, so the main table cannot answer for it.
      const QString main = table.mid(6);
      const QString columns = HistoryFileFormat::columnsOf(c.table + 6).join(QStringLiteral(", "));
      raw.exec(QStringLiteral("INSERT INTO %1 (%3) SELECT %3 FROM %2; DELETE FROM %2").arg(table, main, columns));
    }
    // This needs no WHERE, because the setup stored one minute, one app row and one workflow row,
    // so the table holds a single row.
    raw.exec(QStringLiteral("UPDATE %1 SET minute = %2").arg(table).arg(c.minute));
    if (c.flag != 0) raw.exec(QStringLiteral("UPDATE %1 SET dated_wrong = %2").arg(table).arg(c.flag));
    EXPECT_EQ(file.loadReport(HistoryRange::last(1), now(), utc_).report.recordedAhead, c.ahead);
  }
}

// A start far ahead is doubted, and the time the history believes lags behind it: rows kept aside between the
// two wait for the clock to be believed, and the report tells when they come back. A row whose minute a table
// already holds never comes back there: it is not told.
TEST_F(HistoryReportLoadTest, TimeKeptOutIsToldOnlyWhereItCanComeBack) {
  ASSERT_EQ(file_.submit(HistoryBatch{{observedMinute(noonMinute - 5, 60)}, now(), 1, 0},
                         ClockReading(now(), 100, 1, false), utc_),
            std::nullopt);
  // Two hundred days after the reading given to the submit, so the rows 10 and 20 minutes past
  // noon lie between the two.
  const ClockReading ahead(now() + 200 * 86400.0, 10, 2, false);
  const QString aside = QStringLiteral("INSERT INTO aside_minutes (minute, observed_s) VALUES (%1, 60)");
  raw().exec(aside.arg(noonMinute + 10));
  raw().exec(QStringLiteral("INSERT INTO minutes (minute, observed_s) VALUES (%1, 60)").arg(noonMinute + 10));
  EXPECT_EQ(file_.loadReport(HistoryRange::last(1), ahead, utc_).report.keptOutFor, std::nullopt);

  // Unlike the minute at + 10, this one has no row in minutes, so the kept row can come back. The
  // check asks only that a value is present, not how long it is.
  raw().exec(aside.arg(noonMinute + 20));
  EXPECT_TRUE(file_.loadReport(HistoryRange::last(1), ahead, utc_).report.keptOutFor.has_value());
}

TEST_F(HistoryReportLoadTest, WorkflowsCountFromTheFirstWorkflowTimeOnly) {
  ASSERT_EQ(submit({observedMinute(noonMinute - 180, 60)}), std::nullopt);
  const Date firstWorkflow = Date::fromSeconds(noonSeconds - 2 * 86400 - 2 * 3600);  // Saturday 10:00
  const std::int64_t saturday = Date::fromSeconds(noonSeconds - 2 * 86400 - 12 * 3600).minuteFloor();
  auto file = raw();
  // The first row lies one minute before the first workflow time and must not count; the other
  // two, at 09:00 and 09:01 on Monday, must.
  file.exec(QStringLiteral("INSERT INTO workflow_minutes VALUES (%1, 'development', %1), (%2, 'development', %2), "
                           "(%3, 'development', %2)")
                .arg(firstWorkflow.minuteFloor() - 1)
                .arg(noonMinute - 180)
                .arg(noonMinute - 179));
  // Day rows of Saturday with 30 minutes and Friday with 45. Saturday's starts at midnight, ten
  // hours before the first workflow time, yet it counts because that time falls within the day.
  // Friday's ends before it.
  file.exec(QStringLiteral("INSERT INTO workflow_days (start_minute, category, minutes, sessions, known_s, "
                           "elevated_s, critical_s, unknown_s, swap_out_bytes, cpu_high_s, cpu_s) VALUES "
                           "(%1, 'video', 30, 1, 0, 0, 0, 1800, 0, 0, 0), (%2, 'video', 45, 1, 0, 0, 0, 2700, 0, 0, 0)")
                .arg(saturday)
                .arg(saturday - 1440));

  // Without the first workflow time nothing was written through the store: nothing counts.
  EXPECT_EQ(load().report.workflows, WorkflowReport());

  // The first workflow time is stored in seconds since 1970. The 'f' format matters: by default
  // arg keeps six significant digits, which would move the time.
  file.exec(QStringLiteral("INSERT INTO meta (key, value) VALUES (5, %1)").arg(firstWorkflow.secondsSince1970, 0, 'f'));
  const WorkflowReport workflows = load().report.workflows;
  EXPECT_EQ(workflows.firstObserved, firstWorkflow);
  EXPECT_EQ(workflows.observedMinutes, 2 + 30);
  ASSERT_EQ(workflows.workflows.size(), 2u);
  EXPECT_EQ(workflows.workflows[0].category, WorkflowCategory::video);
  EXPECT_EQ(workflows.workflows[1].category, WorkflowCategory::development);
  EXPECT_EQ(workflows.workflows[1].minutes, 2);
}

// Figures out of the format's range, as another tool or a damaged write may leave them: a row
// holding one reads as no reading in the report and the inspector, so no impossible figure reaches
// a window or a copied report.
TEST_F(HistoryReportLoadTest, RowsWithAFigureOutOfRangeAreNotCounted) {
  // The submits fold minutes this old into day rows, as the three counts below confirm, while the
  // recent ones stay minutes. So both kinds of table have a good row to copy.
  const std::int64_t old = noonMinute - 40 * 1440;
  std::vector<MinuteSummary> minutes = test::observedMinutes(noonMinute - 120, 30);
  for (MinuteSummary& minute : minutes) minute.totals.swap.swappedIn = 4096;
  const std::vector<MinuteSummary> oldMinutes = test::observedMinutes(old, 30);
  minutes.insert(minutes.end(), oldMinutes.begin(), oldMinutes.end());
  ASSERT_EQ(submit(minutes, now()), std::nullopt);
  AppUsageTotals totals;
  totals.observedSeconds = 60;
  totals.memorySeconds = 60;
  totals.memoryByteSeconds = 6e10;
  totals.memoryPeak = 1e9;
  totals.cpuSeconds = 30;
  totals.cpuObservedSeconds = 60;
  const AppIdentity editor{QStringLiteral("org.example.Editor"), QStringLiteral("Editor")};
  std::vector<WorkflowMinute> workflows;
  for (std::int64_t minute = old; minute < old + 30; ++minute) {
    workflows.push_back({minute, WorkflowCategory::development, old});
  }
  ASSERT_EQ(file_.submitApps(
                AppHistoryBatch{{{noonMinute - 100, editor, totals}, {old, editor, totals}}, workflows, now(), 1, 0},
                now(), utc_),
            std::nullopt);
  ASSERT_EQ(raw().integer(QStringLiteral("SELECT count(*) FROM day_summaries")), 1);
  ASSERT_EQ(raw().integer(QStringLiteral("SELECT count(*) FROM app_days")), 1);
  ASSERT_EQ(raw().integer(QStringLiteral("SELECT count(*) FROM workflow_days")), 1);

  // Ninety days take in the day rows from forty days back, which the default of 30 would leave out
  // of the selected period.
  const HistoryRange range = HistoryRange::last(90);
  const HistoryReport clean = load(range).report;
  const InspectedIntervalResult cleanInterval = file_.inspectedInterval(noonMinute - 180, noonMinute, now(), utc_);
  // Two empty reports would also be equal, so the one compared against must hold some time.
  ASSERT_GT(clean.totals.observedSeconds, 0);

  // Each bad row is a copy of a good one, on a minute or day that has none, with one figure changed.
  struct Case {
    // value goes into the SQL as it stands. SQLite reads 9e999 as infinity because it exceeds the
    // range of a double, and 9223372036854775807 is the largest signed 64-bit integer.
    const char* table;
    const char* key;
    const char* column;
    const char* value;
  };
  const Case cases[] = {
      {"minutes", "minute", "observed_s", "9e999"},
      {"minutes", "minute", "cpu_s", "-9e999"},
      {"minutes", "minute", "cpu_sum", "1e300"},
      {"minutes", "minute", "swap_in_bytes", "9223372036854775807"},
      {"minutes", "minute", "mem_normal_s", "-60"},
      {"day_summaries", "start_minute", "observed_s", "1e300"},
      {"day_summaries", "start_minute", "swap_out_bytes", "9223372036854775807"},
      {"day_summaries", "start_minute", "cpu_best_mean", "9e999"},
      {"app_minutes", "minute", "cpu_time", "9e999"},
      {"app_minutes", "minute", "memory_peak", "9223372036854775807"},
      {"app_minutes", "minute", "observed", "-60"},
      {"app_days", "start_minute", "observed", "1e300"},
      {"app_days", "start_minute", "memory_integral", "-9e999"},
      {"workflow_days", "start_minute", "cpu_s", "9e999"},
      {"workflow_days", "start_minute", "minutes", "9223372036854775807"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + "." + c.column + " = " + c.value);
    const QString table = QLatin1StringView(c.table);
    const QString key = QLatin1StringView(c.key);
    const bool day = key == QStringLiteral("start_minute");
    // from is the good row, to the free place for its copy. old lies at noon, so old % 1440 is 720
    // and the subtraction gives UTC midnight, where the day row starts; its copy goes to the next
    // day. A minute's copy goes 60 minutes before noon, inside the inspected interval but after
    // the good minutes, which end 91 before noon.
    const std::int64_t from = day ? old - old % 1440 : noonMinute - (table == QStringLiteral("minutes") ? 120 : 100);
    const std::int64_t to = day ? from + 1440 : noonMinute - 60;
    const QString shiftEnd = table.endsWith(QStringLiteral("_days")) && table != QStringLiteral("workflow_days")
                                 ? QStringLiteral(", end_minute = end_minute + %1").arg(to - from)
                                 : QString();
    // A table made from a SELECT has no keys or checks, so the copy can be changed there before it
    // is inserted. It belongs to this connection alone and goes with it, so the next case can
    // create bad again.
    raw().exec(QStringLiteral("CREATE TEMP TABLE bad AS SELECT * FROM %1 WHERE %2 = %3; "
                              "UPDATE bad SET %2 = %4, %5 = %6%7; INSERT INTO %1 SELECT * FROM bad;")
                   .arg(table, key)
                   .arg(from)
                   .arg(to)
                   .arg(QLatin1StringView(c.column), QLatin1StringView(c.value), shiftEnd));
    // Without the bad row in place, the comparisons below would pass and prove nothing.
    ASSERT_EQ(raw().integer(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = %3").arg(table, key).arg(to)), 1);

    EXPECT_TRUE(load(range).report == clean);
    EXPECT_TRUE(file_.inspectedInterval(noonMinute - 180, noonMinute, now(), utc_) == cleanInterval);
    // Cases on the same table use the same free place, so the row has to go before the next one.
    raw().exec(QStringLiteral("DELETE FROM %1 WHERE %2 = %3").arg(table, key).arg(to));
  }
}

}  // namespace
}  // namespace tw
