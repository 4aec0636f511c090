/*
 * Checks how a HistoryReport is assembled from per-minute rows and stored day summaries, using
 * in-memory values only. Small helpers turn Berlin wall times into rows and summaries, and build()
 * cuts the window in the same time zone and hands everything to the report. The tests then read
 * back per-day totals, period totals, first and last recorded times, busiest minutes and the flags
 * for summarized, approximate and partial days. Much of the data sits on a boundary: midnight, a
 * daylight saving change, the running minute, the thirty-second threshold or a tie. The tests
 * share nothing but the constant time zone, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "history/reading/HistoryReport.h"

namespace tw {
namespace {

// Europe/Berlin springs forward on 2025-03-30 (23 hours) and falls back on 2025-10-26 (25 hours).
const QTimeZone berlin("Europe/Berlin");

// Goes through the zone's own rules, so two calls for successive midnights can lie 23, 24 or 25
// hours apart. Adding 86400 to a result instead does not always land on the next local midnight.
Date local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return Date::fromSeconds(
      static_cast<double>(QDateTime(QDate(year, month, day), QTime(hour, minute, second), berlin).toSecsSinceEpoch()));
}

// The start is floored to its minute, so seconds in it are dropped. An observed time below 60
// stands for a partly recorded minute, and 0 for a row that must not count as recorded.
MinuteSummary row(Date start, double observed = 60) {
  MinuteSummary result;
  result.minute = start.minuteFloor();
  result.totals.observedSeconds = observed;
  return result;
}

// Stores the load as a time-weighted sum, from which the mean comes back by division: 30 seconds
// at 0.95 are stored as 28.5. The row is taken and returned by value, so these helpers can be
// nested around row(). The CPU seconds are independent of the row's observed seconds.
MinuteSummary withCPU(MinuteSummary result, double seconds, double mean) {
  result.totals.cpu.seconds = seconds;
  result.totals.cpu.weightedSum = seconds * mean;
  return result;
}

MinuteSummary withGPU(MinuteSummary result, double seconds, double mean) {
  result.totals.gpu.seconds = seconds;
  result.totals.gpu.weightedSum = seconds * mean;
  return result;
}

// Sets the counter time to a full 60 seconds whatever the row's CPU time is, so a row can fail the
// CPU threshold and still count for swap.
MinuteSummary withSwap(MinuteSummary result, std::uint64_t in, std::uint64_t out) {
  result.totals.swap.swappedIn = in;
  result.totals.swap.swappedOut = out;
  result.totals.swap.counterSeconds = 60;
  return result;
}

// A stored summary spanning [from, to) with observed time between `first` and `last`.
DaySummary summary(Date from, Date to, Date first, Date last, double observed = 3600) {
  // The end is rounded up and the start down, so bounds that are not whole minutes widen the span.
  // The first and last minutes are both floored: they name minutes that hold recorded time, not
  // the end of it.
  DaySummary result;
  result.startMinute = from.minuteFloor();
  result.endMinute = to.minuteCeil();
  result.firstMinute = first.minuteFloor();
  result.lastMinute = last.minuteFloor();
  result.totals.observedSeconds = observed;
  return result;
}

// Uses one range and one load moment for both the window and the report, so the two cannot
// disagree. The frontier is how far history is already recorded; leaving it out means that no such
// time is known.
HistoryReport build(const std::vector<MinuteSummary>& minutes, const std::vector<DaySummary>& summaries,
                    const HistoryRange& range, Date through, std::optional<Date> frontier = std::nullopt) {
  return HistoryReport(minutes, summaries, HistoryWindow(range, through, berlin), through, frontier, range);
}

TEST(HistoryReportTest, EmptyHistoryHasOneEmptyDayPerWindowDay) {
  const Date through = local(2025, 4, 2, 10, 41);
  const HistoryReport report = build({}, {}, HistoryRange::last(7), through);

  EXPECT_EQ(report.window, HistoryWindow(HistoryRange::last(7), through, berlin));
  EXPECT_EQ(report.range, HistoryRange::last(7));
  EXPECT_EQ(report.through, through);
  ASSERT_EQ(report.days.size(), 7U);
  // The window runs from 27 March to 2 April, so index 6 is today, loaded at 10:41. Days without
  // data still get an entry, which keeps days[i] aligned with window.days[i].
  for (std::size_t i = 0; i < report.days.size(); ++i) {
    const HistoryReport::Day& day = report.days[i];
    EXPECT_EQ(day.interval, report.window.days[i]);
    EXPECT_EQ(day.totals, UsageTotals{});
    EXPECT_FALSE(day.busiestCPUMinute || day.busiestGPUMinute || day.isSummarized || day.isApproximate);
    // Only today ends after the load moment.
    EXPECT_EQ(day.isPartial, i == 6);
  }
  EXPECT_EQ(report.totals, UsageTotals{});
  EXPECT_FALSE(report.previous);
  EXPECT_EQ(report.apps, AppUsageReport{});
  EXPECT_EQ(report.workflows, WorkflowReport{});
  EXPECT_FALSE(report.firstRecorded || report.lastRecorded);
  EXPECT_FALSE(report.busiestCPUMinute || report.busiestGPUMinute || report.busiestSwapMinute);
  EXPECT_TRUE(report.recordedDays().empty());
  EXPECT_EQ(report.recordedDayCount(), 0);
  EXPECT_FALSE(report.hasShiftedDays());
}

TEST(HistoryReportTest, MinutesFallIntoTheirLocalDaysAcrossDaylightSaving) {
  // Three days: 29 March, the 23-hour 30 March and today, 31 March.
  const Date through = local(2025, 3, 31, 12, 0, 30);
  const std::vector<MinuteSummary> minutes{
      row(local(2025, 3, 31, 12, 1)),       // after the running minute
      row(local(2025, 3, 31, 0, 1), 0),     // no observed time
      row(local(2025, 3, 30, 23, 59), 30),  // last minute of the short day
      row(local(2025, 3, 31, 0, 0)),        // first minute of today
      row(local(2025, 3, 28, 23, 59)),      // before the window
      row(local(2025, 3, 31, 12, 0), 15),   // the running minute, partial
      row(local(2025, 3, 29, 10, 0)),
  };
  const HistoryReport report = build(minutes, {}, HistoryRange::last(3), through);

  ASSERT_EQ(report.days.size(), 3U);
  EXPECT_EQ(report.days[1].interval.duration(), 23 * 3600.0);
  // Of the seven rows four count: 60 seconds on the 29th, 30 on the 30th, and 60 + 15 on the 31st,
  // 165 in all. The row at 23:59 on the short day and the one at 00:00 after it would share a day
  // if days were cut at fixed 24-hour steps.
  EXPECT_EQ(report.days[0].totals.observedSeconds, 60);
  EXPECT_EQ(report.days[1].totals.observedSeconds, 30);
  EXPECT_EQ(report.days[2].totals.observedSeconds, 75);
  EXPECT_EQ(report.totals.observedSeconds, 165);
  EXPECT_EQ(report.firstRecorded, local(2025, 3, 29, 10, 0));
  // The last recorded time is the end of the last counted minute. 12:01 is therefore the end of
  // the running minute 12:00, not the start of the row at 12:01, which is left out.
  EXPECT_EQ(report.lastRecorded, local(2025, 3, 31, 12, 1));
  EXPECT_EQ(report.recordedDayCount(), 3);

  // The rows may come in any order.
  std::vector<MinuteSummary> reversed = minutes;
  std::reverse(reversed.begin(), reversed.end());
  EXPECT_EQ(build(reversed, {}, HistoryRange::last(3), through), report);
  // A minute later, at 12:01:30, the row at 12:01 is the running minute and no longer lies ahead
  // of the load moment.
  EXPECT_NE(build(minutes, {}, HistoryRange::last(3), through + 60), report);
}

// The window is 1 to 5 April and the only row is on the 2nd. recordedDays() keeps the empty days
// after it, so it returns four days, while recordedDayCount() counts just the one that has data.
TEST(HistoryReportTest, RecordedDaysRunFromTheFirstRecordedDayToTheEnd) {
  const Date through = local(2025, 4, 5, 9, 0);
  const HistoryReport report = build({row(local(2025, 4, 2, 8, 0))}, {}, HistoryRange::last(5), through);

  ASSERT_EQ(report.days.size(), 5U);
  const auto recorded = report.recordedDays();
  ASSERT_EQ(recorded.size(), 4U);
  EXPECT_EQ(recorded.front().interval, report.days[1].interval);
  EXPECT_EQ(recorded.back().interval, report.days[4].interval);
  EXPECT_EQ(report.recordedDayCount(), 1);
}

// With the load moment at 10:41:30, the running minute 10:41 adds its 30 seconds to the 60 of
// 10:40 as long as the frontier is not past the load moment. One second past is enough to drop it,
// giving 60 instead of 90 and moving the last recorded time from 10:42 back to 10:41.
TEST(HistoryReportTest, RunningMinuteCountsUnlessHistoryIsRecordedBeyondTheLoadMoment) {
  const Date through = local(2025, 4, 2, 10, 41, 30);
  const std::vector<MinuteSummary> minutes{row(local(2025, 4, 2, 10, 40)), row(local(2025, 4, 2, 10, 41), 30)};
  struct Case {
    const char* name;
    std::optional<Date> frontier;
    bool runningCounts;
  };
  for (const Case& c :
       {Case{"no frontier", std::nullopt, true}, Case{"frontier at through", through, true},
        Case{"frontier behind", through - 3600, true}, Case{"frontier a second ahead", through + 1, false},
        Case{"clock set back two hours", through + 7200, false}}) {
    SCOPED_TRACE(c.name);
    const HistoryReport report = build(minutes, {}, HistoryRange::last(1), through, c.frontier);
    EXPECT_EQ(report.totals.observedSeconds, c.runningCounts ? 90 : 60);
    EXPECT_EQ(report.lastRecorded, c.runningCounts ? local(2025, 4, 2, 10, 42) : local(2025, 4, 2, 10, 41));
  }
}

TEST(HistoryReportTest, BusiestMinutesNeedThirtySecondsAndTheEarliestWinsTies) {
  const Date through = local(2025, 4, 2, 23, 0);
  const std::vector<MinuteSummary> minutes{
      withSwap(withCPU(row(local(2025, 4, 2, 8, 0)), 60, 0.5), 0, 0),
      withSwap(withCPU(row(local(2025, 4, 2, 7, 0)), 60, 0.5), 100, 50),  // ties on swap too, later
      withCPU(row(local(2025, 4, 2, 9, 0)), 60, 0.95),                    // ties the period's busiest, later
      withGPU(row(local(2025, 4, 2, 10, 0)), 45, 0.8),
      withGPU(row(local(2025, 4, 2, 11, 0)), 29.9, 1.0),
      withSwap(withCPU(row(local(2025, 4, 1, 9, 0)), 29, 1.0), 100, 50),
      withCPU(row(local(2025, 4, 1, 9, 1)), 30, 0.95),
  };
  const HistoryReport report = build(minutes, {}, HistoryRange::last(2), through);
  ASSERT_EQ(report.days.size(), 2U);

  const auto& firstDay = report.days[0].busiestCPUMinute;
  ASSERT_TRUE(firstDay);
  EXPECT_EQ(firstDay->start, local(2025, 4, 1, 9, 1));
  EXPECT_DOUBLE_EQ(firstDay->mean, 0.95);
  EXPECT_EQ(firstDay->seconds, 30);
  EXPECT_FALSE(report.days[0].busiestGPUMinute);

  ASSERT_TRUE(report.days[1].busiestCPUMinute);
  EXPECT_EQ(report.days[1].busiestCPUMinute->start, local(2025, 4, 2, 9, 0));
  ASSERT_TRUE(report.days[1].busiestGPUMinute);
  EXPECT_EQ(report.days[1].busiestGPUMinute->start, local(2025, 4, 2, 10, 0));

  ASSERT_TRUE(report.busiestCPUMinute);
  EXPECT_EQ(report.busiestCPUMinute->start, local(2025, 4, 1, 9, 1));
  EXPECT_EQ(report.busiestGPUMinute, (HistoryReport::LoadMinute{local(2025, 4, 2, 10, 0), 0.8, 45}));
  // The winning swap minute is the same row whose 29 CPU seconds were too few, so each measure is
  // judged on its own.
  EXPECT_EQ(report.busiestSwapMinute, (HistoryReport::SwapMinute{local(2025, 4, 1, 9, 0), 150, 60}));
}

// The later minute is listed first on purpose: keeping whichever tied row is met first would give
// 14:00.
TEST(HistoryReportTest, EqualMeansOnOneDayKeepTheEarlierMinute) {
  const Date through = local(2025, 4, 2, 23, 0);
  const HistoryReport report =
      build({withCPU(row(local(2025, 4, 2, 14, 0)), 60, 0.5), withCPU(row(local(2025, 4, 2, 13, 0)), 60, 0.5)}, {},
            HistoryRange::last(1), through);
  ASSERT_TRUE(report.days[0].busiestCPUMinute && report.busiestCPUMinute);
  EXPECT_EQ(report.days[0].busiestCPUMinute->start, local(2025, 4, 2, 13, 0));
  EXPECT_EQ(report.busiestCPUMinute->start, local(2025, 4, 2, 13, 0));
}

TEST(HistoryReportTest, DaySummariesArePlacedByTheirMidpoint) {
  // Seven days, 4 to 10 April; today is 10 April.
  const Date through = local(2025, 4, 10, 12, 0, 30);

  DaySummary exact = summary(local(2025, 4, 5), local(2025, 4, 6), local(2025, 4, 5, 8, 0), local(2025, 4, 5, 20, 0));
  exact.busiestCPU = HistoryReport::LoadMinute{local(2025, 4, 5, 9, 0), 0.7, 60};
  exact.busiestSwap = HistoryReport::SwapMinute{local(2025, 4, 5, 9, 0), 0, 60};
  // Cut in UTC: 02:00 to 02:00 local time, midpoint on 6 April.
  const Date utcMidnight =
      Date::fromSeconds(static_cast<double>(QDate(2025, 4, 6).startOfDay(QTimeZone::utc()).toSecsSinceEpoch()));
  // Its midpoint is 14:00 on 6 April, so the whole summary goes to that day. Because its bounds
  // differ from the local day's, the day is marked approximate.
  DaySummary shifted =
      summary(utcMidnight, utcMidnight + 86400, local(2025, 4, 6, 9, 0), local(2025, 4, 6, 21, 30), 600);
  shifted.busiestSwap = HistoryReport::SwapMinute{local(2025, 4, 6, 10, 0), 500, 60};
  const DaySummary outside =
      summary(local(2025, 4, 2), local(2025, 4, 3), local(2025, 4, 2, 1, 0), local(2025, 4, 2, 2, 0));
  // Today's summary reaches past the running minute, so none of it counts.
  const DaySummary beyond =
      summary(local(2025, 4, 10), local(2025, 4, 11), local(2025, 4, 10, 1, 0), local(2025, 4, 10, 12, 5));
  // It lies inside the window with valid bounds, but with no observed time it must not mark 7
  // April as summarized.
  const DaySummary unobserved =
      summary(local(2025, 4, 7), local(2025, 4, 8), local(2025, 4, 7, 1, 0), local(2025, 4, 7, 2, 0), 0);

  const std::vector<MinuteSummary> minutes{
      withSwap(withCPU(row(local(2025, 4, 8, 10, 0)), 60, 0.7), 250, 250),  // ties both summaries' minutes
  };
  const HistoryReport report =
      build(minutes, {beyond, shifted, unobserved, outside, exact}, HistoryRange::last(7), through);
  ASSERT_EQ(report.days.size(), 7U);

  const HistoryReport::Day& fifth = report.days[1];
  EXPECT_TRUE(fifth.isSummarized);
  EXPECT_FALSE(fifth.isApproximate);
  EXPECT_EQ(fifth.totals.observedSeconds, 3600);
  EXPECT_EQ(fifth.busiestCPUMinute, exact.busiestCPU);

  const HistoryReport::Day& sixth = report.days[2];
  EXPECT_TRUE(sixth.isSummarized);
  EXPECT_TRUE(sixth.isApproximate);
  EXPECT_EQ(sixth.totals.observedSeconds, 600);

  // Index 4 is 8 April, which has a minute row but no summary: data alone does not set the flag.
  // Index 3 had the unobserved summary and index 6 the one reaching past the running minute.
  for (std::size_t i : {0U, 3U, 4U, 5U, 6U}) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(report.days[i].isSummarized || report.days[i].isApproximate);
  }
  EXPECT_EQ(report.days[6].totals.observedSeconds, 0);
  EXPECT_EQ(report.totals.observedSeconds, 3600 + 600 + 60);
  EXPECT_TRUE(report.hasShiftedDays());

  // The summary outside the window adds nothing, not even its earlier first minute.
  EXPECT_EQ(report.firstRecorded, local(2025, 4, 5, 8, 0));
  EXPECT_EQ(report.lastRecorded, local(2025, 4, 8, 10, 1));
  // Summaries are visited before minute rows, so they keep ties; a swap minute of 0 bytes never counts.
  EXPECT_EQ(report.busiestCPUMinute, exact.busiestCPU);
  EXPECT_EQ(report.busiestSwapMinute, shifted.busiestSwap);
}

// A summary of a fixed 24 hours ends at 23:00 on the 25-hour day and at 01:00 after the 23-hour
// one. Its midpoint, 12 hours after the start, still falls on the right day in both cases, so it
// is counted there but flagged as approximate.
TEST(HistoryReportTest, SummaryOfADaylightSavingDayIsExactOnlyWithTheDaysOwnBounds) {
  struct Case {
    const char* name;
    Date through;
    Date dayStart;
    Date dayEnd;
  };
  for (const Case& c : {Case{"25-hour day", local(2025, 10, 28, 12, 0), local(2025, 10, 26), local(2025, 10, 27)},
                        Case{"23-hour day", local(2025, 4, 1, 12, 0), local(2025, 3, 30), local(2025, 3, 31)}}) {
    SCOPED_TRACE(c.name);
    const Date first = c.dayStart + 3600;
    const DaySummary own = summary(c.dayStart, c.dayEnd, first, first);
    const DaySummary fixedLength = summary(c.dayStart, c.dayStart + 86400, first, first);
    for (const auto& [stored, approximate] : {std::pair{own, false}, std::pair{fixedLength, true}}) {
      const HistoryReport report = build({}, {stored}, HistoryRange::last(7), c.through);
      const auto counted = std::find_if(report.days.begin(), report.days.end(),
                                        [](const HistoryReport::Day& day) { return day.isSummarized; });
      // Must be a fatal check, since the lines after it dereference the iterator.
      ASSERT_NE(counted, report.days.end());
      EXPECT_EQ(counted->interval, (DateInterval{c.dayStart, c.dayEnd}));
      EXPECT_EQ(counted->isApproximate, approximate);
    }
  }
}

// The answer combines the report's own days with the flag of its app report. The history is empty,
// so no day can be shifted and the app flag alone has to change the result; setting it after
// construction also shows that the answer is worked out on each call.
TEST(HistoryReportTest, ShiftedAppDaysCountAsShiftedDays) {
  HistoryReport report = build({}, {}, HistoryRange::last(7), local(2025, 4, 2, 10, 41));
  EXPECT_FALSE(report.hasShiftedDays());
  report.apps.hasShiftedDays = true;
  EXPECT_TRUE(report.hasShiftedDays());
}

}  // namespace
}  // namespace tw
