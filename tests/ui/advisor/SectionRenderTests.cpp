/*
 * Renders the advisor's sections, cards and whole page to named images and fails when a render
 * yields nothing. The tests build a report, adjust it to reach a certain state, derive the chart
 * domain and day selection from it, and hand the widget to a shared helper that sizes and renders
 * it. Page tests set the size themselves and call the renderer directly. Beyond the images, a few
 * checks make sure that the state an image is named after was really reached.
 */
#include <gtest/gtest.h>

#include <QLayout>
#include <memory>

#include "FakeReportRecorder.h"
#include "PlayedMonth.h"
#include "RenderHarness.h"
#include "ui/advisor/ComparisonCard.h"
#include "ui/advisor/DailyChart.h"
#include "ui/advisor/DaySelection.h"
#include "ui/advisor/HistoryReportView.h"
#include "ui/advisor/LoadSection.h"
#include "ui/advisor/ObservationsCard.h"
#include "ui/advisor/PressureSection.h"
#include "ui/advisor/RecordingDetailsSection.h"
#include "ui/advisor/ReportSection.h"
#include "ui/advisor/SwapSection.h"
#include "ui/advisor/ThermalSection.h"
#include "ui/kit/Disclosure.h"
#include "ui/kit/ViewContext.h"

namespace tw {
namespace {

// Seconds since the epoch, November 14, 2023, 22:13:20 UTC. Being fixed, it keeps the generated
// month on the same dates in each run.
constexpr Date kNow{1'700'000'000};
const QString kArea = "advisor";

// Zone and locale are both set explicitly, so labels do not follow the machine. Tests on the
// played month replace the zone with that of its own window.
Format::ReportDates usDates() {
  Format::ReportDates dates;
  dates.timeZone = QTimeZone::utc();
  dates.locale = QLocale(QLocale::English, QLocale::UnitedStates);
  return dates;
}

// The section at the page column's inner width and the height its layout asks for.
void renderSection(QWidget& section, const QString& name, bool openDetails = false) {
  // Opening comes before measuring, because open details need more height. The list is complete
  // before the first one opens, so a disclosure created by opening another would stay closed.
  if (openDetails) {
    for (Disclosure* details : section.findChildren<Disclosure*>()) details->setExpanded(true);
  }
  section.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  constexpr int kWidth = 764;
  // The section needs a layout that supports height for width: QWidget returns -1 without one, and
  // the layout is dereferenced below.
  const int height = section.heightForWidth(kWidth);
  // As the page's column lays it out: at the height its width needs, not at its minimum size.
  section.layout()->setSizeConstraint(QLayout::SetNoConstraint);
  section.resize(kWidth, height);
  EXPECT_FALSE(test::renderAll(section, kArea, name).empty());
}

// Covers pressure and three swap states: normal, counted in gigabytes, and without readable
// counters. The context and selection are declared before the widgets, so they are destroyed after
// them.
TEST(SectionRenderTest, MemorySections) {
  ASSERT_TRUE(test::fontsResolve());
  ViewContext context;
  context.setReduceMotion(true);
  DaySelection selection;
  HistoryReport report = test::monthOfUse(kNow);
  // The selected day is given by its start and must come from the charted report. The index needs
  // a month of at least 25 days.
  selection.set(report.days[24].interval.start);
  const ChartDomain domain(report.recordedDays(), usDates());
  std::unique_ptr<QWidget> pressure(new PressureSection::View(report.totals, &context, nullptr));
  renderSection(*pressure, "section-pressure", true);
  std::unique_ptr<QWidget> swap(new SwapSection::View(report, domain, selection, &context, nullptr));
  renderSection(*swap, "section-swap", true);

  // The played month's tight days move more than 2^30 bytes: the chart counts in gigabytes.
  const HistoryReport& month = test::playedMonthReport();
  // Stops the test if the unit is another one, since the image would then not show what its name
  // says.
  ASSERT_EQ(SwapSection::chartUnit(month).data, Format::DataUnit::gigabytes);
  // The zone comes from the report's window, so that the dates are formatted in the same calendar
  // its days were cut by.
  Format::ReportDates berlin = usDates();
  berlin.timeZone = month.window.calendar;
  DaySelection tightDay;
  // Goes from the busiest swap minute to the day that contains it, then to that day's start. An
  // empty result at either step makes value() throw instead of selecting a wrong day.
  tightDay.set(month.days[month.window.dayIndex(month.busiestSwapMinute.value().start).value()].interval.start);
  std::unique_ptr<QWidget> swapGigabytes(
      new SwapSection::View(month, ChartDomain(month.recordedDays(), berlin), tightDay, &context, nullptr));
  renderSection(*swapGigabytes, "section-swap-gb", true);

  HistoryReport unreadable = test::monthOfUse(kNow);
  // Zero counter seconds mean that swap was never readable. Totals and days are separate copies of
  // this figure, so both are cleared to keep the report consistent.
  unreadable.totals.swap.counterSeconds = 0;
  for (HistoryReport::Day& day : unreadable.days) day.totals.swap.counterSeconds = 0;
  std::unique_ptr<QWidget> noCounters(new SwapSection::View(
      unreadable, ChartDomain(unreadable.recordedDays(), usDates()), selection, &context, nullptr));
  renderSection(*noCounters, "section-swap-unreadable");
}

// Both processors share one report, domain and selection, so their images differ only by processor
// and by the details, which are opened for the CPU alone.
TEST(SectionRenderTest, ProcessorAndThermalSections) {
  ASSERT_TRUE(test::fontsResolve());
  ViewContext context;
  context.setReduceMotion(true);
  DaySelection selection;
  const HistoryReport report = test::monthOfUse(kNow);
  selection.set(report.days[22].interval.start);
  const ChartDomain domain(report.recordedDays(), usDates());
  std::unique_ptr<QWidget> cpu(
      new LoadSection::View(LoadSection::Processor::cpu, report, domain, selection, &context, nullptr));
  renderSection(*cpu, "section-cpu", true);
  std::unique_ptr<QWidget> gpu(
      new LoadSection::View(LoadSection::Processor::gpu, report, domain, selection, &context, nullptr));
  renderSection(*gpu, "section-gpu");
  // The played month's single fair minutes beside its hot afternoons: too small to see, so a marker
  // and the chart's footnote stand for them.
  const HistoryReport& month = test::playedMonthReport();
  Format::ReportDates berlin = usDates();
  berlin.timeZone = month.window.calendar;
  // Left empty, so the thermal chart is drawn without a selected day.
  DaySelection none;
  std::unique_ptr<QWidget> thermal(new ThermalSection::View(
      month, TemperatureUnit::celsius, ChartDomain(month.recordedDays(), berlin), none, &context, nullptr));
  // Finds the first chart below the section. The check on tiny values runs before the section gets
  // its final size, so it must not depend on the layout.
  const auto* chart = thermal->findChild<DailyChart*>();
  ASSERT_TRUE(chart);
  EXPECT_TRUE(chart->hasTinyValues());
  renderSection(*thermal, "section-thermal");
}

TEST(SectionRenderTest, ObservationsAndComparison) {
  ASSERT_TRUE(test::fontsResolve());
  ViewContext context;
  context.setReduceMotion(true);
  HistoryReport report = test::monthOfUse(kNow);
  // The month before was calmer, read on fewer days; one old day was kept as a daily total.
  HistoryReport::Previous previous{HistoryWindow(HistoryRange::last(30), kNow - 30 * 86400, QTimeZone::utc()),
                                   report.totals};
  // Only the sum shrinks while the observed time stays, so the average CPU load falls to 60% of
  // the current one.
  previous.totals.cpu.weightedSum *= 0.6;
  previous.totals.swap.swappedOut /= 3;
  previous.recordedDays = 18;
  report.previous = previous;
  report.days[8].isSummarized = true;
  report.days[9].isApproximate = true;
  ObservationsCard observations(report, usDates(), &context);
  renderSection(observations, "section-observations");
  // Has to follow the assignment of `previous`, which supplies the other side of the comparison.
  // The result is optional and is checked before it is dereferenced.
  const std::optional<PeriodComparison> comparison = PeriodComparison::of(report, usDates());
  ASSERT_TRUE(comparison);
  ComparisonCard card(report, *comparison, &context);
  card.disclosure()->setExpanded(true);
  renderSection(card, "section-comparison");
  DaySelection selection;
  RecordingDetailsSection details(report, ChartDomain(report.recordedDays(), usDates()), selection, true, {}, &context);
  renderSection(details, "section-recording-details");
}

TEST(SectionRenderTest, ThePageWithTheComparisonAndTheRecordingDetailsOpen) {
  ASSERT_TRUE(test::fontsResolve());
  ViewContext context;
  context.setReduceMotion(true);
  HistoryReportPresets presets;
  presets.showsDetailsInitially = true;
  HistoryReportView page({}, presets, &context);
  page.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  HistoryReportInputs inputs;
  // The comparison card is looked up only after the inputs are set, since the page starts without
  // a report.
  inputs.report = test::playedMonthReport();
  page.setInputs(inputs);
  // Tall enough to leave room for the opened sections in a single image.
  page.resize(780, 3900);
  page.show();
  ASSERT_TRUE(page.findChild<ComparisonCard*>());
  page.findChild<ComparisonCard*>()->disclosure()->setExpanded(true);
  EXPECT_FALSE(test::renderAll(page, kArea, "month-of-use-sections-open").empty());
}

TEST(SectionRenderTest, HeaderPausedWithASaveError) {
  ASSERT_TRUE(test::fontsResolve());
  ViewContext context;
  HistoryReportView page({}, {}, &context);
  page.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  HistoryReportInputs inputs;
  inputs.report = test::playedMonthReport();
  // The suffix matters: 16 shifted by 30 bits is 17,179,869,184 bytes, too large for a 32-bit int.
  inputs.hardware = ReportHardware{"AMD Ryzen 7 7840U", 16ull << 30};
  // Paused and failing to save are set together, so the header has to find room for both messages.
  inputs.isRecording = false;
  inputs.errorMessage = "Tidewatcher couldn't save the last minutes of history: the disk is full.";
  page.setInputs(inputs);
  page.resize(780, 520);
  EXPECT_FALSE(test::renderAll(page, kArea, "header-paused-error").empty());
}

}  // namespace
}  // namespace tw
