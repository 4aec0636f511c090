#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimeZone>
#include <algorithm>
#include <stdexcept>

#include "FakeReportRecorder.h"
#include "RenderHarness.h"
#include "ScenarioFixture.h"
#include "history/HistoryRecorder.h"
#include "platform/fake/FakePlatform.h"
#include "platform/fake/ManualClock.h"
#include "platform/fake/ManualScheduler.h"
#include "ui/advisor/ChartDomain.h"
#include "ui/advisor/DailyChart.h"
#include "ui/advisor/DaySelection.h"
#include "ui/advisor/HistoryReportView.h"
#include "ui/advisor/HistoryReportWindow.h"
#include "ui/advisor/LiveHistoryReport.h"
#include "ui/advisor/RecorderLink.h"
#include "ui/kit/ViewContext.h"

namespace tw {
namespace {

constexpr Date kNow{1'700'000'000};
const QString kArea = "advisor";

void renderPage(const std::optional<HistoryReport>& report, bool recording, const QString& name) {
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
  page.resize(780, 900);
  EXPECT_FALSE(test::renderAll(page, kArea, name).empty());
}

TEST(AdvisorRenderTest, Pages) {
  ASSERT_TRUE(test::fontsResolve());
  {
    ManualClock clock{kNow, 1000};
    ManualScheduler scheduler{clock};
    ViewContext context;
    HistoryReportWindow window(nullptr, std::nullopt, scheduler, &context);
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
}

// The day starting at local midnight of `date` in the report's calendar.
const HistoryReport::Day& dayOf(const HistoryReport& report, QDate date) {
  const Date start{double(QDateTime(date, QTime(0, 0), report.window.calendar).toSecsSinceEpoch())};
  const auto day = std::ranges::find_if(report.days, [&](const auto& day) { return day.interval.start == start; });
  if (day == report.days.end()) throw std::runtime_error("no such day in the report");
  return *day;
}

// A month of use played through the real recorder and store in Berlin (advisor-month.json): a few
// hours most days, two tight days with swap, a day the kernel gave no pressure figure, a late night
// across the change to summer time; loaded as the window loads it, the tightest day selected.
TEST(AdvisorRenderTest, AMonthOfUse) {
  ASSERT_TRUE(test::fontsResolve());
  test::ScenarioFixture month{QStringLiteral("advisor-month")};
  ASSERT_NE(month.recorder(), nullptr);
  RecorderLink link(*month.recorder());
  link.setRange(HistoryRange::last(30));
  ViewContext context;
  HistoryReportWindow window(&link, ReportHardware{std::nullopt, 16ull << 30}, month.platform().manualScheduler(),
                             &context);
  window.live()->page().setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  window.resize(780, 900);
  window.show();
  month.platform().manualScheduler().runDue();
  ASSERT_TRUE(link.report());
  const HistoryReport& report = *link.report();
  ASSERT_EQ(report.days.size(), 30u);
  EXPECT_EQ(report.window.calendar, QTimeZone("Europe/Berlin"));
  const HistoryReport::Day& summerTime = dayOf(report, QDate(2026, 3, 29));
  EXPECT_EQ(summerTime.interval.end.secondsSince1970 - summerTime.interval.start.secondsSince1970, 23 * 3600);
  EXPECT_EQ(summerTime.totals.observedSeconds, 3 * 3600);
  const HistoryReport::Day& unread = dayOf(report, QDate(2026, 3, 26));
  EXPECT_GT(unread.totals.observedSeconds, 0);
  EXPECT_EQ(unread.totals.memory.pressure.known(), 0);
  const HistoryReport::Day& tight = dayOf(report, QDate(2026, 3, 17));
  EXPECT_EQ(tight.totals.memory.pressure.critical, 2400);
  window.live()->page().selection().set(tight.interval.start);
  // Widgets made while the window shows appear through queued calls.
  QCoreApplication::processEvents();
  EXPECT_FALSE(test::renderAll(window, kArea, "month-of-use").empty());
  // The whole page at once, every section with the day selected.
  window.resize(780, 3000);
  QCoreApplication::processEvents();
  EXPECT_FALSE(test::renderAll(window, kArea, "month-of-use-tall").empty());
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
