/*
 * Checks how a report's days become timeline cells and how a cell words its day. The tests start
 * from an empty 30-day report, count totals into chosen days with record and read back the cells.
 * record also moves the first recorded day back, and that day decides where the cells begin, so a
 * report with a single recorded day has it in the front cell.
 */
#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <vector>

#include "ReportFixtures.h"
#include "analysis/PressureTimeline.h"

namespace tw {
namespace {

using namespace fixtures;
using State = PressureTimeline::State;

// 30 days, Sun Mar 2 to Mon Mar 31 2025, loaded at noon on the last day.
HistoryReport monthIn(const QTimeZone& zone) {
  return emptyReport(zone, HistoryRange::last(30), at(zone, 2025, 3, 31, 12));
}

TEST(PressureTimelineTest, CellsRunFromTheFirstRecordedDay) {
  EXPECT_TRUE(PressureTimeline::cells(monthIn(utc)).empty());

  HistoryReport report = monthIn(berlin);
  record(report, 9, pressure(3600));
  record(report, 20, pressure(3600));
  const std::vector<PressureTimeline::Cell> cells = PressureTimeline::cells(report);
  // Days 9 to 29 make 30 - 9 = 21 cells. A cell's index is its day's index less 9, so cells[11]
  // below is day 20.
  ASSERT_EQ(cells.size(), 21U);
  EXPECT_EQ(cells.front().day, report.days[9].interval.start);
  EXPECT_EQ(cells.back().day, report.days[29].interval.start);
  // Days between recorded ones, and after the last, are missing rather than left out.
  EXPECT_EQ(cells[1].state, State::missing);
  EXPECT_EQ(cells[11].state, State::normal);
  EXPECT_EQ(cells.back().state, State::missing);
  // The report is loaded at noon, so its last day is still running and counts as partial even with
  // nothing recorded in it.
  EXPECT_TRUE(cells.back().isPartial);
  EXPECT_EQ(cells.back().description(datesIn(berlin)), "Mon, Mar 31: Not recorded (today, so far)");
}

TEST(PressureTimelineTest, StatesAndDescriptionsInEveryZone) {
  // Observed time without any pressure reading must come out as unknown, not as missing, which is
  // for days with nothing recorded.
  UsageTotals cpuOnly;
  cpuOnly.observedSeconds = 600;
  cpuOnly.cpu.seconds = 600;
  struct Case {
    const char* name;
    std::size_t index;  // 3 is Wed Mar 5; 29 is today
    UsageTotals totals;
    bool summarized;
    State state;
    QString description;
  };
  // From 900 s of known pressure on, elevated time over known time picks the state: 95 / 9600
  // stays normal, 96 / 9600 is tight, 480 / 9600 is frequent. The share alone doesn't decide: 600
  // / 72000 is about 0.008, yet that day is tight. Texts round to minutes, so 899 s reads as 15
  // min though it is too little to judge.
  const std::vector<Case> cases{
      {"899 s known, all critical", 3, pressure(0, 0, 899), false, State::unknown,
       "Wed, Mar 5: Too little data (only 15 min with known pressure)"},
      {"observed without known pressure", 3, pressure(0, 0, 0, 7200), false, State::unknown,
       "Wed, Mar 5: Too little data (pressure state unknown)"},
      {"observed without pressure readings", 3, cpuOnly, false, State::unknown,
       "Wed, Mar 5: Too little data (pressure state unknown)"},
      {"900 s known is judged", 3, pressure(900), false, State::normal,
       "Wed, Mar 5: Normal, 0 min elevated of 15 min known"},
      {"share just under 0.01", 3, pressure(9505, 95), false, State::normal,
       "Wed, Mar 5: Normal, 2 min elevated of 2 h 40 min known"},
      {"share exactly 0.01", 3, pressure(9504, 96), false, State::tight,
       "Wed, Mar 5: Some pressure, 2 min elevated of 2 h 40 min known"},
      {"600 s critical in 20 h known", 3, pressure(71400, 0, 600), false, State::tight,
       "Wed, Mar 5: Some pressure, 10 min elevated of 20 h known"},
      {"share just under 0.05", 3, pressure(9121, 479), false, State::tight,
       "Wed, Mar 5: Some pressure, 8 min elevated of 2 h 40 min known"},
      {"share exactly 0.05", 3, pressure(9120, 480), false, State::frequent,
       "Wed, Mar 5: Frequent pressure, 8 min elevated of 2 h 40 min known"},
      {"today so far", 29, pressure(6600, 600), false, State::frequent,
       "Mon, Mar 31: Frequent pressure, 10 min elevated of 2 h known (today, so far)"},
      {"a folded older day", 3, pressure(36000, 0, 0, 600), true, State::normal,
       "Wed, Mar 5: Normal, 0 min elevated of 10 h known; daily summary only"},
      {"partial and summarised", 29, pressure(0, 0, 0, 600), true, State::unknown,
       "Mon, Mar 31: Too little data (pressure state unknown) (today, so far); daily summary only"},
  };
  // Berlin moves its clocks forward on Mar 30, so its 30 days include one of 23 hours.
  for (const QTimeZone& zone : zones) {
    for (const Case& c : cases) {
      SCOPED_TRACE(zone.id().toStdString() + ": " + c.name);
      // record adds to what a report already holds, so each case needs a fresh one for its day to
      // be the first recorded.
      HistoryReport report = monthIn(zone);
      record(report, c.index, c.totals);
      report.days[c.index].isSummarized = c.summarized;
      const std::vector<PressureTimeline::Cell> cells = PressureTimeline::cells(report);
      ASSERT_FALSE(cells.empty());
      const PressureTimeline::Cell& cell = cells.front();
      EXPECT_EQ(cell.day, report.days[c.index].interval.start);
      EXPECT_EQ(cell.state, c.state);
      EXPECT_DOUBLE_EQ(cell.known, c.totals.memory.pressure.known());
      EXPECT_DOUBLE_EQ(cell.elevated, c.totals.memory.pressure.elevated());
      EXPECT_EQ(cell.isPartial, c.index == 29);
      EXPECT_EQ(cell.isSummarized, c.summarized);
      EXPECT_EQ(cell.description(datesIn(zone)), c.description);
    }
  }
}

}  // namespace
}  // namespace tw
