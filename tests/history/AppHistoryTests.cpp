/*
 * Checks how the history file stores and reports app minutes and workflow minutes. Tests hand
 * batches straight to HistoryFile, then look at the result from two sides: the tables and meta
 * values through a raw SQL connection, and the loaded report. Batches carry a sequence number and
 * a generation, so their order within a test matters. Several tests make inserts fail with a
 * trigger, look at what the report shows meanwhile, then drop the trigger and submit an empty
 * batch, which writes the rows held back.
 */
#include <gtest/gtest.h>

#include <QString>
#include <QTimeZone>
#include <vector>

#include "history/HistoryStoreTestSupport.h"
#include "history/RawSQLite.h"
#include "history/store/HistoryFile.h"
#include "support/TempFolder.h"

namespace tw {
namespace {

using test::noonMinute;
using test::noonSeconds;

// Memory is taken as read for the whole observed time at a steady 1000 bytes, so 60 observed
// seconds give a byte integral of 60,000. Rows therefore rank by memory in the order of their
// observed seconds.
AppUsageMinute appMinute(std::int64_t minute, const QString& id, const QString& name, double observed,
                         double peak = 0) {
  AppUsageTotals totals;
  totals.observedSeconds = observed;
  totals.memorySeconds = observed;
  totals.memoryByteSeconds = observed * 1000;
  totals.memoryPeak = peak;
  return {minute, {id, name}, totals};
}

// The row with an empty app id says how much of the minute was recorded at all. Reports take their
// recorded seconds from it and leave it out of the app rows.
AppUsageMinute coverage(std::int64_t minute, double observed) {
  return appMinute(minute, QString(), QString(), observed);
}

// App writes and loads run on the file directly, in UTC, at noon on Monday 2025-03-03.
class AppHistoryTest : public ::testing::Test {
 protected:
  Date now() const { return Date::fromSeconds(noonSeconds); }

  // The number goes up before every submit, failed ones included, so no batch from here is taken
  // for a repeat. The closing 0 is the generation: after deleteHistory(1) a batch must be built by
  // hand with generation 1 to be stored.
  std::optional<HistoryStoreError> submitApps(std::vector<AppUsageMinute> minutes, std::optional<Date> frontier = {},
                                              std::vector<WorkflowMinute> workflows = {}) {
    return file_.submitApps(AppHistoryBatch{std::move(minutes), std::move(workflows), frontier, ++sequence_, 0}, now(),
                            utc_);
  }
  HistoryFile::LoadedReport load() { return file_.loadReport(HistoryRange::last(7), now(), utc_); }
  test::RawSQLite raw() { return test::RawSQLite(file_.path()); }
  // The table must exist before a trigger can be put on it, so a test first submits a batch or
  // calls prepareApps. The RAISE text comes back as the message of the store error.
  void failAppWrites() {
    raw().exec(QStringLiteral(
        "CREATE TRIGGER fail_apps BEFORE INSERT ON app_minutes BEGIN SELECT RAISE(ABORT, 'disk on fire'); END"));
  }
  // Noon less and plus 43,200 s, which is 12 hours: midnight to midnight in UTC.
  DateInterval today() const {
    return {Date::fromSeconds(noonSeconds - 43'200), Date::fromSeconds(noonSeconds + 43'200)};
  }

