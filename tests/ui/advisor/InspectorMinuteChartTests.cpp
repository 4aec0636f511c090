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

}  // namespace
}  // namespace tw
