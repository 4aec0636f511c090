#include <gtest/gtest.h>

#include <QAbstractButton>

#include "FakeReportRecorder.h"
#include "RenderHarness.h"
#include "ui/advisor/HistoryRangeControl.h"
#include "ui/advisor/HistoryReportView.h"
#include "ui/kit/ViewContext.h"

namespace tw {
namespace {

constexpr Date kNow{1'700'000'000};
const QString kArea = "advisor";

// The page's top over a month of use, the period chosen handed straight back.
void renderHeader(const QString &name, int width, bool flat, bool custom) {
  ViewContext context;
  context.setFlatSurfaces(flat);
  // The period's selection drawn where it ends, not mid-move.
  context.setReduceMotion(true);
  HistoryReportView *view = nullptr;
  HistoryReportActions actions;
  actions.now = [] { return kNow; };
  actions.setRange = [&view](const HistoryRange &range) {
    HistoryReportInputs inputs = view->inputs();
    inputs.range = range;
    view->setInputs(inputs);
  };
  HistoryReportView page(std::move(actions), {}, &context);
  view = &page;
  page.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  HistoryReportInputs inputs;
  inputs.report = test::monthOfUse(kNow);
  inputs.hardware = ReportHardware{"AMD Ryzen 7 7840U", 16ull << 30};
  page.setInputs(inputs);
  page.resize(width, 420);
  page.show();
  if (custom)
    page.rangeControl()->segment(4)->click();
  EXPECT_FALSE(test::renderAll(page, kArea, name).empty());
}

TEST(HeaderRenderTest, Header) {
  ASSERT_TRUE(test::fontsResolve());
  renderHeader("header-wide", 1000, false, false);
  renderHeader("header-compact", 700, false, false);
  renderHeader("header-custom", 1000, false, true);
  renderHeader("header-flat", 1000, true, true);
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

} // namespace
} // namespace tw
