#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>

#include <QScrollArea>
#include <QScrollBar>
#include <functional>

#include "KeyPresses.h"
#include "PlayedMonth.h"
#include "RenderHarness.h"
#include "ScenarioFixture.h"
#include "history/recording/HistoryRecorder.h"
#include "platform/fake/FakePlatform.h"
#include "platform/fake/ManualScheduler.h"
#include "ui/advisor/DateField.h"
#include "ui/advisor/HistoryRangeControl.h"
#include "ui/advisor/HistoryReportView.h"
#include "ui/advisor/HistoryReportWindow.h"
#include "ui/advisor/LiveHistoryReport.h"
#include "ui/advisor/RecorderLink.h"
#include "ui/advisor/ReportHeader.h"
#include "ui/kit/TextView.h"
#include "ui/kit/ViewContext.h"

namespace tw {
namespace {

const QString kArea = "advisor";

// The page's top over the played month, the period chosen handed straight back; `then` acts on the page before
// it is drawn.
void renderHeader(const QString& name, int width, bool flat, bool custom,
                  const QLocale& locale = QLocale(QLocale::English, QLocale::UnitedStates),
                  const std::function<void(HistoryReportView&)>& then = {}) {
  ViewContext context;
  context.setFlatSurfaces(flat);
  // The period's selection drawn where it ends, not mid-move.
  context.setReduceMotion(true);
  HistoryReportView* view = nullptr;
  HistoryReportActions actions;
  const HistoryReport& month = test::playedMonthReport();
  actions.now = [&month] { return month.through; };
  actions.setRange = [&view](const HistoryRange& range) {
    HistoryReportInputs inputs = view->inputs();
    inputs.range = range;
    // Custom over 30 days keeps the same days: the month stands for the report the store would load.
    inputs.report->range = range;
    view->setInputs(inputs);
  };
  HistoryReportView page(std::move(actions), {}, &context);
  view = &page;
  page.setLocale(locale);
  HistoryReportInputs inputs;
  inputs.report = month;
  inputs.hardware = ReportHardware{"AMD Ryzen 7 7840U", 16ull << 30};
  page.setInputs(inputs);
  page.resize(width, 420);
  page.show();
  if (custom) page.rangeControl()->segment(4)->click();
  // The sections of a new period are made through queued calls.
  QCoreApplication::processEvents();
  if (then) then(page);
  EXPECT_FALSE(test::renderAll(page, kArea, name).empty());
}

TEST(HeaderRenderTest, Header) {
  ASSERT_TRUE(test::fontsResolve());
  renderHeader("header-wide", 1000, false, false);
  renderHeader("header-compact", 700, false, false);
  renderHeader("header-custom", 1000, false, true);
  renderHeader("header-flat", 1000, true, true);
}

// The page's foot over the played month, About These Numbers open beside Delete History.
TEST(HeaderRenderTest, AboutOpenUnderTheMonth) {
  ASSERT_TRUE(test::fontsResolve());
  ViewContext context;
  context.setReduceMotion(true);
  HistoryReportPresets presets;
  presets.showsAboutInitially = true;
  HistoryReportView page({}, presets, &context);
  page.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  HistoryReportInputs inputs;
  inputs.report = test::playedMonthReport();
  page.setInputs(inputs);
  page.resize(780, 900);
  page.show();
  QCoreApplication::processEvents();
  auto* scroll = page.findChild<QScrollArea*>();
  ASSERT_TRUE(scroll);
  scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
  EXPECT_FALSE(test::renderAll(page, kArea, "month-of-use-about-open").empty());
}

TEST(HeaderRenderTest, AboutOpenBeforeTheFirstReport) {
  ASSERT_TRUE(test::fontsResolve());
  ViewContext context;
  context.setReduceMotion(true);
  HistoryReportPresets presets;
  presets.showsAboutInitially = true;
  HistoryReportView page({}, presets, &context);
  page.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  page.resize(780, 1250);
  page.show();
  EXPECT_FALSE(test::renderAll(page, kArea, "about-open").empty());
}

// A long history error on a narrow page: every line of it shows, the cause included, and the page
// grows no wider than the window.
TEST(HeaderRenderTest, ALongErrorWrapsWithinThePage) {
  ASSERT_TRUE(test::fontsResolve());
  const QString message = QStringLiteral(
      "History couldn't be saved: The folder ~/.local/share/Tidewatcher/History couldn't be created (Too many "
      "levels of symbolic links).");
  for (const auto& [width, withReport] : {std::pair(700, true), std::pair(1000, true), std::pair(700, false)}) {
    SCOPED_TRACE(width);
    ViewContext context;
    context.setReduceMotion(true);
    HistoryReportView page({}, {}, &context);
    page.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    HistoryReportInputs inputs;
    // The file could not be read at all: no report, only the error.
    if (withReport) inputs.report = test::playedMonthReport();
    inputs.errorMessage = message;
    page.setInputs(inputs);
    page.resize(width, 420);
    page.show();
    QCoreApplication::processEvents();
    TextView* error = nullptr;
    for (TextView* view : page.findChildren<TextView*>()) {
      if (view->text() == message) error = view;
    }
    ASSERT_TRUE(error);
    const QRect shown(error->mapTo(&page, QPoint(0, 0)), error->size());
    EXPECT_LE(shown.right(), page.width());
    // Laid out as tall as its lines at the width it has.
    EXPECT_GE(error->height(), error->heightForWidth(error->width()));
    if (width == 700) {
      EXPECT_GT(error->heightForWidth(error->width()), error->fontMetrics().height());
    }
    EXPECT_FALSE(
        test::renderAll(page, kArea, QStringLiteral("long-error-%1%2").arg(width).arg(withReport ? "" : "-no-report"))
            .empty());
  }
}

// The custom period's Through field in German at a larger desktop font, refusing a date that does not exist: the
// field is marked, its text kept to mend, and nothing on the header is cut.
TEST(HeaderRenderTest, ARefusedDateInGermanAtALargerFont) {
  ASSERT_TRUE(test::fontsResolve());
  test::DesktopFont font(13);
  renderHeader("header-date-refused-de-13pt", 1000, false, true, QLocale(QLocale::German, QLocale::Germany),
               [](HistoryReportView& page) {
                 QApplication::setActiveWindow(&page);
                 DateField& through = *page.rangeControl()->throughPicker();
                 through.setFocus(Qt::TabFocusReason);
                 test::selectAll(through);
                 test::type(through, QStringLiteral("31.02.2026"));
                 test::press(through, Qt::Key_Return);
                 EXPECT_TRUE(through.refused());
                 ASSERT_TRUE(page.findChild<ReportHeader*>());
                 EXPECT_TRUE(test::nothingCut(*page.findChild<ReportHeader*>()));
               });
}

// A month recorded with the clock a month ahead, then the machine started again with its clock right and no time
// server: the report leaves the month out, and the status line says so rather than showing an empty page.
TEST(HeaderRenderTest, TimeRecordedAheadOfTheClockIsSaidToBeLeftOut) {
  ASSERT_TRUE(test::fontsResolve());
  test::ScenarioFixture program(QStringLiteral("advisor-clock-behind"), {QStringLiteral("advisor-recorded-ahead")});
  ASSERT_TRUE(program.recorder());
  RecorderLink link(*program.recorder());
  ViewContext context;
  context.setReduceMotion(true);
  HistoryReportWindow window(&link, std::nullopt, program.platform().clock(), program.platform().manualScheduler(),
                             &context);
  window.live()->page().setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  window.resize(900, 520);
  window.show();
  bool loaded = false;
  for (int round = 0; round < 100 && !loaded; ++round) {
    program.platform().manualScheduler().runDue();
    QCoreApplication::processEvents();
    loaded = link.report().has_value();
  }
  ASSERT_TRUE(loaded);
  EXPECT_LT(link.report()->totals.observedSeconds, 60);
  const auto* header = window.findChild<ReportHeader*>();
  ASSERT_TRUE(header);
  EXPECT_EQ(header->statusView()->text(),
            "The clock is behind time that's already recorded (it was set back). That time is kept but left out of "
            "the report, so no time is counted twice.");
  EXPECT_FALSE(test::renderAll(window, kArea, "header-recorded-ahead").empty());
}

}  // namespace
}  // namespace tw
