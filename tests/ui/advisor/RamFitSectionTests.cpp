/*
 * Checks the section that turns a report's memory verdict into a card and a daily chart. A ten-day
 * report with one day under warning gives the verdict a known peak day, which the tests follow
 * into the card's inputs, the shared day selection and the callback for inspecting a day.
 */
#include <gtest/gtest.h>

#include "FakeReportRecorder.h"
#include "ui/advisor/DailyChart.h"
#include "ui/advisor/DaySelection.h"
#include "ui/advisor/RamFitSection.h"
#include "ui/kit/ViewContext.h"

namespace tw {
namespace {

constexpr Date kNow{1'700'000'000};

// Ten days of two known hours each; the day three before today had 20 minutes of warning.
HistoryReport peakReport(bool summarizedPeak) {
  HistoryReport report = test::makeReport(10, kNow, 7200, HistoryRange::last(10));
  HistoryReport::Day& peak = report.days[6];
  peak.totals.memory.pressure.warning = 1200;
  peak.isSummarized = summarizedPeak;
  // The totals are stored beside the days, so the 1200 s are added to both; otherwise the total
  // would no longer be the sum of its days.
  report.totals.memory.pressure.warning += 1200;
  return report;
}

TEST(RamFitSectionTest, VerdictCardInputs) {
  const HistoryReport report = peakReport(false);
  const MemoryVerdict verdict(report);
  ASSERT_TRUE(verdict.peakDay);
  // With true there is no saved-history line; with false the line is dated by the last reading.
  // The shift gives 16 GiB in bytes, and needs the 64-bit literal because the result does not fit
  // in 32 bits.
  const RamFitSection::VerdictCardInputs on =
      RamFitSection::verdictCardInputs(report, verdict, ReportHardware{"Chip", 16ull << 30}, true, test::utcDates());
  EXPECT_FALSE(on.savedThrough);
  EXPECT_EQ(on.installed, 16ull << 30);
  ASSERT_TRUE(on.reviewDay);
  EXPECT_EQ(on.reviewDay->interval.start, *verdict.peakDay);
  EXPECT_EQ(on.facts, verdict.facts(report));
  const RamFitSection::VerdictCardInputs off =
      RamFitSection::verdictCardInputs(report, verdict, std::nullopt, false, test::utcDates());
  EXPECT_EQ(off.savedThrough, "Saved history through " + test::utcDates().day(*report.lastRecorded));
  EXPECT_FALSE(off.installed);
}

TEST(RamFitSectionTest, ReviewSelectsThePeakDayAndInspectsOnlyWithMinutesAndASource) {
  struct Case {
    const char* name;
    bool summarized;
    bool canInspect;
    bool inspects;
  };
  const std::vector<Case> cases{
      {"minute detail and a source", false, true, true},
      {"a summarised peak day", true, true, false},
      {"no inspection source", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HistoryReport report = peakReport(c.summarized);
    DaySelection selection;
    // The callback fills this through a reference, so it is declared before the section and
    // outlives it.
    std::vector<DateInterval> investigated;
    ViewContext context;
    const ChartDomain domain(report.recordedDays(), test::utcDates());
    RamFitSection section(
        {report, std::nullopt, true, c.canInspect, domain}, selection,
        [&investigated](const HistoryReport::Day& day) { investigated.push_back(day.interval); }, &context);
    ASSERT_EQ(section.verdict().peakDayHasMinutes, !c.summarized);
    section.review();
    // The peak day is selected in all three cases; the callback runs just when the day has minute
    // detail and there is a source.
    EXPECT_EQ(selection.value(), section.verdict().peakDay);
    EXPECT_EQ(investigated.size(), c.inspects ? 1u : 0u);
  }
}

TEST(RamFitSectionTest, AChartDayWithoutKnownPressureHasNoReadings) {
  HistoryReport report = peakReport(false);
  // The fourth duration is the unknown time. The day keeps its two hours of recording but no known
  // state, and must not read as two calm hours.
  report.days[7].totals.memory.pressure = {0, 0, 0, 7200};
  DaySelection selection;
  ViewContext context;
  const ChartDomain domain(report.recordedDays(), test::utcDates());
  RamFitSection section({report, std::nullopt, true, true, domain}, selection, {}, &context);
  const std::vector<DailyChart::DayText> texts = section.chart()->dayTexts();
  EXPECT_EQ(texts[7].value, "No readings");
  EXPECT_TRUE(texts[6].value.startsWith("Warning 20 min"));
}

}  // namespace
}  // namespace tw
