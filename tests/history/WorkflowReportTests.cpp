/*
 * Checks how WorkflowReport sums recorded minutes, per-minute usage totals and day rows into one
 * entry per kind of work, with sessions, local days and pressure, swap and CPU figures. Totals are
 * matched to minutes by minute number, while day rows bring figures already added up. Expected
 * dates are computed in the same Berlin zone the report receives, so the machine's own time zone
 * does not matter.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>
#include <cstdint>
#include <set>
#include <unordered_map>
#include <vector>

#include "history/values/WorkflowReport.h"

namespace tw {
namespace {

// Europe/Berlin falls back on 2025-10-26, a 25-hour day.
const QTimeZone berlin("Europe/Berlin");

// Minute numbers count whole minutes since the epoch, so the local time is converted to seconds
// first and then divided by 60.
std::int64_t minuteAt(int month, int day, int hour, int minute) {
  return QDateTime(QDate(2025, month, day), QTime(hour, minute), berlin).toSecsSinceEpoch() / 60;
}

// Gives seconds, the unit of a workflow's days; divided by 60 it is the minute number at which a
// day row starts.
std::int64_t midnight(int month, int day) { return QDate(2025, month, day).startOfDay(berlin).toSecsSinceEpoch(); }

WorkflowMinute minute(std::int64_t number, WorkflowCategory category, std::int64_t session = 0) {
  return WorkflowMinute{number, category, session};
}

// The four pressure shares fill the minute's 60 seconds, the last taking the remainder:
// pressure(40, 10, 5) leaves 5 s. Arguments adding up to more than 60 would make that remainder
// negative.
UsageTotals pressure(double normal, double warning, double critical) {
  UsageTotals totals;
  totals.observedSeconds = 60;
  totals.memory.pressure = {normal, warning, critical, 60 - normal - warning - critical};
  return totals;
}

WorkflowDayRow dayRow(std::int64_t startMinute, WorkflowCategory category, int minutes) {
  WorkflowDayRow row;
  row.startMinute = startMinute;
  row.category = category;
  row.minutes = minutes;
  return row;
}

// The pointer refers into the report, so the report must outlive it; nullptr means the kind has no
// entry.
const WorkflowReport::Workflow* find(const WorkflowReport& report, WorkflowCategory category) {
  for (const auto& workflow : report.workflows) {
    if (workflow.category == category) return &workflow;
  }
  return nullptr;
}

TEST(WorkflowReportTest, TimeWithoutAKindOfWorkIsObservedButMakesNoWorkflow) {
  const std::int64_t m = minuteAt(4, 2, 10, 0);
  const Date first = Date::fromMinute(m - 500);
  // Two single minutes and a day row of 100 make 102 observed minutes. The second minute even
  // carries a session number, which makes no workflow without a kind of work.
  const WorkflowReport report({minute(m, WorkflowCategory::none), minute(m + 1, WorkflowCategory::none, m)}, {},
                              {dayRow(m - 3000, WorkflowCategory::none, 100)}, first, berlin);
  EXPECT_TRUE(report.workflows.empty());
  EXPECT_EQ(report.observedMinutes, 102);
  EXPECT_EQ(report.firstObserved, first);
  EXPECT_EQ(WorkflowReport({}, {}, {}, std::nullopt, berlin), WorkflowReport{});
}

TEST(WorkflowReportTest, MinutesAddTheirRecordedFiguresAndUnrecordedTimeIsUnknown) {
  const std::int64_t m = minuteAt(4, 2, 10, 0);
  UsageTotals recorded = pressure(40, 10, 5);
  recorded.swap.swappedIn = 7;
  recorded.swap.swappedOut = 1000;
  recorded.swap.counterSeconds = 58;
  recorded.cpu.highSeconds = 20;
  recorded.cpu.seconds = 59;
  // Only minute m has totals. Its 40 + 10 + 5 seconds are known, 10 + 5 of them are elevated, and
  // the 7 swapped in do not enter swapOut.
  const WorkflowReport report({minute(m, WorkflowCategory::development), minute(m + 1, WorkflowCategory::development)},
                              {{m, recorded}}, {}, std::nullopt, berlin);

  ASSERT_EQ(report.workflows.size(), 1U);
  const WorkflowReport::Workflow& development = report.workflows[0];
  EXPECT_EQ(development.category, WorkflowCategory::development);
  EXPECT_EQ(development.minutes, 2);
  EXPECT_EQ(development.known, 55);
  EXPECT_EQ(development.elevated, 15);
  EXPECT_EQ(development.critical, 5);
  // 5 s of the recorded minute and all of the minute without totals.
  EXPECT_EQ(development.unknown, 65);
  EXPECT_EQ(development.swapOut, 1000U);
  EXPECT_EQ(development.swapKnown, 58);
  EXPECT_EQ(development.cpuHigh, 20);
  EXPECT_EQ(development.cpu, 59);
  EXPECT_EQ(development.summarizedDays, 0);
  EXPECT_TRUE(development.sessions.empty());
  EXPECT_EQ(development.days, std::set<std::int64_t>{midnight(4, 2)});
}

TEST(WorkflowReportTest, MinutesOfOneSessionNumberFormOneSessionWhateverLiesBetween) {
  const std::int64_t a = minuteAt(4, 2, 10, 0);
  const std::int64_t b = minuteAt(4, 2, 10, 30);
  const std::vector<WorkflowMinute> minutes{
      minute(a, WorkflowCategory::development, a),     minute(a + 1, WorkflowCategory::development, a),
      minute(a + 2, WorkflowCategory::development, 0), minute(b, WorkflowCategory::development, b),
      minute(b + 1, WorkflowCategory::gaming, b),      minute(a + 60, WorkflowCategory::development, a),
      minute(a + 61, WorkflowCategory::none, a),
  };
  // Sessions are keyed by kind and session number: a, a + 1 and a + 60 form the first. Its known
  // time is 60 + 60 = 120 s and its elevated time (20 + 10) + 60 = 90 s, as a + 1 has no totals.
  // Minute a + 2 has session 0 and counts only towards the workflow's 5 minutes.
  const WorkflowReport report(minutes, {{a, pressure(30, 20, 10)}, {a + 60, pressure(0, 60, 0)}}, {}, std::nullopt,
                              berlin);

  const auto* development = find(report, WorkflowCategory::development);
  ASSERT_NE(development, nullptr);
  EXPECT_EQ(development->minutes, 5);
  ASSERT_EQ(development->sessions.size(), 2U);
  const WorkflowReport::Session& first = development->sessions[0];
  EXPECT_EQ(first.category, WorkflowCategory::development);
  EXPECT_EQ(first.start, Date::fromMinute(a));
  EXPECT_EQ(first.minutes, 3);  // an hour apart, still one session
  EXPECT_EQ(first.known, 120);
  EXPECT_EQ(first.elevated, 90);
  EXPECT_EQ(first.critical, 10);
  // The id joins the kind's name and the session's start in seconds, hence the minute number times
  // 60.
  EXPECT_EQ(first.id(), QStringLiteral("development-%1").arg(a * 60));
  EXPECT_EQ(development->sessions[1].start, Date::fromMinute(b));
  EXPECT_EQ(development->sessions[1].minutes, 1);

  // The same number under another kind of work is another session.
  const auto* gaming = find(report, WorkflowCategory::gaming);
  ASSERT_NE(gaming, nullptr);
  ASSERT_EQ(gaming->sessions.size(), 1U);
  EXPECT_EQ(gaming->sessions[0].id(), QStringLiteral("gaming-%1").arg(b * 60));
  EXPECT_EQ(report.observedMinutes, 7);
}

TEST(WorkflowReportTest, DayRowsAddTheirFiguresAndDays) {
  WorkflowDayRow older = dayRow(midnight(3, 1) / 60, WorkflowCategory::video, 90);
  older.sessions = 2;
  older.known = 3000;
  older.elevated = 200;
  older.critical = 50;
  older.unknown = 2400;
  older.swapOut = 4096;
  older.swapKnown = 2900;
  older.cpuHigh = 100;
  older.cpu = 5000;
  // The last hour of the 25-hour day still belongs to it in local time.
  const std::int64_t late = minuteAt(10, 26, 23, 30);
  // The repeated row counts as two summarized days but gives one entry in days. Unknown time is
  // 2400 + 2400 + 60 = 4860 s, because the single minute has no totals. That minute lies 24.5
  // hours after local midnight, so reckoning with fixed 24-hour days would put it on the next day.
  const WorkflowReport report({minute(late, WorkflowCategory::video)}, {}, {older, older}, std::nullopt, berlin);

  ASSERT_EQ(report.workflows.size(), 1U);
  const WorkflowReport::Workflow& video = report.workflows[0];
  EXPECT_EQ(video.minutes, 181);
  EXPECT_EQ(video.summarizedDays, 2);
  EXPECT_EQ(video.known, 6000);
  EXPECT_EQ(video.elevated, 400);
  EXPECT_EQ(video.critical, 100);
  EXPECT_EQ(video.unknown, 4860);
  EXPECT_EQ(video.swapOut, 8192U);
  EXPECT_EQ(video.swapKnown, 5800);
  EXPECT_EQ(video.cpuHigh, 200);
  EXPECT_EQ(video.cpu, 10000);
  EXPECT_EQ(video.days, (std::set<std::int64_t>{midnight(3, 1), midnight(10, 26)}));
  EXPECT_EQ(report.observedMinutes, 181);
}

TEST(WorkflowReportTest, WorkflowsAreOrderedByMinutesThenByCategoryName) {
  const std::int64_t day = midnight(4, 1) / 60;
  // Gaming is given before development with the same 120 minutes, so keeping the input order on a
  // tie would fail.
  const WorkflowReport report(
      {}, {},
      {dayRow(day, WorkflowCategory::gaming, 120), dayRow(day, WorkflowCategory::localAI, 5),
       dayRow(day, WorkflowCategory::development, 120), dayRow(day, WorkflowCategory::video, 130)},
      std::nullopt, berlin);
  std::vector<WorkflowCategory> order;
  for (const auto& workflow : report.workflows) order.push_back(workflow.category);
  EXPECT_EQ(order, (std::vector<WorkflowCategory>{WorkflowCategory::video, WorkflowCategory::development,
                                                  WorkflowCategory::gaming, WorkflowCategory::localAI}));
}

}  // namespace
}  // namespace tw
