#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimeZone>
#include <QToolButton>
#include <algorithm>
#include <stdexcept>

#include "FakeReportRecorder.h"
#include "KeyPresses.h"
#include "PlayedMonth.h"
#include "RenderHarness.h"
#include "analysis/HistoryInspectionModel.h"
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
#include "ui/advisor/MinutePicker.h"
#include "ui/advisor/PressureShareRing.h"
#include "ui/advisor/PressureTimelineView.h"
#include "ui/advisor/ReportActionButtons.h"
#include "ui/advisor/ReportFooter.h"
#include "ui/kit/AppWindows.h"
#include "ui/kit/Disclosure.h"
#include "ui/kit/Popover.h"
#include "ui/kit/Style.h"
#include "ui/kit/ViewContext.h"
#include "ui/kit/WindowFit.h"

namespace tw {
namespace {

constexpr Date kNow{1'700'000'000};
const QString kArea = "advisor";

void renderPage(const std::optional<HistoryReport>& report, bool recording, const QString& name, int height = 900) {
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
  page.resize(780, height);
  // Shown and its posted layout requests delivered, so the scrolled content takes its height as on screen.
  page.show();
  QCoreApplication::sendPostedEvents();
  EXPECT_FALSE(test::renderAll(page, kArea, name).empty());
  // One column: the footer follows the last part at the column's spacing, with the divider between,
  // however much taller the window is.
  const QWidget& footer = *page.footer();
  int above = 0;
  for (const QWidget* part : footer.parentWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    const auto* line = qobject_cast<const QFrame*>(part);
    if (part != &footer && part->isVisible() && !(line && line->frameShape() == QFrame::HLine))
      above = std::max(above, part->geometry().bottom());
  }
  EXPECT_LE(footer.geometry().top() - above, 2 * 22 + 4) << name.toStdString();
  // A column that fits its window does not scroll (nor leave an empty stretch to scroll to).
  const QScrollArea& scroll = *page.scrollArea();
  if (scroll.widget()->heightForWidth(scroll.width()) <= scroll.height()) {
    EXPECT_FALSE(scroll.verticalScrollBar()->isVisible()) << name.toStdString();
  }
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
  // The window's height under a window manager at 1366 x 768, and a window drawn taller by hand.
  for (const int height : {740, 1040}) {
    const QString size = QString::number(height);
    renderPage(std::nullopt, true, "loading-" + size, height);
    renderPage(test::makeReport(30, kNow, 0), true, "nothing-recorded-on-" + size, height);
  }
  renderPage(test::makeReport(30, kNow, 0), false, "nothing-recorded-off");
  HistoryReport appsOnly = test::makeReport(30, kNow, 0);
  appsOnly.apps.scopes.emplace();
  appsOnly.apps.storedMinuteCount = 12;
  renderPage(appsOnly, true, "no-system-observations");
}

// The played month, played once for the renders that use it; each test starts from its last 30 days
// with no day selected and the inspector closed.
class AdvisorMonthRenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { month_ = std::make_unique<test::PlayedMonth>(); }
  static void TearDownTestSuite() { month_.reset(); }

  void SetUp() override {
    ASSERT_TRUE(test::fontsResolve());
    useRange(30);
    month().page().closeInspector();
    month().page().selection().set(std::nullopt);
    month().window().resize(780, 900);
    QCoreApplication::processEvents();
  }

  static test::PlayedMonth& month() { return *month_; }
  static void useRange(int days) {
    month().page().chooseRange(HistoryRange::last(days));
    ASSERT_TRUE(month().settle([days] { return month().report().days.size() == std::size_t(days); }));
  }

 private:
  static inline std::unique_ptr<test::PlayedMonth> month_;
};

// The played month loaded as the window loads it, the tightest day selected; then the whole page at
// once, every section with the day selected, and the "Does the RAM Fit?" section on its own.
TEST_F(AdvisorMonthRenderTest, AMonthOfUse) {
  const HistoryReport& report = month().report();
  ASSERT_EQ(report.days.size(), 30u);
  EXPECT_EQ(report.window.calendar, QTimeZone("Europe/Berlin"));
  const HistoryReport::Day& summerTime = month().day(test::PlayedMonth::summerTimeDay);
  EXPECT_EQ(summerTime.interval.end.secondsSince1970 - summerTime.interval.start.secondsSince1970, 23 * 3600);
  EXPECT_EQ(summerTime.totals.observedSeconds, 3 * 3600);
  const HistoryReport::Day& unread = month().day(test::PlayedMonth::unreadDay);
  EXPECT_GT(unread.totals.observedSeconds, 0);
  EXPECT_EQ(unread.totals.memory.pressure.known(), 0);
  const HistoryReport::Day& tight = month().day(test::PlayedMonth::tightDay);
  EXPECT_EQ(tight.totals.memory.pressure.critical, 2400);
  month().page().selection().set(tight.interval.start);
  // Widgets made while the window shows appear through queued calls.
  QCoreApplication::processEvents();
  EXPECT_FALSE(test::renderAll(month().window(), kArea, "month-of-use").empty());
  month().window().resize(780, 3000);
  QCoreApplication::processEvents();
  EXPECT_FALSE(test::renderAll(month().window(), kArea, "month-of-use-tall").empty());
  auto* fit = month().page().findChild<RamFitSection*>();
  ASSERT_NE(fit, nullptr);
  EXPECT_FALSE(test::renderAll(*fit, kArea, "ram-fit-section").empty());
}

// The whole month in a window as large as a laptop's and a desktop's screen, scrolled to its end:
// "About These Numbers" follows the last section at the column's spacing and the page ends with the
// footer, however tall the window.
TEST_F(AdvisorMonthRenderTest, TheEndOfTheReportOnLargeScreens) {
  for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
    month().window().resize(size);
    QCoreApplication::processEvents();
    auto* scroll = month().page().findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    const QString name = QStringLiteral("month-of-use-%1x%2").arg(size.width()).arg(size.height());
    scroll->verticalScrollBar()->setValue(0);
    EXPECT_FALSE(test::renderAll(month().window(), kArea, name + "-top").empty());
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    EXPECT_FALSE(test::renderAll(month().window(), kArea, name + "-end").empty());
    const QWidget& about = *month().page().footer()->about();
    const QWidget& footer = *month().page().footer();
    EXPECT_EQ(footer.geometry().top() - about.geometry().bottom() - 1, 22) << name.toStdString();
    EXPECT_EQ(scroll->widget()->height(), footer.geometry().bottom() + 1 + 28) << name.toStdString();
  }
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
    EXPECT_GE(footnote->geometry().top(), DailyChart::chartHeight);
    EXPECT_LE(footnote->geometry().bottom(), chart.height());
    EXPECT_FALSE(test::renderAll(chart, kArea, QStringLiteral("chart-tiny-hours-%1").arg(width)).empty());
  }
}

