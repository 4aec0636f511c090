#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimeZone>
#include <algorithm>
#include <stdexcept>

#include "FakeReportRecorder.h"
#include "RenderHarness.h"
#include "ScenarioFixture.h"
#include "analysis/HistoryInspectionModel.h"
#include "history/HistoryRecorder.h"
#include "platform/fake/FakePlatform.h"
#include "platform/fake/ManualClock.h"
#include "platform/fake/ManualScheduler.h"
#include "ui/advisor/BusyPeriodInspectorView.h"
#include "ui/advisor/BusyPeriodList.h"
#include "ui/advisor/ChartDomain.h"
#include "ui/advisor/DailyChart.h"
#include "ui/advisor/DaySelection.h"
#include "ui/advisor/HistoryReportView.h"
#include "ui/advisor/HistoryReportWindow.h"
#include "ui/advisor/LiveHistoryReport.h"
#include "ui/advisor/MemoryVerdictCard.h"
#include "ui/advisor/PressureShareRing.h"
#include "ui/advisor/PressureTimelineView.h"
#include "ui/advisor/RecorderLink.h"
#include "ui/kit/Popover.h"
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
  // Shown and its posted layout requests delivered, so the scrolled content takes its height as on screen.
  page.show();
  QCoreApplication::sendPostedEvents();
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
  HistoryReportWindow window(&link, ReportHardware{std::nullopt, 16ull << 30}, month.platform().clock(),
                             month.platform().manualScheduler(), &context);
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

TEST(AdvisorRenderTest, VerdictCardInItsTones) {
  ASSERT_TRUE(test::fontsResolve());
  const HistoryReport report = test::monthOfUse(kNow);
  const Format::ReportDates dates = test::utcDates();
  const MemoryVerdict assessed(report);
  struct Tone {
    const char* name;
    MemoryVerdict::Level level;
    MemoryVerdict::Pattern pattern;
  };
  const std::vector<Tone> tones{
      {"neutral", MemoryVerdict::Level::notEnoughHistory, MemoryVerdict::Pattern::none},
      {"good", MemoryVerdict::Level::comfortable, MemoryVerdict::Pattern::none},
      {"caution", MemoryVerdict::Level::tightAtPeaks, MemoryVerdict::Pattern::none},
      {"serious", MemoryVerdict::Level::frequent, MemoryVerdict::Pattern::recurring},
  };
  ViewContext context;
  for (const Tone& tone : tones) {
    MemoryVerdict verdict = assessed;
    verdict.level = tone.level;
    verdict.pattern = tone.pattern;
    const RamFitSection::VerdictCardInputs inputs = RamFitSection::verdictCardInputs(
        report, verdict, ReportHardware{"Chip", 16ull << 30}, tone.level != MemoryVerdict::Level::comfortable, dates);
    MemoryVerdictCard card(
        verdict, inputs, dates, [] {}, false, &context);
    card.resize(720, card.heightForWidth(720) > 0 ? card.heightForWidth(720) : card.sizeHint().height());
    EXPECT_FALSE(test::renderAll(card, kArea, QStringLiteral("verdict-card-") + tone.name).empty());
  }
  MemoryVerdictCard card(assessed, RamFitSection::verdictCardInputs(report, assessed, std::nullopt, true, dates), dates,
                         {}, true, &context);
  card.show();
  ASSERT_TRUE(card.methodPopover()->isVisible());
  EXPECT_FALSE(test::renderAll(*card.methodPopover(), kArea, "verdict-method").empty());
}

TEST(AdvisorRenderTest, PressureRingStates) {
  ASSERT_TRUE(test::fontsResolve());
  const std::vector<std::pair<QString, PressureDurations>> states{
      {"ring-mixed", {3 * 3600, 3000, 600, 1800}}, {"ring-normal", {3600, 0, 0, 0}}, {"ring-critical", {0, 0, 1200, 0}},
      {"ring-unknown", {0, 0, 0, 7200}},           {"ring-tiny", {36000, 5, 0, 0}},
  };
  for (const auto& [name, pressure] : states) {
    PressureShareRing ring(pressure, 104);
    ring.resize(ring.sizeHint());
    EXPECT_FALSE(test::renderAll(ring, kArea, name).empty());
  }
}

// A long period of use: pressure on some weekdays, a gap of a few days, the last day today.
HistoryReport longUse(int days) {
  HistoryReport report = test::makeReport(days, kNow, 0, HistoryRange::last(days));
  report.totals = {};
  for (std::size_t i = 0; i < report.days.size(); ++i) {
    HistoryReport::Day& day = report.days[i];
    if (i % 23 == 9 || i % 23 == 10) continue;
    const double observed = i % 31 == 4 ? 600 : 3600 * (3 + double(i % 4));
    day.totals.observedSeconds = observed;
    day.totals.memory.pressure.warning = i % 5 == 2 ? 900 : (i % 7 == 3 ? 60 : 0);
    day.totals.memory.pressure.normal = observed - day.totals.memory.pressure.warning;
    report.totals.merge(day.totals);
  }
  report.lastRecorded = kNow;
  return report;
}

TEST(AdvisorRenderTest, PressureTimelines) {
  ASSERT_TRUE(test::fontsResolve());
  struct Layout {
    QString name;
    HistoryReport report;
    int width;
  };
  const std::vector<Layout> layouts{
      {"timeline-7-days", longUse(7), 700},
      {"timeline-30-days", test::monthOfUse(kNow), 700},
      {"timeline-90-days", longUse(90), 700},
      {"timeline-365-days", longUse(365), 720},
  };
  for (const Layout& layout : layouts) {
    const std::vector<PressureTimeline::Cell> cells = PressureTimeline::cells(layout.report);
    ASSERT_FALSE(cells.empty());
    DaySelection selection;
    selection.set(cells[cells.size() - 3].day);
    PressureTimelineView view(cells, selection, test::utcDates());
    view.resize(layout.width, view.heightForWidth(layout.width));
    EXPECT_FALSE(test::renderAll(view, kArea, layout.name).empty());
  }
}

