/*
 * Brings a real MemoryDetailWindow over the "panel-busy" scenario into one state after another and
 * hands each to test::renderAll under a name of its own, with assertions for what a picture alone
 * would not settle. The fixture holds the scenario, the focus and the context that the windows of
 * a test share. A test changes one of these or the window's list, then lets Qt's events run so
 * that the change is laid out before it renders. Two tests also read pixels back from the renders,
 * to compare colours that must match or differ.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <algorithm>
#include <cmath>

#include "RenderHarness.h"
#include "ScenarioFixture.h"
#include "monitor/SystemMonitor.h"
#include "platform/fake/FakePlatform.h"
#include "processes/AppUsageCollector.h"
#include "processes/ProgramFilter.h"
#include "ui/detail/MemoryAccountingGrid.h"
#include "ui/detail/MemoryDetailView.h"
#include "ui/detail/MemoryDetailWindow.h"
#include "ui/detail/ProgramListView.h"
#include "ui/kit/AppWindows.h"
#include "ui/kit/Disclosure.h"
#include "ui/kit/MemoryDetailFocus.h"
#include "ui/kit/Popover.h"
#include "ui/kit/Style.h"
#include "ui/kit/SystemMonitorApp.h"
#include "ui/kit/ViewContext.h"
#include "ui/kit/WindowFit.h"
#include "ui/panel/ProgramFilterChips.h"

namespace tw {
namespace {

const QString kArea = QStringLiteral("detail");

// The window over the busy desk with its app icons, at its default size.
class MemoryWindowRenderTest : public ::testing::Test {
 protected:
  // A failed assertion here also keeps the test body from running, so nothing is measured or
  // rendered with the wrong fonts. Reduced motion makes a change of page take effect at once, so
  // no render catches one half faded.
  void SetUp() override {
    ASSERT_TRUE(test::fontsResolve());
    busy.showAppIcons(context);
    context.setSystemMonitorApp(&systemMonitor);
    context.setReduceMotion(true);
  }

  // The locale is fixed so that numbers and dates read the same on every machine. The size is set
  // before the window shows, and the events run afterwards so that callers find it laid out. The
  // window refers to the fixture's focus and context, so it must go before they do.
  std::unique_ptr<MemoryDetailWindow> open(QSize size = QSize(760, 780)) {
    auto window = std::make_unique<MemoryDetailWindow>(busy.monitor(), &focus, context);
    window->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    window->resize(size);
    window->show();
    QCoreApplication::processEvents();
    return window;
  }

  ProgramListView& list(const MemoryDetailWindow& window) { return window.view().list(); }

  // Declared first because the system monitor below is built from this scenario's platform. The
  // context comes after both, so it is destroyed before the objects it points to.
  test::ScenarioFixture busy{QStringLiteral("panel-busy")};
  SystemMonitorApp systemMonitor{busy.platform().systemMonitor(), busy.platform().makeWorker("system-monitor")};
  ViewContext context;
  MemoryDetailFocus focus;
};

TEST_F(MemoryWindowRenderTest, TheBusyDeskWithTheBreakdownOpen) {
  auto window = open();
  ASSERT_FALSE(list(*window).isReading());
  list(*window).breakdown()->setExpanded(true);
  QCoreApplication::processEvents();
  // The pinned header shows the window's backdrop, as the list around it does.
  const QWidget& header = *list(*window).pinnedHeader();
  // The two points share one height: one lies 4 in from the header's right edge, the other 4 in
  // from the window's left edge.
  const QPoint inHeader = header.mapTo(window.get(), QPoint(header.width() - 4, 4));
  const QPoint beside(4, inHeader.y());
  for (const test::Render& render : test::renderAll(*window, kArea, QStringLiteral("busy-breakdown"))) {
    // The points are in the window's own units and the image is in pixels, hence the factor: at
    // scale 2, the point (4, 100) is read at (8, 200).
    EXPECT_EQ(render.image.pixelColor(inHeader * render.scale).name(),
              render.image.pixelColor(beside * render.scale).name())
        << test::name(render.appearance).toStdString() << " @" << render.scale;
  }
}

// With the desktop's font at 9, 11, 12 and 14 pt, at the size the window opens at on a 1366 x 768
// screen: the list, and the largest program's page, with no word cut.
TEST_F(MemoryWindowRenderTest, AtTheDesktopsFontSizes) {
  for (const int points : {9, 11, 12, 14}) {
    SCOPED_TRACE(points);
    // Set before the window is made, so that the window is built and measured with it, and kept
    // until this round of the loop ends.
    test::DesktopFont font(points);
    const QString size = QStringLiteral("%1pt").arg(points);
    // The focus outlives each window, and the round before ended by asking for a program. Without
    // this request the next window would open on that page instead of the list.
    focus.showList(MemoryUsageSnapshot::Sort::ram, QString(), ProgramFilter{});
    const QSize ideal = AppWindows::idealSize(AppWindows::Window::memory);
    // Each dimension is bounded by itself: a height above what the screen leaves inside the frame
    // is cut to that, while a width that fits stays as it is.
    auto window = open(ideal.boundedTo(QSize(1366, 768).shrunkBy(WindowFit::kTypicalFrame)));
    ASSERT_FALSE(list(*window).isReading());
    // A minimum wider than the window would mean that the content asks for more room than this
    // screen gives it.
    EXPECT_LE(window->minimumSizeHint().width(), window->width());
    EXPECT_TRUE(test::nothingCut(*window));
    test::renderAll(*window, kArea, QStringLiteral("fonts-list-") + size);
    focus.showProgram(busy.collector().snapshot()->groups.front().app.id);
    QCoreApplication::processEvents();
    ASSERT_NE(window->view().page(), nullptr);
    EXPECT_LE(window->minimumSizeHint().width(), window->width());
    EXPECT_TRUE(test::nothingCut(*window));
    test::renderAll(*window, kArea, QStringLiteral("fonts-program-") + size);
  }
}

// Alone, before its first pass, the window reads.
TEST_F(MemoryWindowRenderTest, ReadingAppsBeforeTheFirstPass) {
  // The panel of the scenario counts as a viewer. Once it is withdrawn the collector has none left
  // and drops its snapshot, which the assertion below makes sure of before the window opens.
  busy.monitor().setPanelVisible(false);
  busy.monitor().updatePanelViewer();
  ASSERT_EQ(busy.collector().snapshot(), std::nullopt);
  auto window = open();
  EXPECT_TRUE(list(*window).isReading());
  test::renderAll(*window, kArea, QStringLiteral("busy-reading"));
}

TEST_F(MemoryWindowRenderTest, TheAboutPopover) {
  auto window = open();
  list(*window).setShowsHelp(true);
  QCoreApplication::processEvents();
  ASSERT_TRUE(list(*window).helpPopover()->isVisible());
  // The popover is a window of its own, so it is rendered itself; a render of the memory window
  // would not hold it.
  test::renderAll(*list(*window).helpPopover(), kArea, QStringLiteral("busy-about"));
}

// The busy desk with two idle programs more and the user's kinds on five: nine chips, which at the
// window's narrowest give way to "More".
TEST_F(MemoryWindowRenderTest, ChipsNarrowedToMore) {
  MemoryUsageSnapshot snapshot = *busy.collector().snapshot();
  // These are the programs that the overrides below make a game and a video program, so the ids
  // must be the same in both places.
  for (const auto& [id, name] : {std::pair{"org.example.Racer", "Racer"}, std::pair{"org.gnome.Totem", "Videos"}}) {
    MemoryUsageSnapshot::Group idle;
    idle.app = AppIdentity{QString::fromLatin1(id), QString::fromLatin1(name)};
    idle.footprint = 30'000'000;
    idle.cpu = 0;
    idle.processes = 1;
    snapshot.groups.push_back(idle);
  }
  // Overrides go by program id, and for llama-server that id is derived from the path of its
  // executable. The first field, the alias, is left empty, so the programs keep their names.
  context.setProgramOverrides({
      {AppIdentity::ofExecutable(QStringLiteral("/opt/llama/llama-server")).id, {{}, WorkflowCategory::localAI, {}}},
      {QStringLiteral("gimp"), {{}, WorkflowCategory::photoDesign, {}}},
      {QStringLiteral("org.gnome.TextEditor"), {{}, {}, true}},
      {QStringLiteral("org.example.Racer"), {{}, WorkflowCategory::gaming, {}}},
      {QStringLiteral("org.gnome.Totem"), {{}, WorkflowCategory::video, {}}},
  });
  auto window = open(QSize(600, 560));
  // Set after opening, in place of the collector's snapshot, which lacks the two added programs.
  window->view().setSnapshot(snapshot);
  QCoreApplication::processEvents();
  const ProgramFilterChips& chips = *list(*window).chips();
  // All nine filters are still held; only what is shown gives way to "More".
  EXPECT_EQ(chips.filters().size(), 9u);
  EXPECT_TRUE(chips.shown().more);
  test::renderAll(*window, kArea, QStringLiteral("busy-chips-more"));
}

// The chosen sort segment carries the accent and the other does not, in light and in dark alike.
TEST_F(MemoryWindowRenderTest, TheChosenSortReadsAsChosen) {
  auto window = open();
  const QAbstractButton& ram = *list(*window).sortButton(MemoryUsageSnapshot::Sort::ram);
  const QAbstractButton& cpu = *list(*window).sortButton(MemoryUsageSnapshot::Sort::cpu);
  ASSERT_TRUE(ram.isChecked());
  // How far a segment's fill, on a line between its top edge and its title, lies from the accent.
  const auto distanceToAccent = [&](const QImage& image, const QAbstractButton& segment, test::Appearance appearance) {
    const QColor accent = Style::color(Style::PaletteColor::accent).resolve(appearance == test::Appearance::dark);
    const QRect frame(segment.mapTo(window.get(), QPoint(0, 0)), segment.size());
    const int y = frame.top() + 3;
    double sum = 0;
    int count = 0;
    // Half the segment's height is left out at either end, where its shape may be rounded. A
    // segment 80 wide and 24 high that starts at 0 is read from x = 12 to 66.
    for (int x = frame.left() + frame.height() / 2; x < frame.right() - frame.height() / 2; ++x, ++count) {
      const QColor pixel = image.pixelColor(x, y);
      sum += std::abs(pixel.red() - accent.red()) + std::abs(pixel.green() - accent.green()) +
             std::abs(pixel.blue() - accent.blue());
    }
    // A segment no wider than it is high gives no pixels; the divisor of 1 then yields 0 instead
    // of a division by zero.
    return sum / std::max(count, 1);
  };
  for (const test::Render& render : test::renderAll(*window, kArea, QStringLiteral("busy-sort"))) {
    // The segments' frames are in the window's units, which are the image's pixels only at scale
    // 1.
    if (render.scale != 1) continue;
    SCOPED_TRACE(test::name(render.appearance).toStdString());
    // The distance sums three colour channels, and the margin of 12 keeps a barely visible
    // difference from passing: with 5 for the chosen segment, the other must be above 17.
    EXPECT_LT(distanceToAccent(render.image, ram, render.appearance) + 12,
              distanceToAccent(render.image, cpu, render.appearance));
  }
}

TEST_F(MemoryWindowRenderTest, AFilterWithoutPrograms) {
  auto window = open();
  // The request reaches a window that is already open. No program of the busy desk is a game, so
  // the list has no rows and offers to show all instead.
  focus.showList(MemoryUsageSnapshot::Sort::ram, QString(), ProgramFilter::of(WorkflowCategory::gaming));
  QCoreApplication::processEvents();
  EXPECT_TRUE(list(*window).rows().empty());
  EXPECT_TRUE(list(*window).trailing().showAll);
  test::renderAll(*window, kArea, QStringLiteral("busy-filter-empty"));
}

}  // namespace
}  // namespace tw
