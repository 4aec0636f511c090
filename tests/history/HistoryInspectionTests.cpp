/*
 * Checks what HistoryFile and HistoryStore answer when asked for one day or for a span of minutes.
 * The fixture hands minute rows and app rows to a HistoryFile, then breaks writing with triggers
 * or puts plain text at the file's path, so that an answer has to join stored rows with pending
 * ones or come with an error. Reads take the fixture's fixed time, which decides where the running
 * minute begins and so where an answer ends. One test compares the inspector with the report
 * before and after old minutes are folded, and the last one goes through the store and its context
 * object.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QTimeZone>
#include <algorithm>
#include <map>
#include <vector>

#include "history/HistoryFixtures.h"
#include "history/HistoryStoreTestSupport.h"
#include "history/RawSQLite.h"
#include "history/UnfoldedHistory.h"
#include "history/store/HistoryFile.h"
#include "support/TempFolder.h"

namespace tw {
namespace {

using test::noonMinute;
using test::noonSeconds;
using test::observedMinute;

// Holds for the days built here because they are UTC days, which have no clock changes.
constexpr std::int64_t minutesPerDay = 1440;

// Derives the other figures from `observed` so that expected sums can be worked out by hand: 60
// observed seconds give 30 CPU seconds and 60,000 byte-seconds, a mean of 1000 bytes. `peak` is
// independent of that mean and stays 0 unless a test looks at it.
AppUsageMinute appMinute(std::int64_t minute, const QString& id, const QString& name, double observed,
                         double peak = 0) {
  AppUsageTotals totals;
  totals.observedSeconds = observed;
  totals.memorySeconds = observed;
  totals.memoryByteSeconds = observed * 1000;
  totals.memoryPeak = peak;
  totals.cpuSeconds = observed / 2;
  totals.cpuObservedSeconds = observed;
  return {minute, {id, name}, totals};
}

// Keeps the order of the rows, so comparing the result with a list checks the order of the minutes
// as well as which ones are there.
std::vector<std::int64_t> minuteNumbers(const InspectedDay& day) {
  std::vector<std::int64_t> numbers;
  for (const MinuteSummary& row : day.minutes) numbers.push_back(row.minute);
  return numbers;
}

// The pointer leads into `interval.apps`, so it is valid only while that interval lives and its
// list is unchanged. An absent app gives nullptr, which tests must rule out with an ASSERT before
// reading through it.
const AppUsageRow* findApp(const InspectedInterval& interval, const QString& id) {
  const auto row =
      std::find_if(interval.apps.begin(), interval.apps.end(), [&](const AppUsageRow& r) { return r.app.id == id; });
  return row == interval.apps.end() ? nullptr : &*row;
}

// Reads at 12:00:30 UTC on Monday 2025-03-03, half a minute into the running minute.
class HistoryInspectionTest : public ::testing::Test {
 protected:
  Date now() const { return Date::fromSeconds(noonSeconds + 30); }
  // The UTC day `daysBack` days before today.
  static DateInterval day(int daysBack = 0) {
    // Noon less 720 minutes is midnight, so day(0) runs from noonMinute - 720 to noonMinute + 720.
    // A negative argument goes forward: day(-1) is tomorrow.
    const std::int64_t start = noonMinute - 720 - daysBack * minutesPerDay;
    return {Date::fromMinute(start), Date::fromMinute(start + minutesPerDay)};
  }

  // The sequence number goes up with each call, also when the write fails, so no two batches of a
  // test share one. App batches count separately in `appSequence_`.
  std::optional<HistoryStoreError> submit(std::vector<MinuteSummary> minutes) {
    return file_.submit(HistoryBatch{std::move(minutes), std::nullopt, ++sequence_, 0}, now(), utc_);
  }
  std::optional<HistoryStoreError> submitApps(std::vector<AppUsageMinute> minutes) {
    return file_.submitApps(AppHistoryBatch{std::move(minutes), {}, std::nullopt, ++appSequence_, 0}, now(), utc_);
  }
  test::RawSQLite raw() { return test::RawSQLite(file_.path()); }
  // Makes later inserts and updates on both minute tables fail while reads go on working, so what
  // a test submits next stays pending beside the stored rows. The triggers are part of the file's
  // schema and therefore bind other connections too. Both tables must exist already, since SQLite
  // refuses a trigger on a missing table: submit something first.
  void failWrites() {
    test::RawSQLite file = raw();
    for (const char* table : {"minutes", "app_minutes"}) {
      for (const char* event : {"INSERT", "UPDATE"}) {
        file.exec(QStringLiteral("CREATE TRIGGER fail_%1_%2 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, 'disk on fire'); "
                                 "END")
                      .arg(QLatin1StringView(table), QLatin1StringView(event)));
      }
    }
  }
  // The folder is made first because QFile creates a file but not its parent folders.
  void writeForeignFile() {
    QDir().mkpath(folder_.path());
    test::writeFile(file_.path(), "plain text, not a database");
  }

  // Must stay above `file_`: members are built in order of declaration, and `file_` takes its path
  // from this one. Destruction runs the other way, so the folder outlives the file object.
  test::TempFolder folder_;
  HistoryFile file_{folder_.path()};
  QTimeZone utc_ = QTimeZone::utc();
  std::int64_t sequence_ = 0;
  std::int64_t appSequence_ = 0;
};

TEST_F(HistoryInspectionTest, TodayShowsStoredAndPendingMinutesUpToTheRunningOne) {
  ASSERT_EQ(submit({observedMinute(noonMinute - 5, 60), observedMinute(noonMinute - 3, 20, 0.2)}), std::nullopt);
  failWrites();
  // The rest of 12:57, a new minute and the running one wait for the next write.
  ASSERT_NE(submit({observedMinute(noonMinute - 3, 40, 0.8), observedMinute(noonMinute - 2, 60),
                    observedMinute(noonMinute, 30)}),
            std::nullopt);

  const InspectedDayResult result = file_.inspectedDay(day(), now(), utc_);
  EXPECT_EQ(result.error, std::nullopt);
  ASSERT_TRUE(result.day);
  EXPECT_EQ(result.day->day, day());
  EXPECT_EQ(result.day->firstMinute, noonMinute - 720);
  // The pending 30 seconds of the running minute are left out: the selectable part ends where that
  // minute starts.
  EXPECT_EQ(result.day->selectableEnd, noonMinute);
  EXPECT_TRUE(result.day->hasMinuteDetail);
  EXPECT_EQ(minuteNumbers(*result.day), (std::vector<std::int64_t>{noonMinute - 5, noonMinute - 3, noonMinute - 2}));
  // Half written, half pending: shown whole.
  EXPECT_DOUBLE_EQ(result.day->minutes[1].totals.observedSeconds, 60);
  // 20 s at 0.2 and 40 s at 0.8 give 4 + 32 = 36, a mean of 0.6 over the 60 seconds. Taking just
  // the stored or just the pending half would give 4 or 32.
  EXPECT_DOUBLE_EQ(result.day->minutes[1].totals.cpu.weightedSum, 20 * 0.2 + 40 * 0.8);

  // The end lies ten minutes ahead and is cut back to the running minute. Of the three finished
  // minutes, noonMinute - 5 is before the start, which leaves two of 60 seconds each.
  const InspectedIntervalResult selection = file_.inspectedInterval(noonMinute - 4, noonMinute + 10, now(), utc_);
  EXPECT_EQ(selection.error, std::nullopt);
  ASSERT_TRUE(selection.interval);
  EXPECT_EQ(selection.interval->first, noonMinute - 4);
  EXPECT_EQ(selection.interval->end, noonMinute);
  EXPECT_EQ(selection.interval->recordedMinutes, 2);
  EXPECT_DOUBLE_EQ(selection.interval->totals.observedSeconds, 120);
}

TEST_F(HistoryInspectionTest, DaysAndSelectionsAfterNowReadNothing) {
  // A file that cannot be read shows whether a query touched it.
  writeForeignFile();

  // Tomorrow. No error here means the file was not opened, because reading it would report an
  // unrecognized file.
  const InspectedDayResult future = file_.inspectedDay(day(-1), now(), utc_);
  EXPECT_EQ(future.error, std::nullopt);
  ASSERT_TRUE(future.day);
  EXPECT_TRUE(future.day->hasMinuteDetail);
  // An empty selectable part: nothing of a future day can be chosen yet.
  EXPECT_EQ(future.day->selectableEnd, future.day->firstMinute);
  EXPECT_TRUE(future.day->minutes.empty());

  // The running minute is already too late as a start, so nothing remains of the range once its
  // end is cut back.
  EXPECT_EQ(file_.inspectedInterval(noonMinute, noonMinute + 5, now(), utc_), InspectedIntervalResult{});

  // A day before now is read however old: what is stored says whether it still has its minutes.
  for (const int daysBack : {0, 30, 31, 200}) {
    // Here the error is the proof that the file was read, on both sides of the 30-day mark.
    EXPECT_EQ(file_.inspectedDay(day(daysBack), now(), utc_).error, HistoryStoreError::unrecognizedFile()) << daysBack;
  }
}

TEST_F(HistoryInspectionTest, ASelectionReadsWhatIsStoredAndMinutesWithoutObservedTimeDoNotCount) {
  const std::int64_t detailStart = day(30).start.minuteCeil();
  // A row with CPU time but no observed time. It lies between two ordinary rows, so it is inside
  // the range and has to be skipped for what it holds.
  MinuteSummary empty{detailStart + 1, {}};
  empty.totals.cpu.seconds = 5;
  ASSERT_EQ(submit({observedMinute(detailStart, 60), empty, observedMinute(detailStart + 2, 30)}), std::nullopt);

  // Begins 100 minutes before the first stored row. The start is kept as asked, not moved up to
  // where the data begins.
  const InspectedIntervalResult result = file_.inspectedInterval(detailStart - 100, detailStart + 60, now(), utc_);
  ASSERT_TRUE(result.interval);
  EXPECT_EQ(result.interval->first, detailStart - 100);
  EXPECT_EQ(result.interval->end, detailStart + 60);
  EXPECT_EQ(result.interval->recordedMinutes, 2);
  EXPECT_DOUBLE_EQ(result.interval->totals.observedSeconds, 90);
  // 60 + 30. Counting the row without observed time would make it 95.
  EXPECT_DOUBLE_EQ(result.interval->totals.cpu.seconds, 90);
}

// The retention folds against the time it believes, which may lag the wall clock by days: a day
// older than 31 days may still have its minutes. The inspector shows them exactly while the report
// finds them, and neither once they were folded, whatever the day's age.
TEST_F(HistoryInspectionTest, AnOldDayHasItsMinutesWhileTheyAreStoredForTheReportAndTheInspectorAlike) {
  for (const bool folded : {false, true}) {
    SCOPED_TRACE(folded ? "folded" : "still stored");
    // Each pass gets its own folder and file, so the folded pass does not meet rows left by the
    // other one.
    test::TempFolder folder;
    HistoryFile file(folder.path());
    ASSERT_EQ(file.prepare(now(), utc_).error, std::nullopt);
    const DateInterval old = day(40);
    // 600 minutes after midnight, so the thirty minutes run from 10:00 to 10:30, well inside the
    // day.
    const std::int64_t first = old.start.minuteCeil() + 600;
    std::map<std::int64_t, UsageTotals> minutes;
    for (const MinuteSummary& minute : test::observedMinutes(first, 30)) minutes.emplace(minute.minute, minute.totals);
    test::writeUnfoldedMinutes(file.path(), minutes);
    // The start of day 39 is the end of day 40, so all thirty minutes lie before the limit and are
    // folded.
    if (folded) test::foldMinutesBefore(file.path(), day(39).start.minuteCeil(), utc_);

    const HistoryReport report = test::reportAsStored(file.path(), HistoryRange::last(60), now(), utc_);
    const std::optional<std::size_t> index = report.window.dayIndex(old.start);
    ASSERT_TRUE(index);
    // 30 minutes of 60 seconds, the same in both passes: folding gives up the single minutes but
    // keeps the day's sum.
    EXPECT_DOUBLE_EQ(report.days[*index].totals.observedSeconds, 1800);
    EXPECT_EQ(report.days[*index].isSummarized, folded);

    const InspectedDayResult inspected = file.inspectedDay(old, now(), utc_);
    EXPECT_EQ(inspected.error, std::nullopt);
    ASSERT_TRUE(inspected.day);
    // The link between the two views: the inspector offers minutes exactly when the report does
    // not call the day summarized.
    EXPECT_EQ(inspected.day->hasMinuteDetail, !report.days[*index].isSummarized);
    EXPECT_EQ(inspected.day->minutes.size(), folded ? 0u : 30u);
    // The end is exclusive, so first + 10 to first + 20 holds ten minutes. After folding the
    // interval is still answered, with none recorded.
    const InspectedIntervalResult selected = file.inspectedInterval(first + 10, first + 20, now(), utc_);
    ASSERT_TRUE(selected.interval);
    EXPECT_EQ(selected.interval->recordedMinutes, folded ? 0 : 10);
  }
}

TEST_F(HistoryInspectionTest, AppsAddStoredAndPendingRowsAndTheCoverageRowBecomesCollectionTime) {
  const QString coverage;
  ASSERT_EQ(submitApps({appMinute(noonMinute - 3, coverage, coverage, 60), appMinute(noonMinute - 3, "a", "A", 60, 5e9),
                        appMinute(noonMinute - 2, coverage, coverage, 20), appMinute(noonMinute - 2, "a", "A", 20, 2e9),
                        appMinute(noonMinute - 20, "old", "Old", 60)}),
            std::nullopt);
  // From here on the first batch is stored and the next one stays pending; minute noonMinute - 2
  // gets a part in each.
  failWrites();
  ASSERT_NE(submitApps({appMinute(noonMinute - 2, coverage, coverage, 40), appMinute(noonMinute - 2, "a", "A", 40, 7e9),
                        appMinute(noonMinute - 1, "b", "B", 30), appMinute(noonMinute, "c", "C", 30)}),
            std::nullopt);

  const InspectedIntervalResult result = file_.inspectedInterval(noonMinute - 3, noonMinute + 1, now(), utc_);
  EXPECT_EQ(result.error, std::nullopt);
  ASSERT_TRUE(result.interval);
  // The coverage rows add up to 60 + 20 stored and 40 pending seconds. They count as collection
  // time and must not show up as an app, which the lookup below checks.
  EXPECT_DOUBLE_EQ(result.interval->appCollectionSeconds, 120);
  EXPECT_FALSE(result.interval->appTruncated);
  ASSERT_EQ(result.interval->apps.size(), 2U);  // "old" is before the range, "c" in the running minute
  EXPECT_EQ(findApp(*result.interval, coverage), nullptr);
  const AppUsageRow* a = findApp(*result.interval, "a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->app.name, "A");
  EXPECT_DOUBLE_EQ(a->totals.observedSeconds, 120);
  EXPECT_DOUBLE_EQ(a->totals.cpuSeconds, 60);
  // Peaks combine as the maximum of 5e9, 2e9 and 7e9, where the seconds above are summed. The
  // highest one is in the pending batch, so ignoring pending rows would give 5e9.
  EXPECT_DOUBLE_EQ(a->totals.memoryPeak, 7e9);
  const AppUsageRow* b = findApp(*result.interval, "b");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->app.name, "B");
  EXPECT_DOUBLE_EQ(b->totals.memoryByteSeconds, 30'000);

  // Without app readings in the range there is no collection time.
  const InspectedIntervalResult none = file_.inspectedInterval(noonMinute - 10, noonMinute - 5, now(), utc_);
  ASSERT_TRUE(none.interval);
  EXPECT_DOUBLE_EQ(none.interval->appCollectionSeconds, 0);
  EXPECT_TRUE(none.interval->apps.empty());
}

TEST_F(HistoryInspectionTest, TheDroppedMarkCountsFromOneUp) {
  // Prepares the file first, because the inserts below go straight into its `meta` table and need
  // it to exist.
  ASSERT_EQ(file_.prepareApps(now(), utc_).error, std::nullopt);
  // Reads anew at each call, so every check sees the mark written just before it.
  const auto truncated = [&] {
    return file_.inspectedInterval(noonMinute - 5, noonMinute, now(), utc_)
        .interval.value_or(InspectedInterval{})
        .appTruncated;
  };
  EXPECT_FALSE(truncated());
  // Key 3 holds the mark. REPLACE lets the second insert take the place of this one instead of
  // failing on the same key. A value of 0.5 is above zero and still does not count.
  raw().exec(QStringLiteral("INSERT OR REPLACE INTO meta(key,value) VALUES(3,0.5)"));
  EXPECT_FALSE(truncated());
  raw().exec(QStringLiteral("INSERT OR REPLACE INTO meta(key,value) VALUES(3,1)"));
  EXPECT_TRUE(truncated());
}

TEST_F(HistoryInspectionTest, AnUnreadableFileStillAnswersWithThePendingRows) {
  writeForeignFile();
  // The write is refused, yet the minute is kept as pending; the answers below are built from such
  // rows.
  ASSERT_EQ(submit({observedMinute(noonMinute - 3, 60)}), HistoryStoreError::unrecognizedFile());
  ASSERT_NE(submitApps({appMinute(noonMinute - 3, QString(), QString(), 45), appMinute(noonMinute - 3, "a", "A", 45)}),
            std::nullopt);

  const InspectedDayResult dayResult = file_.inspectedDay(day(), now(), utc_);
  // Error and day come together: the caller learns that the file could not be read and still gets
  // the pending minute.
  EXPECT_EQ(dayResult.error, HistoryStoreError::unrecognizedFile());
  ASSERT_TRUE(dayResult.day);
  EXPECT_EQ(minuteNumbers(*dayResult.day), std::vector<std::int64_t>{noonMinute - 3});

  const InspectedIntervalResult interval = file_.inspectedInterval(noonMinute - 5, noonMinute, now(), utc_);
  EXPECT_EQ(interval.error, HistoryStoreError::unrecognizedFile());
  ASSERT_TRUE(interval.interval);
  EXPECT_EQ(interval.interval->recordedMinutes, 1);
  EXPECT_DOUBLE_EQ(interval.interval->appCollectionSeconds, 45);
  ASSERT_EQ(interval.interval->apps.size(), 1U);
  // Neither the refused writes nor the reads may replace or alter a file that is not ours.
  EXPECT_EQ(test::readFile(file_.path()), QByteArray("plain text, not a database"));
}

// Through the store's worker: the answer comes back on the main thread, after the writes queued
// before it, and not at all once its context is gone.
using HistoryStoreInspectionTest = test::HistoryStoreTest;

TEST_F(HistoryStoreInspectionTest, ReadsAnswerInOrderThroughTheirContext) {
  ASSERT_EQ(submit({observedMinute(noonMinute - 2, 60)}), std::nullopt);
  const DateInterval today{Date::fromMinute(noonMinute - 720), Date::fromMinute(noonMinute + 720)};

  std::optional<InspectedDayResult> dayAnswer;
  // The callbacks capture locals by reference, so those must still be alive when the answer is
  // delivered.
  store_.inspectedDay(today, now(), calendar_, &context_, [&](InspectedDayResult result) { dayAnswer = result; });
  std::optional<InspectedIntervalResult> intervalAnswer;
  store_.inspectedInterval(noonMinute - 5, noonMinute, now(), calendar_, &context_,
                           [&](InspectedIntervalResult result) { intervalAnswer = result; });
  // Delivers the answers posted to this thread. Until it runs, both optionals are empty.
  QCoreApplication::sendPostedEvents();
  ASSERT_TRUE(dayAnswer && dayAnswer->day);
  EXPECT_EQ(minuteNumbers(*dayAnswer->day), std::vector<std::int64_t>{noonMinute - 2});
  ASSERT_TRUE(intervalAnswer && intervalAnswer->interval);
  EXPECT_EQ(intervalAnswer->interval->recordedMinutes, 1);

  // Declared outside the block because it is read after `gone` has been destroyed.
  bool answered = false;
  {
    QObject gone;
    // `gone` dies at the end of the block, before posted events are delivered, so its callback
    // must be dropped, not run late.
    store_.inspectedDay(today, now(), calendar_, &gone, [&](InspectedDayResult) { answered = true; });
  }
  QCoreApplication::sendPostedEvents();
  EXPECT_FALSE(answered);
}

}  // namespace
}  // namespace tw