// The readout of minutes [from, to) of a loaded day, with seven apps in them.
InspectedInterval selectedMinutes(const InspectedDay& day, std::int64_t from, std::int64_t to) {
  InspectedInterval interval;
  interval.first = day.firstMinute + from;
  interval.end = day.firstMinute + to;
  for (const MinuteSummary& minute : day.minutes) {
    if (minute.minute < interval.first || minute.minute >= interval.end) continue;
    interval.totals.merge(minute.totals);
    ++interval.recordedMinutes;
  }
  const std::vector<std::pair<QString, QString>> names{
      {"org.example.Compiler", "Compiler"},        {"org.example.Browser", "Browser"}, {"org.example.Mail", "Mail"},
      {"org.example.PhotoEditor", "Photo Editor"}, {"org.example.Notes", "Notes"},     {"org.example.Music", "Music"},
      {"org.example.Terminal", "Terminal"},
  };
  for (std::size_t i = 0; i < names.size(); ++i) {
    AppUsageRow row;
    row.app = {names[i].first, names[i].second};
    const double seconds = double(to - from) * 60;
    row.totals.observedSeconds = seconds;
    row.totals.cpuSeconds = seconds * (2.5 - 0.3 * double(i));
    row.totals.cpuObservedSeconds = seconds;
    row.totals.memoryByteSeconds = seconds * double((i * 5) % 7 + 1) * 3e8;
    row.totals.memorySeconds = seconds;
    row.totals.memoryPeak = double((i * 5) % 7 + 1) * 3.2e8;
    interval.apps.push_back(row);
  }
  interval.appCollectionSeconds = interval.totals.observedSeconds;
  return interval;
}

TEST(AdvisorRenderTest, InspectorStates) {
  ASSERT_TRUE(test::fontsResolve());
  const HistoryReport report = test::monthOfUse(kNow);
  const HistoryReport::Day& day = report.days[23];
  InspectedDay loaded;
  loaded.day = day.interval;
  loaded.firstMinute = day.interval.start.minuteCeil();
  loaded.selectableEnd = day.interval.end.minuteCeil();
  loaded.hasMinuteDetail = true;
  // Working hours with a busy stretch before noon, memory pressure mid-afternoon and a few minutes
  // recorded without CPU readings.
  for (std::int64_t m = 540; m < 1020; ++m) {
    MinuteSummary minute;
    minute.minute = loaded.firstMinute + m;
    minute.totals.observedSeconds = 60;
    const double load = m >= 650 && m < 700 ? 0.93 + 0.05 * double(m % 2) : 0.1 + 0.5 * double((m * 37) % 11) / 10;
    if (m % 97 != 0) minute.totals.cpu = {60, 60 * load, load >= 0.9 ? 60.0 : 0.0, load};
    const bool pressed = m >= 840 && m < 880;
    minute.totals.memory.pressure = {pressed ? 10.0 : 60.0, pressed ? 50.0 : 0.0, 0, 0};
    loaded.minutes.push_back(minute);
  }
  struct State {
    const char* name;
    std::optional<InspectedDayResult> answer;
    bool summarized;
  };
  const std::vector<State> states{
      {"inspector-loading", std::nullopt, false},
      {"inspector-day", InspectedDayResult{loaded, std::nullopt}, false},
      {"inspector-summarised", InspectedDayResult{loaded, std::nullopt}, true},
      {"inspector-store-error",
       InspectedDayResult{std::nullopt, HistoryStoreError::damaged("database disk image is malformed")}, false},
  };
  for (const State& state : states) {
    std::vector<HistoryInspectionSource::DayDone> answers;
    HistoryInspectionSource source;
    source.day = [&answers](const DateInterval&, QObject*, HistoryInspectionSource::DayDone done) {
      answers.push_back(std::move(done));
    };
    std::vector<HistoryInspectionSource::IntervalDone> intervals;
    source.interval = [&intervals](std::int64_t, std::int64_t, QObject*, HistoryInspectionSource::IntervalDone done) {
      intervals.push_back(std::move(done));
    };
    HistoryInspectionModel model(source, [] { return std::int64_t{0}; });
    HistoryReport::Day inspected = day;
    inspected.isSummarized = state.summarized;
    model.loadDay(inspected.interval);
    BusyPeriodInspectorView view(inspected, model, test::utcDates(), {}, TemperatureUnit::celsius, false, nullptr);
    if (state.answer) answers.back()(*state.answer);
    if (state.answer && state.answer->day && !state.summarized) {
      model.select(loaded.firstMinute + 650, loaded.firstMinute + 700);
      intervals.back()({selectedMinutes(loaded, 650, 700), std::nullopt});
    }
    view.resize(720, 1300);
    view.show();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(test::renderAll(view, kArea, state.name).empty());
    if (auto* list = view.findChild<BusyPeriodList*>()) {
      list->setShowsRule(true);
      ASSERT_TRUE(list->rulePopover()->isVisible());
      EXPECT_FALSE(test::renderAll(*list->rulePopover(), kArea, "inspector-rule").empty());
    }
  }
}

}  // namespace
}  // namespace tw