// The played month's card, its level forced to each tone (the month itself is tight at peaks).
TEST_F(AdvisorMonthRenderTest, VerdictCardInItsTones) {
  const HistoryReport& report = month().report();
  const Format::ReportDates dates = month().dates();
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

// The played month's whole pressure, a calm day, the tight day and the day without a pressure
// figure; only critical time and a share under 1% the month does not hold.
TEST_F(AdvisorMonthRenderTest, PressureRingStates) {
  const std::vector<std::pair<QString, PressureDurations>> states{
      {"ring-month", month().report().totals.memory.pressure},
      {"ring-normal", month().day(QDate(2026, 3, 13)).totals.memory.pressure},
      {"ring-tight-day", month().day(test::PlayedMonth::tightDay).totals.memory.pressure},
      {"ring-unknown", month().day(test::PlayedMonth::unreadDay).totals.memory.pressure},
      {"ring-critical", {0, 0, 1200, 0}},
      {"ring-tiny", {36000, 5, 0, 0}},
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

// The strip of the played month's last 7 and 30 days; the grids of 90 and 365 days from a long made-up
// use, as a played year would take the test minutes.
TEST_F(AdvisorMonthRenderTest, PressureTimelines) {
  struct Layout {
    QString name;
    HistoryReport report;
    Format::ReportDates dates;
    int width;
  };
  std::vector<Layout> layouts;
  for (const int days : {7, 30}) {
    useRange(days);
    layouts.push_back({QStringLiteral("timeline-%1-days").arg(days), month().report(), month().dates(), 700});
  }
  layouts.push_back({"timeline-90-days", longUse(90), test::utcDates(), 700});
  layouts.push_back({"timeline-365-days", longUse(365), test::utcDates(), 720});
  const Date tight = month().day(test::PlayedMonth::tightDay).interval.start;
  for (const Layout& layout : layouts) {
    const std::vector<PressureTimeline::Cell> cells = PressureTimeline::cells(layout.report);
    ASSERT_FALSE(cells.empty());
    DaySelection selection;
    const bool holdsTight = std::ranges::any_of(cells, [tight](const auto& cell) { return cell.day == tight; });
    selection.set(holdsTight ? tight : cells[cells.size() - 3].day);
    PressureTimelineView view(cells, selection, layout.dates);
    view.resize(layout.width, view.heightForWidth(layout.width));
    EXPECT_FALSE(test::renderAll(view, kArea, layout.name).empty());
  }
}

// The inspector as the page opens it on the played month's tight day: its busy period chosen in the
// list and the readout with the apps recorded then, and the rule popover; the same day marked
// summarised (a month keeps all its minutes, so the flag is forced). Loading and a store error come
// from a source that answers only when told, on the same day.
TEST_F(AdvisorMonthRenderTest, InspectorStates) {
  HistoryReportView& page = month().page();
  const HistoryReport::Day tight = month().day(test::PlayedMonth::tightDay);
  // The sheet at its ideal width and as tall as its content: the column's last part ends the
  // column's margin above the sheet's end, with nothing to scroll and no empty stretch below.
  const auto render = [&page](const QString& name) {
    BusyPeriodInspectorView& view = *page.inspectorView();
    page.inspectorSheet()->resize(BusyPeriodInspectorView::idealWidth, view.idealHeight());
    QCoreApplication::processEvents();
    EXPECT_FALSE(test::renderAll(view, kArea, name).empty());
    const auto* scroll = view.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << name.toStdString();
    int bottom = 0;
    for (const QWidget* part : scroll->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (part->isVisible()) bottom = std::max(bottom, part->mapTo(&view, QPoint(0, part->height())).y());
    }
    if (view.idealHeight() > BusyPeriodInspectorView::leastHeight) {
      EXPECT_LE(view.height() - bottom, 20) << name.toStdString();
    }
  };
  page.investigate(tight);
  ASSERT_TRUE(month().settle([&page] { return page.inspector()->day().has_value(); }));
  auto* list = page.inspectorView()->findChild<BusyPeriodList*>();
  ASSERT_NE(list, nullptr);
  ASSERT_FALSE(list->periodRows().empty());
  list->periodRows().back()->click();
  ASSERT_TRUE(month().settle([&page] { return !page.inspector()->loadingInterval(); }));
  ASSERT_TRUE(page.inspector()->interval());
  EXPECT_GE(page.inspector()->interval()->apps.size(), 7u);
  render("inspector-day");
  // A time refused: the field marked, and the note line under the chooser says why.
  MinutePicker& to = *page.inspectorView()->toPicker();
  QApplication::setActiveWindow(page.inspectorSheet());
  to.setFocus(Qt::TabFocusReason);
  test::selectAll(to);
  test::type(to, QStringLiteral("half past"));
  test::press(to, Qt::Key_Return);
  ASSERT_TRUE(to.note().refused());
  render("inspector-time-refused");
  test::press(to, Qt::Key_Escape);
  list->setShowsRule(true);
  ASSERT_TRUE(list->rulePopover()->isVisible());
  EXPECT_FALSE(test::renderAll(*list->rulePopover(), kArea, "inspector-rule").empty());
  page.closeInspector();
  HistoryReport::Day summarised = tight;
  summarised.isSummarized = true;
  page.investigate(summarised);
  ASSERT_TRUE(month().settle([&page] { return !page.inspector()->loadingDay(); }));
  render("inspector-summarised");
  page.closeInspector();

  struct State {
    const char* name;
    std::optional<HistoryStoreError> error;
  };
  const std::vector<State> states{
      {"inspector-loading", std::nullopt},
      {"inspector-store-error", HistoryStoreError::damaged("database disk image is malformed")},
  };
  for (const State& state : states) {
    std::vector<HistoryInspectionSource::DayDone> answers;
    HistoryInspectionSource source;
    source.day = [&answers](const DateInterval&, QObject*, HistoryInspectionSource::DayDone done) {
      answers.push_back(std::move(done));
    };
    source.interval = [](std::int64_t, std::int64_t, QObject*, HistoryInspectionSource::IntervalDone) {};
    HistoryInspectionModel model(source, [] { return std::int64_t{0}; });
    model.loadDay(tight.interval);
    BusyPeriodInspectorView view(tight, model, month().dates(), {}, TemperatureUnit::celsius, false, nullptr);
    if (state.error) answers.back()({std::nullopt, state.error});
    view.resize(720, 1300);
    view.show();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(test::renderAll(view, kArea, state.name).empty());
  }
}

// The page's content scrolls sideways rather than running past its window unseen.
::testing::AssertionResult columnFits(const HistoryReportView& page) {
  const QScrollArea& scroll = *page.scrollArea();
  const int content = scroll.widget()->width();
  const int shown = scroll.viewport()->width();
  if (content <= shown || scroll.horizontalScrollBar()->isVisible()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the column is " << content << " wide in a viewport of " << shown
                                       << ", with no way to scroll to the rest";
}

// The client area of a window that opens at `ideal` on a screen of `screen`, with room for its frame.
QSize onScreen(QSize ideal, QSize screen) { return ideal.boundedTo(screen.shrunkBy(WindowFit::kTypicalFrame)); }

// With the desktop's font at 9, 11, 12 and 14 pt, each window made under it as on such a desktop and
// at the size it opens at: the page with the played month on a 1366 x 768 screen shows its top with
// no day and with the tight day chosen, on a 1280 x 720 and a 1920 x 1080 screen its top, then the
// whole page, and the inspector on the tight day. Text and controls keep one scale:
// the width the window opens at holds the column without a sideways scroll bar, also once the report
// has arrived (the window would otherwise widen itself to the page's minimum), and no word is cut but
// the longest program's name, as at any size.
TEST_F(AdvisorMonthRenderTest, AtTheDesktopsFontSizes) {
  const QStringList longNames{QStringLiteral("GNU Image Manipulation Program")};
  const HistoryReport::Day tight = month().day(test::PlayedMonth::tightDay);
  HistoryReportView& loaded = month().page();
  loaded.investigate(tight);
  ASSERT_TRUE(month().settle([&loaded] { return loaded.inspector()->day().has_value(); }));
  for (const int points : {9, 11, 12, 14}) {
    SCOPED_TRACE(points);
    test::DesktopFont font(points);
    const QString size = QStringLiteral("%1pt").arg(points);
    const QSize ideal = AppWindows::idealSize(AppWindows::Window::usageAdvisor);
    ViewContext context;
    HistoryReportView page({}, {}, &context);
    page.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    HistoryReportInputs inputs;
    inputs.isRecording = true;
    inputs.range = HistoryRange::last(30);
    page.setInputs(inputs);
    page.resize(onScreen(ideal, QSize(1366, 768)));
    page.show();
    QCoreApplication::processEvents();
    // The report arrives once the window is open.
    inputs.report = month().report();
    page.setInputs(inputs);
    QCoreApplication::processEvents();
    const QScrollArea& scroll = *page.scrollArea();
    EXPECT_LE(page.minimumSizeHint().width(), page.width());
    EXPECT_LE(scroll.widget()->width(), scroll.viewport()->width());
    EXPECT_FALSE(scroll.horizontalScrollBar()->isVisible());
    EXPECT_GE(page.minimumSizeHint().width(), scroll.widget()->minimumSizeHint().width());
    // Wide enough for the header's buttons to keep their titles.
    EXPECT_EQ(page.actionButtons()->shareButton()->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_TRUE(test::nothingCut(page, longNames));
    // The page keeps its window's height: the day bar with no day chosen is its hint alone.
    EXPECT_EQ(page.size(), onScreen(ideal, QSize(1366, 768)));
    // The scroll bar follows the column's new height on the next turn.
    QCoreApplication::processEvents();
    EXPECT_FALSE(test::renderAll(page, kArea, QStringLiteral("fonts-top-") + size).empty());
    // A chosen day has the room of the tallest readout of the period's days, once the bar's layout
    // request has reached the window a turn later.
    page.selection().set(tight.interval.start);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(test::nothingCut(page, longNames));
    EXPECT_FALSE(test::renderAll(page, kArea, QStringLiteral("fonts-day-") + size).empty());
    page.selection().set(std::nullopt);
    page.resize(onScreen(ideal, QSize(1280, 720)));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(test::nothingCut(page, longNames));
    EXPECT_FALSE(test::renderAll(page, kArea, QStringLiteral("fonts-top-1280-") + size).empty());
    page.resize(onScreen(ideal, QSize(1920, 1080)));
    QCoreApplication::processEvents();
    EXPECT_TRUE(columnFits(page));
    EXPECT_FALSE(test::renderAll(page, kArea, QStringLiteral("fonts-top-900-") + size).empty());
    page.resize(page.width(), 3000);
    QCoreApplication::processEvents();
    EXPECT_TRUE(columnFits(page));
    EXPECT_TRUE(test::nothingCut(page, longNames));
    EXPECT_FALSE(test::renderAll(page, kArea, QStringLiteral("fonts-page-") + size).empty());

    BusyPeriodInspectorView inspector(tight, *loaded.inspector(), month().dates(), {}, TemperatureUnit::celsius, false,
                                      nullptr);
    inspector.resize(
        onScreen(QSize(Style::scaled(BusyPeriodInspectorView::idealWidth), inspector.idealHeight()), QSize(1366, 768)));
    inspector.show();
    QCoreApplication::processEvents();
    EXPECT_LE(inspector.minimumSizeHint().width(), inspector.width());
    EXPECT_TRUE(test::nothingCut(inspector));
    EXPECT_FALSE(test::renderAll(inspector, kArea, QStringLiteral("fonts-inspector-") + size).empty());
  }
  loaded.closeInspector();
}

}  // namespace
}  // namespace tw
