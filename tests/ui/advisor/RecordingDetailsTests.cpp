/*
 * Checks the recording details of a report: the rows on coverage, the chart of recorded hours, and
 * whether the section is open. The first two come from static functions fed with a report of four
 * recorded days. The last test drives the whole page, which takes the initial state from its
 * presets and must carry the user's choice over to a new report.
 */
#include <gtest/gtest.h>

#include "FakeReportRecorder.h"
#include "FigurePrint.h"
#include "ui/advisor/DaySelection.h"
#include "ui/advisor/HistoryReportView.h"
#include "ui/advisor/RecordingDetailsSection.h"
#include "ui/kit/Disclosure.h"
#include "ui/kit/ViewContext.h"

namespace tw {
namespace {

constexpr Date kNow{1'700'000'000};

// Ten days from the first reading to today, read on four of them, every metric for the whole time.
HistoryReport fourOfTen() {
  HistoryReport report = test::makeReport(12, kNow, 0, HistoryRange::last(12));
  // Cleared so that the merges start from zero: four days of 5400 s make 21600 s, the 6 h expected
  // below.
  report.totals = {};
  for (std::size_t i : {2u, 5u, 6u, 11u}) {
    UsageTotals& totals = report.days[i].totals;
    totals.observedSeconds = 5400;
    totals.memory.pressure.normal = 5400;
    totals.swap.counterSeconds = 5400;
    totals.cpu.seconds = 5400;
    totals.gpu.seconds = 5400;
    totals.thermal.nominal = 5400;
    report.totals.merge(totals);
  }
  // The first reading is on day 2 of the twelve, an hour after it starts. Days 2 to 11 are
  // therefore the ten counted as shown, and the two empty days before them are not.
  report.firstRecorded = report.days[2].interval.start + 3600;
  report.lastRecorded = kNow;
  return report;
}

TEST(RecordingDetailsTest, Rows) {
  struct Case {
    const char* name;
    double swapShort;
    double thermalUnknown;
    Figures coverageRows;
  };
  // One incomplete metric is enough to replace the single line with a row per metric. Swap drops
  // to 21600 − 7200 = 14400 s, or 4 h, and known thermal time to 21600 − 600 = 21000 s, or 5 h 50
  // min.
  const std::vector<Case> cases{
      {"complete", 0, 0, {{"Coverage", "Every metric has readings for the whole recorded time"}}},
      {"swap short",
       7200,
       0,
       {{"Memory pressure", "Whole recorded time"},
        {"Swap", "4 h of 6 h recorded"},
        {"CPU", "Whole recorded time"},
        {"GPU", "Whole recorded time"},
        {"Thermal state", "Whole recorded time"}}},
      {"thermal partly unknown",
       0,
       600,
       {{"Memory pressure", "Whole recorded time"},
        {"Swap", "Whole recorded time"},
        {"CPU", "Whole recorded time"},
        {"GPU", "Whole recorded time"},
        {"Thermal state", "5 h 50 min of 6 h recorded (10 min unknown)"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HistoryReport report = fourOfTen();
    report.totals.swap.counterSeconds -= c.swapShort;
    report.totals.thermal.nominal -= c.thermalUnknown;
    // The seconds are moved, not removed, so thermal time still adds up to 6 h and the row can
    // name the gap as unknown.
    report.totals.thermal.unknown += c.thermalUnknown;
    Figures expected{{"First reading in this report", test::utcDates().dateAndTime(*report.firstRecorded)},
                     {"Last reading", test::utcDates().dateAndTime(kNow)},
                     {"Days with readings", "4 of 10 days shown"},
                     {"Recorded", "6 h"}};
    expected.insert(expected.end(), c.coverageRows.begin(), c.coverageRows.end());
    EXPECT_EQ(RecordingDetailsSection::figures(report, test::utcDates()), expected);
  }
}

TEST(RecordingDetailsTest, ChartDays) {
  const HistoryReport report = fourOfTen();
  const DailyChart::Config chart = RecordingDetailsSection::chart();
  EXPECT_FALSE(chart.isRecorded(report.days[3]));
  EXPECT_TRUE(chart.isRecorded(report.days[2]));
  // The bar is in hours: 5400 / 3600 = 1.5.
  EXPECT_DOUBLE_EQ(*chart.bars[0].value(report.days[2]), 1.5);
  EXPECT_EQ(chart.describe(report.days[2]), "1 h 30 min recorded");
}

TEST(RecordingDetailsTest, ThePageOpensItWhenAskedAndKeepsTheUsersChoice) {
  for (const bool preset : {false, true}) {
    SCOPED_TRACE(preset);
    ViewContext context;
    HistoryReportPresets presets;
    presets.showsDetailsInitially = preset;
    HistoryReportView page({}, presets, &context);
    HistoryReportInputs inputs;
    inputs.report = fourOfTen();
    page.setInputs(inputs);
    page.show();
    auto* details = page.findChild<RecordingDetailsSection*>();
    ASSERT_TRUE(details);
    EXPECT_EQ(details->disclosure()->isExpanded(), preset);
    EXPECT_EQ(page.showsDetails(), preset);
    // The choice is the opposite of the preset, so a page that fell back to the preset with the
    // next report would fail the last check.
    details->disclosure()->setExpanded(!preset);
    EXPECT_EQ(page.showsDetails(), !preset);
    // A new report keeps it as the user left it.
    inputs.report->totals.cpu.seconds -= 60;
    page.setInputs(inputs);
    // The section is looked up again, so the check does not depend on the earlier widget surviving
    // setInputs.
    EXPECT_EQ(page.findChild<RecordingDetailsSection*>()->disclosure()->isExpanded(), !preset);
  }
}

}  // namespace
}  // namespace tw