  // Declared before file_, which takes its path from it. Members are destroyed in reverse, so the
  // store closes before its folder goes.
  test::TempFolder folder_;
  HistoryFile file_{folder_.path()};
  QTimeZone utc_ = QTimeZone::utc();
  std::int64_t sequence_ = 0;
};

TEST_F(AppHistoryTest, PartsOfAMinuteAddUpInOneRowUnderTheNewestName) {
  ASSERT_EQ(submitApps({appMinute(noonMinute - 2, "a", "Old", 20, 3e9)}, now() - 60), std::nullopt);
  // The shared minute adds up to 20 + 40 = 60 s, while its peak is the larger of 3e9 and 2e9, not
  // the later one. This batch's frontier lies 60 s before the first one's, so the stored value
  // must stay.
  ASSERT_EQ(submitApps({appMinute(noonMinute - 2, "a", "New", 40, 2e9), appMinute(noonMinute - 1, "a", "New", 60)},
                       now() - 120),
            std::nullopt);

  test::RawSQLite file = raw();
  EXPECT_EQ(file.integer(QStringLiteral("SELECT count(*) FROM apps")), 1);
  EXPECT_EQ(file.text(QStringLiteral("SELECT name FROM apps")), QStringLiteral("New"));
  EXPECT_EQ(file.integer(QStringLiteral("SELECT count(*) FROM app_minutes")), 2);
  EXPECT_EQ(file.real(QStringLiteral("SELECT observed FROM app_minutes WHERE minute=%1").arg(noonMinute - 2)), 60);
  EXPECT_EQ(file.real(QStringLiteral("SELECT memory_peak FROM app_minutes WHERE minute=%1").arg(noonMinute - 2)), 3e9);
  // The frontier only rises.
  EXPECT_EQ(file.real(QStringLiteral("SELECT value FROM meta WHERE key=2")), noonSeconds - 60);
  // Key 3 marks dropped rows, and is absent as long as none were.
  EXPECT_EQ(file.integer(QStringLiteral("SELECT count(*) FROM meta WHERE key=3")), 0);
}

TEST_F(AppHistoryTest, OldSequencesAndGenerationsAreIgnored) {
  ASSERT_EQ(submitApps({appMinute(noonMinute - 1, "a", "A", 30)}), std::nullopt);
  // Built by hand because sequence_ still holds the number just used. A batch that is ignored is
  // answered like a success, without an error.
  EXPECT_EQ(
      file_.submitApps(AppHistoryBatch{{appMinute(noonMinute - 1, "a", "A", 30)}, {}, {}, sequence_, 0}, now(), utc_),
      std::nullopt);
  // From here generation 1 counts. Batch 99 has a higher number than any before it but belongs to
  // generation 0, so "b" is left out and only "c" is stored.
  ASSERT_EQ(file_.deleteHistory(1), (HistoryFile::Deleted{true, std::nullopt}));
  EXPECT_EQ(file_.submitApps(AppHistoryBatch{{appMinute(noonMinute - 1, "b", "B", 30)}, {}, {}, 99, 0}, now(), utc_),
            std::nullopt);
  EXPECT_EQ(file_.submitApps(AppHistoryBatch{{appMinute(noonMinute - 1, "c", "C", 30)}, {}, {}, 100, 1}, now(), utc_),
            std::nullopt);
  EXPECT_EQ(raw().texts(QStringLiteral("SELECT bundle FROM apps")), QStringList{QStringLiteral("c")});
}

TEST_F(AppHistoryTest, AFailedWriteKeepsTheRowsPendingAndAMinuteCountsOnce) {
  ASSERT_EQ(submitApps({coverage(noonMinute - 3, 20), appMinute(noonMinute - 3, "a", "A", 20)}), std::nullopt);
  failAppWrites();
  EXPECT_EQ(submitApps({coverage(noonMinute - 3, 40), appMinute(noonMinute - 3, "a", "A", 40)}, now()),
            HistoryStoreError::failed(QStringLiteral("disk on fire")));
  // The first batch had no frontier and the second failed, so none may be stored: a frontier
  // without its rows would claim minutes the file lacks.
  EXPECT_EQ(raw().integer(QStringLiteral("SELECT count(*) FROM meta WHERE key=2")), 0);

  // Run once with 20 s stored and 40 s pending, and once with all 60 s stored. Both must give the
  // same report.
  const auto expectWholeMinute = [&] {
    const HistoryFile::LoadedReport loaded = load();
    EXPECT_EQ(loaded.error, std::nullopt);
    EXPECT_EQ(loaded.report.apps.recordedSeconds(std::nullopt), 60);
    const std::vector<AppUsageRow> rows = loaded.report.apps.rows(AppUsageMetric::memory, today());
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].totals.observedSeconds, 60);  // never above a minute
  };
  expectWholeMinute();

