/*
 * Checks which marks one minute's CPU and pressure totals give, and how high the chart's plot is
 * once the chart is shown at its hinted height.
 */
#include <gtest/gtest.h>

#include "ui/advisor/InspectorMinuteChart.h"

namespace tw {
namespace {

using Marks = InspectorMinuteChart::Marks;

TEST(InspectorMinuteChartTest, MarksOfAMinute) {
  struct Case {
    const char* name;
    LoadSummary cpu;
    PressureDurations pressure;
    Marks marks;
  };
  // Pressure counts as elevated when at least 30 s are known and half of them or more are not
  // normal: 10 + 5 of 30 passes, 14 of 30 does not. The fourth duration is unknown time, so 10 s
  // critical beside 100 s unknown is still only 10 s known.
  const std::vector<Case> cases{
      {"20 s of readings with a zero sum: the strip, no bar", {20, 0, 0, 0}, {}, {true, 0.0, false}},
      {"no CPU readings: neither", {}, {60, 0, 0, 0}, {false, std::nullopt, false}},
      {"a busy minute", {60, 57, 60, 1}, {}, {true, 0.95, false}},
      {"29 s known, all critical: too few to decide", {}, {0, 0, 29, 0}, {false, std::nullopt, false}},
      {"30 s known, 15 elevated", {}, {15, 10, 5, 0}, {false, std::nullopt, true}},
      {"30 s known, 14 elevated", {}, {16, 14, 0, 0}, {false, std::nullopt, false}},
      {"unknown time never counts", {}, {0, 0, 10, 100}, {false, std::nullopt, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UsageTotals totals;
    totals.cpu = c.cpu;
    totals.memory.pressure = c.pressure;
    EXPECT_EQ(InspectorMinuteChart::marks(totals), c.marks);
  }
}

// The chart is 150 high with its axes: the time labels sit inside that height, not under it.
TEST(InspectorMinuteChartTest, TheChartIs150HighWithItsAxes) {
  const DateInterval day{Date{1'700'000'000}, Date{1'700'086'400}};
  InspectorMinuteChart chart(day, {}, Format::ReportDates{});
  chart.resize(600, chart.sizeHint().height());
  chart.show();
  QWidget* plot = nullptr;
  // The plot is found by its accessible name, so a reworded name fails at the null check below,
  // not at the height.
  for (QWidget* child : chart.findChildren<QWidget*>()) {
    if (child->accessibleName() == "CPU average and elevated RAM pressure for each recorded minute") plot = child;
  }
  ASSERT_NE(plot, nullptr);
  EXPECT_EQ(plot->height(), 150);
}

}  // namespace
}  // namespace tw
