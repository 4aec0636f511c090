#include <gtest/gtest.h>

#include "FakeReportRecorder.h"
#include "RenderHarness.h"
#include "platform/fake/ManualClock.h"
#include "platform/fake/ManualScheduler.h"
#include "ui/advisor/ChartDomain.h"
#include "ui/advisor/DailyChart.h"
#include "ui/advisor/DaySelection.h"
#include "ui/advisor/HistoryReportView.h"
#include "ui/advisor/HistoryReportWindow.h"
#include "ui/kit/ViewContext.h"

namespace tw {
namespace {

constexpr Date kNow{1'700'000'000};
const QString kArea = "advisor";

void renderPage(const std::optional<HistoryReport>& report, bool recording, const QString& name,
                std::optional<std::size_t> selectedDay = std::nullopt, int height = 900) {
  ViewContext context;
  HistoryReportActions actions;
  HistoryInspectionSource source;
  source.day = [](const DateInterval&, QObject*, HistoryInspectionSource::DayDone) {};
  source.interval = [](std::int64_t, std::int64_t, QObject*, HistoryInspectionSource::IntervalDone) {};
  actions.inspection = source;
  HistoryReportView page(std::move(actions), {}, &context);
  page.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  HistoryReportInputs inputs;
  inputs.report = report;
  inputs.isRecording = recording;
  page.setInputs(inputs);
  if (selectedDay && report) page.selection().set(report->days[*selectedDay].interval.start);
  page.resize(780, height);
  EXPECT_FALSE(test::renderAll(page, kArea, name).empty());
}

TEST(AdvisorRenderTest, Pages) {
  ASSERT_TRUE(test::fontsResolve());
  {
    ManualClock clock{kNow, 1000};
    ManualScheduler scheduler{clock};
    ViewContext context;
    HistoryReportWindow window(nullptr, std::nullopt, clock, scheduler, &context);
    window.resize(780, 500);
    EXPECT_FALSE(test::renderAll(window, kArea, "unavailable").empty());
  }
  renderPage(std::nullopt, true, "loading");
  renderPage(test::makeReport(30, kNow, 0), true, "nothing-recorded-on");
  renderPage(test::makeReport(30, kNow, 0), false, "nothing-recorded-off");
  HistoryReport appsOnly = test::makeReport(30, kNow, 0);
  appsOnly.apps.scopes.emplace();
  appsOnly.apps.storedMinuteCount = 12;
  renderPage(appsOnly, true, "no-system-observations");
  renderPage(test::monthOfUse(kNow), true, "month-of-use", 23);
  renderPage(test::monthOfUse(kNow), true, "month-of-use-tall", 23, 3000);
}

TEST(AdvisorRenderTest, AYearChartWithMonthLabels) {
  ASSERT_TRUE(test::fontsResolve());
  HistoryReport report = test::makeReport(101, kNow, 3600, HistoryRange::last(101));
  for (std::size_t i = 0; i < report.days.size(); ++i) {
    report.days[i].totals.memory.pressure.warning = 360.0 * double(i % 11);
    if (i % 17 == 5) report.days[i].totals = {};
  }
  Format::ReportDates dates;
  dates.timeZone = QTimeZone::utc();
  dates.locale = QLocale(QLocale::English, QLocale::UnitedStates);
  DaySelection selection;
  selection.set(report.days[80].interval.start);
  DailyChart::Config config;
  config.unit = DailyChart::Unit::hours();
  config.bars = {{"Elevated", Style::NamedColor::orange, [](const HistoryReport::Day& day) -> std::optional<double> {
                    return day.totals.memory.pressure.warning / 3600;
                  }}};
  config.isRecorded = [](const HistoryReport::Day& day) { return day.totals.observedSeconds > 0; };
  config.describe = [](const HistoryReport::Day&) { return QString(); };
  DailyChart chart(ChartDomain(report.recordedDays(), dates), config, selection);
  chart.resize(720, chart.minimumSizeHint().height());
  EXPECT_FALSE(test::renderAll(chart, kArea, "chart-101-days").empty());
}

// Hours too small to draw beside large ones: triangles mark them and the footnote below the legend
// wraps at a narrow width without running into it.
TEST(AdvisorRenderTest, TinyHoursAndTheirFootnote) {
  ASSERT_TRUE(test::fontsResolve());
  HistoryReport report = test::makeReport(14, kNow, 3600, HistoryRange::last(14));
  const double hours[] = {6, 0.01, 0, 2, 0.05, 5, 0.02, 3, 0, 0.1, 7, 0.03, 4, 0.01};
  for (std::size_t i = 0; i < report.days.size(); ++i) report.days[i].totals.memory.pressure.warning = 3600 * hours[i];
  Format::ReportDates dates;
  dates.timeZone = QTimeZone::utc();
  dates.locale = QLocale(QLocale::English, QLocale::UnitedStates);
  DaySelection selection;
  DailyChart::Config config;
  config.unit = DailyChart::Unit::hours();
  config.bars = {{"Elevated", Style::NamedColor::orange, [](const HistoryReport::Day& day) -> std::optional<double> {
                    return day.totals.memory.pressure.warning / 3600;
                  }}};
  config.isRecorded = [](const HistoryReport::Day& day) { return day.totals.observedSeconds > 0; };
  config.describe = [](const HistoryReport::Day&) { return QString(); };
  for (const int width : {720, 340}) {
    DailyChart chart(ChartDomain(report.recordedDays(), dates), config, selection);
    ASSERT_TRUE(chart.hasTinyValues());
    chart.resize(width, 300);
    chart.show();
    chart.resize(width, chart.minimumSizeHint().height());
    const auto* footnote = chart.findChild<QWidget*>();
    ASSERT_NE(footnote, nullptr);
    EXPECT_GE(footnote->geometry().top(), DailyChart::chartHeight + 20);
    EXPECT_LE(footnote->geometry().bottom(), chart.height());
    EXPECT_FALSE(test::renderAll(chart, kArea, QStringLiteral("chart-tiny-hours-%1").arg(width)).empty());
  }
}

}  // namespace
}  // namespace tw