  raw().exec(QStringLiteral("DROP TRIGGER fail_apps"));
  // An empty batch is enough to send the pending rows. Adding them twice would give 20 + 40 + 40 =
  // 100 s.
  ASSERT_EQ(submitApps({}), std::nullopt);
  EXPECT_EQ(raw().real(QStringLiteral("SELECT max(observed) FROM app_minutes")), 60);
  EXPECT_EQ(raw().real(QStringLiteral("SELECT value FROM meta WHERE key=2")), noonSeconds);
  expectWholeMinute();
}

TEST_F(AppHistoryTest, BeyondTheCapTheOldestPendingRowsGoAndTheFileSaysSo) {
  // One row in the older minute and 100,000 in the next make one more than is kept, so "z" is the
  // row that goes.
  std::vector<AppUsageMinute> minutes{appMinute(noonMinute - 2, "z", "Z", 60)};
  for (int i = 0; i < 100'000; ++i) minutes.push_back(appMinute(noonMinute - 1, QString::number(i), QString(), 1));
  // Creates the tables without storing a row, so that the trigger can be set before the first
  // write.
  ASSERT_EQ(file_.prepareApps(now(), utc_).error, std::nullopt);
  failAppWrites();
  ASSERT_NE(submitApps(minutes), std::nullopt);
  EXPECT_TRUE(load().report.apps.truncated);

  raw().exec(QStringLiteral("DROP TRIGGER fail_apps"));
  ASSERT_EQ(submitApps({}), std::nullopt);
  test::RawSQLite file = raw();
  EXPECT_EQ(file.integer(QStringLiteral("SELECT count(*) FROM app_minutes")), 100'000);
  EXPECT_EQ(file.integer(QStringLiteral("SELECT count(*) FROM app_minutes WHERE minute=%1").arg(noonMinute - 2)), 0);
  EXPECT_EQ(file.real(QStringLiteral("SELECT value FROM meta WHERE key=3")), 1);

  // The mark outlives this run's pending state, and goes only with the file: another store on the
  // folder, without this one's pending state, reads it from the file until the file is deleted.
  HistoryFile other(folder_.path());
  EXPECT_TRUE(other.loadReport(HistoryRange::last(7), now(), utc_).report.apps.truncated);
  ASSERT_EQ(file_.deleteHistory(1), (HistoryFile::Deleted{true, std::nullopt}));
  EXPECT_FALSE(other.loadReport(HistoryRange::last(7), now(), utc_).report.apps.truncated);
}

TEST_F(AppHistoryTest, TheReportHoldsStoredMinutesAndDayRowsButNeverTheCoverageRow) {
  ASSERT_EQ(submitApps({coverage(noonMinute - 1, 60), appMinute(noonMinute - 1, "a", "A", 60),
                        appMinute(noonMinute - 1, "b", "B", 30)},
                       now()),
            std::nullopt);
  // A folded day two days back, stored as the fold would.
  const std::int64_t dayStart = noonMinute - 720 - 2 * 1440;
  // The app goes in first because the day row below takes its id by a SELECT, which would insert
  // nothing without it. dayStart is noon less 720 minutes, so midnight, less two days of 1440.
  raw().exec(QStringLiteral("INSERT INTO apps(bundle,name) VALUES('c','C')"));
  raw().exec(
      QStringLiteral("INSERT INTO app_days(start_minute,end_minute,app,observed,memory_observed,memory_integral) "
                     "SELECT %1,%2,id,600,600,9e9 FROM apps WHERE bundle='c'")
          .arg(dayStart)
          .arg(dayStart + 1440));

  const AppUsageReport apps = load().report.apps;
  // Three minute rows, the coverage row among them, and one day row.
  EXPECT_EQ(apps.storedMinuteCount, 4);
  EXPECT_TRUE(apps.hasSummarizedDays);
  EXPECT_FALSE(apps.hasShiftedDays);
  EXPECT_EQ(apps.storedFirst, Date::fromMinute(dayStart));
  // Only the coverage row counts: the 60 s and 30 s of the apps overlap it, and the folded day has
  // no such row.
  EXPECT_EQ(apps.recordedSeconds(std::nullopt), 60);
  std::vector<QString> ids;
  for (const AppUsageRow& row : apps.rows(AppUsageMetric::memory, std::nullopt)) ids.push_back(row.app.id);
  // By memory integral: 9e9 for "c", 60,000 for "a" and 30,000 for "b".
  EXPECT_EQ(ids, (std::vector<QString>{"c", "a", "b"}));
  EXPECT_EQ(apps.rows(AppUsageMetric::memory, today()).size(), 2U);
  const DateInterval folded{Date::fromMinute(dayStart), Date::fromMinute(dayStart + 1440)};
  EXPECT_EQ(apps.rows(AppUsageMetric::memory, folded).at(0).app.name, QStringLiteral("C"));
}

TEST_F(AppHistoryTest, AClockSetBackLeavesTheRunningMinuteOut) {
  // With the frontier at the clock, the running minute counts: 60 + 30 = 90 s. With it 1800 s
  // ahead, as after a step back, only the finished minute's 60 s do.
  for (const auto& [frontierAhead, counted] : {std::pair{0.0, 90.0}, std::pair{1800.0, 60.0}}) {
    // A new file for each case, since a frontier only rises and would carry over.
    test::TempFolder folder;
    HistoryFile file(folder.path());
    ASSERT_EQ(
        file.submitApps(
            AppHistoryBatch{{coverage(noonMinute - 1, 60), coverage(noonMinute, 30)}, {}, now() + frontierAhead, 1, 0},
            now(), utc_),
        std::nullopt);
    EXPECT_EQ(file.loadReport(HistoryRange::last(1), now(), utc_).report.apps.recordedSeconds(std::nullopt), counted)
        << frontierAhead;
  }
}

TEST_F(AppHistoryTest, TheFirstValueOfAWorkflowMinuteWins) {
  const std::int64_t m = noonMinute - 5;
  const WorkflowMinute first{m, WorkflowCategory::development, 0};
  const WorkflowMinute second{m, WorkflowCategory::development, m - 2};
  ASSERT_EQ(file_.prepareApps(now(), utc_).error, std::nullopt);
  raw().exec(
      QStringLiteral("CREATE TRIGGER fail_workflows BEFORE INSERT ON workflow_minutes BEGIN "
                     "SELECT RAISE(ABORT, 'disk on fire'); END"));
  ASSERT_NE(submitApps({}, {}, {first}), std::nullopt);
  // Minute m comes again with another session while its first value is still pending. Only m + 1
  // is new, so the report counts two minutes.
  ASSERT_NE(submitApps({}, {}, {second, {m + 1, WorkflowCategory::development, 0}}), std::nullopt);
  // While the writes fail the report sees the pending minutes.
  const HistoryFile::LoadedReport loaded = load();
  EXPECT_EQ(loaded.error, std::nullopt);
  EXPECT_EQ(loaded.report.workflows.observedMinutes, 2);
  EXPECT_EQ(loaded.report.workflows.firstObserved, Date::fromMinute(m));

  raw().exec(QStringLiteral("DROP TRIGGER fail_workflows"));
  ASSERT_EQ(submitApps({}), std::nullopt);
  // Now the repeat meets a stored row instead of a pending one, and the first value must win
  // again. Only m - 10 is added, making three rows.
  ASSERT_EQ(submitApps({}, {}, {second, {m - 10, WorkflowCategory::development, 0}}), std::nullopt);
  test::RawSQLite file = raw();
  EXPECT_EQ(file.integer(QStringLiteral("SELECT session FROM workflow_minutes WHERE minute=%1").arg(m)), 0);
  EXPECT_EQ(file.integer(QStringLiteral("SELECT count(*) FROM workflow_minutes")), 3);
  // Minute m - 10 arrives last but is the earliest, and both values must stand at it.
  EXPECT_EQ(file.real(QStringLiteral("SELECT value FROM meta WHERE key=4")), Date::fromMinute(m - 10).secondsSince1970);
  EXPECT_EQ(file.real(QStringLiteral("SELECT value FROM meta WHERE key=5")), Date::fromMinute(m - 10).secondsSince1970);
}

}  // namespace
}  // namespace tw
