/*
 * Checks how app usage is ranked, looked up by scope, weighed by overlap and summed from stored
 * minutes and day summaries. The tests that build a report fill its containers directly or go
 * through its add calls, then read it back, with nullopt standing for the whole period. A row with
 * an empty id carries the recorded time instead of an app, so it feeds recordedSeconds but stays
 * out of the listings.
 */
#include <gtest/gtest.h>

#include <QString>
#include <QTimeZone>
#include <optional>
#include <string>
#include <vector>

#include "history/values/AppUsageReport.h"

namespace tw {
namespace {

AppUsageRow row(const QString& id, double memoryByteSeconds, double memorySeconds, double cpuSeconds,
                double cpuObservedSeconds) {
  AppUsageTotals totals;
  totals.observedSeconds = 60;
  totals.memoryByteSeconds = memoryByteSeconds;
  totals.memorySeconds = memorySeconds;
  // The peak is the plain average, so 6000 over 60 s gives 100; a row without memory readings gets
  // 0 instead of a division by zero.
  totals.memoryPeak = memorySeconds > 0 ? memoryByteSeconds / memorySeconds : 0;
  totals.cpuSeconds = cpuSeconds;
  totals.cpuObservedSeconds = cpuObservedSeconds;
  return {AppIdentity{id, id.toUpper()}, totals};
}

// Keeps the order of the rows, so one comparison checks both ranking and membership.
std::vector<std::string> ids(const std::vector<AppUsageRow>& rows) {
  std::vector<std::string> result;
  for (const AppUsageRow& r : rows) result.push_back(r.app.id.toStdString());
  return result;
}

TEST(AppUsageReportTest, RankingPutsReadingsFirstThenTheLargerFigureThenTheID) {
  const std::vector<AppUsageRow> rows{
      row("", 0, 0, 0, 0),          // the coverage row is never listed
      row("b", 6000, 60, 1, 60),    //
      row("a", 6000, 60, 1, 60),    // ties go to the smaller id
      row("none", 0, 0, 0, 0),      // no readings of either kind
      row("big", 9000, 60, 0, 60),  // most memory, no CPU time but CPU readings
      row("cpu", 0, 0, 30, 60),     // CPU only
  };
  // big leads with 9000 against 6000; cpu and none have no memory seconds, so both come last, in
  // id order.
  EXPECT_EQ(ids(AppUsageReport::sortedAppRows(rows, AppUsageMetric::memory)),
            (std::vector<std::string>{"big", "a", "b", "cpu", "none"}));
  // big was observed for 60 s at zero CPU, which still counts as a reading, unlike none.
  EXPECT_EQ(ids(AppUsageReport::sortedAppRows(rows, AppUsageMetric::cpu)),
            (std::vector<std::string>{"cpu", "a", "b", "big", "none"}));
}

TEST(AppUsageReportTest, DayTables) {
  const DateInterval day1{Date{0}, Date{86'400}};
  const DateInterval day2{Date{86'400}, Date{172'800}};
  AppUsageReport report;
  // With neither scopes nor rows there is no table, so callers must check for null;
  // recordedSeconds gives 0 instead.
  EXPECT_EQ(report.table(std::nullopt), nullptr);
  EXPECT_EQ(report.recordedSeconds(day1), 0);

  report.scopes.emplace();
  (*report.scopes)[day1] = {{"", row("", 0, 0, 0, 0)}, {"a", row("a", 60, 60, 1, 60)}};
  (*report.scopes)[day1].at("").totals.observedSeconds = 120;
  // The whole period starts as a copy of day1, then gains b, so a result holding b can't have come
  // from the day's table.
  report.whole = (*report.scopes)[day1];
  report.whole["b"] = row("b", 600, 60, 2, 60);

  EXPECT_EQ(report.table(std::nullopt), &report.whole);
  // Once scopes is set, a day without an entry gives an empty table, not null.
  EXPECT_TRUE(report.table(day2)->empty());
  EXPECT_EQ(ids(report.rows(AppUsageMetric::memory, std::nullopt)), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(ids(report.rows(AppUsageMetric::memory, day1)), (std::vector<std::string>{"a"}));
  EXPECT_TRUE(report.rows(AppUsageMetric::cpu, day2).empty());
  EXPECT_EQ(report.recordedSeconds(std::nullopt), 120);
  // The figure is the coverage row's alone: adding a's 60 s would give 180.
  EXPECT_EQ(report.recordedSeconds(day1), 120);
  EXPECT_EQ(report.recordedSeconds(day2), 0);
}

TEST(AppUsageReportTest, RawMinutesCountByTheirOverlapWithTheScope) {
  // Minute 10 covers [600, 660); the scope takes its second half.
  const DateInterval scope{Date{630}, Date{10'000}};
  // scopes stays unset here, so the figures have to come from the raw minutes.
  AppUsageReport report;
  AppUsageRow coverage = row("", 0, 0, 0, 0);
  report.minutes.push_back({10, coverage.app, coverage.totals});
  report.minutes.push_back({9, coverage.app, coverage.totals});
  const AppUsageRow app = row("a", 6000, 60, 30, 60);
  report.minutes.push_back({10, app.app, app.totals});
  report.minutes.push_back({9, app.app, app.totals});  // wholly before the scope

  const std::vector<AppUsageRow> rows = report.rows(AppUsageMetric::memory, scope);
  ASSERT_EQ(rows.size(), 1U);
  // Half of minute 10 gives 60 * 0.5 = 30, and minute 9 adds nothing.
  EXPECT_EQ(rows[0].totals.memorySeconds, 30);
  EXPECT_EQ(rows[0].totals.cpuSeconds, 15);
  EXPECT_EQ(rows[0].totals.memoryPeak, 100);  // a peak is not shared out
  EXPECT_EQ(report.rows(AppUsageMetric::memory, std::nullopt).at(0).totals.memorySeconds, 120);
  EXPECT_EQ(report.recordedSeconds(scope), 30);
  EXPECT_EQ(report.recordedSeconds(std::nullopt), 120);

  EXPECT_EQ(AppUsageReport::minuteFraction(10, std::nullopt), 1);
  EXPECT_EQ(AppUsageReport::minuteFraction(10, scope), 0.5);
  EXPECT_EQ(AppUsageReport::minuteFraction(9, scope), 0);
  EXPECT_EQ(AppUsageReport::minuteFraction(11, scope), 1);
}

TEST(AppUsageReportTest, AddingStoredMinutesSumsIntoThePeriodAndTheDay) {
  const HistoryWindow window(Date{0}, 2, QTimeZone::utc());
  const DateInterval day1 = window.days.at(0);
  AppUsageReport report;
  report.scopes.emplace();
  for (const DateInterval& day : window.days) report.scopes->emplace(day, AppUsageReport::Table{});

  AppUsageTotals first;
  first.memoryByteSeconds = 10;
  first.memoryPeak = 3e9;
  AppUsageTotals second;
  second.memoryByteSeconds = 20;
  second.memoryPeak = 5e9;
  // The later minute goes in first, so storedFirst has to take the earlier date, 120, whatever the
  // order of calls.
  report.add({"x", "Foo"}, first, day1, Date{600});
  report.add({"x", "Foo 2"}, second, day1, Date{120});

  EXPECT_EQ(report.storedMinuteCount, 2);
  EXPECT_EQ(report.storedFirst, Date{120});
  for (const AppUsageReport::Table* table :
       std::vector<const AppUsageReport::Table*>{&report.whole, report.table(day1)}) {
    const AppUsageRow& sum = table->at("x");
    // The first name added stays; byte-seconds add up to 30, while the peak is the larger of the
    // two, not their sum.
    EXPECT_EQ(sum.app.name, "Foo");
    EXPECT_EQ(sum.totals.memoryByteSeconds, 30);
    EXPECT_EQ(sum.totals.memoryPeak, 5e9);
  }
  EXPECT_TRUE(report.table(window.days.at(1))->empty());
  EXPECT_FALSE(report.hasSummarizedDays);
}

TEST(AppUsageReportTest, DaySummariesAreFiledUnderTheDayOfTheirMidpoint) {
  // Days 1 and 2 of 1970 in UTC: minutes [1440, 2880) and [2880, 4320).
  const HistoryWindow window(Date{86'400}, 2, QTimeZone::utc());
  AppUsageTotals totals;
  totals.observedSeconds = 3600;
  struct Case {
    const char* name;
    std::int64_t start, end;
    std::optional<std::size_t> day;
    bool shifted;
  };
  // The midpoints are minutes 2160, 3540 and 5040: the first day, the second day and past the
  // window's end at 4320. The second summary starts at 2820 instead of 2880, hence shifted.
  const std::vector<Case> cases{
      {"exactly a local day", 1440, 2880, 0, false},
      {"folded an hour away", 2820, 4260, 1, true},
      {"outside the window", 4320, 5760, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppUsageReport report;
    report.scopes.emplace();
    report.addSummarizedDay({c.start, c.end, {"a", "A"}, totals}, window);
    EXPECT_EQ(report.hasShiftedDays, c.shifted);
    if (!c.day) {
      // Comparing with a report that only had scopes set shows that a summary outside the window
      // leaves no trace, not even in the counts or flags.
      AppUsageReport untouched;
      untouched.scopes.emplace();
      EXPECT_EQ(report, untouched);
      continue;
    }
    EXPECT_TRUE(report.hasSummarizedDays);
    EXPECT_EQ(report.storedMinuteCount, 1);
    // The summary's own start is kept, even when it lies before the day it is filed under.
    EXPECT_EQ(report.storedFirst, Date::fromMinute(c.start));
    EXPECT_EQ(report.table(window.days.at(*c.day))->at("a").totals.observedSeconds, 3600);
  }
}

}  // namespace
}  // namespace tw
