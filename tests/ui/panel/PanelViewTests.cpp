#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "RenderHarness.h"
#include "ScenarioFixture.h"
#include "monitor/SystemMonitor.h"
#include "platform/fake/FakePlatform.h"
#include "processes/AppUsageCollector.h"
#include "settings/Settings.h"
#include "support/TempFolder.h"
#include "ui/kit/AppWindows.h"
#include "ui/kit/Backdrop.h"
#include "ui/kit/MemoryDetailFocus.h"
#include "ui/kit/SystemMonitorApp.h"
#include "ui/kit/ViewContext.h"
#include "ui/panel/AttentionNoticesView.h"
#include "ui/panel/ConsumerRow.h"
#include "ui/panel/FooterView.h"
#include "ui/panel/LaunchAtLogin.h"
#include "ui/panel/MemoryConsumersView.h"
#include "ui/panel/MenuBarController.h"
#include "ui/panel/MenuBarRenderer.h"
#include "ui/panel/PanelPlacement.h"
#include "ui/panel/PanelView.h"
#include "ui/panel/PanelWindow.h"
#include "ui/panel/ThermalRow.h"
#include "ui/panel/TrayIconDrawing.h"

namespace tw {
namespace {

void processEvents() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// The panel as the program makes it, over a played scenario: the backdrop holding the panel view,
// in the panel window, with the window keeper and the system monitor in its view context.
class PanelRig {
 public:
  PanelRig(SystemMonitor& monitor, FakePlatform& platform) : monitor_(monitor), platform_(platform) {
    launchAtLogin = std::make_unique<LaunchAtLogin>(platform.fakeAutostart());
    windows = new AppWindows(monitor, platform.userDefaults(), context, &context);
    context.setAppWindows(windows);
    systemMonitor = std::make_unique<SystemMonitorApp>(platform.systemMonitor(), platform.makeWorker("system-monitor"));
    context.setSystemMonitorApp(systemMonitor.get());
    auto* backdrop = new Backdrop(Backdrop::Kind::panel, &context);
    auto* layout = new QVBoxLayout(backdrop);
    layout->setContentsMargins(0, 0, 0, 0);
    view = new PanelView(PanelView::Services{monitor, *launchAtLogin, platform.clock(), [this] { ++quits; }}, &context,
                         false, backdrop);
    layout->addWidget(view);
    window = std::make_unique<PanelWindow>(backdrop);
    // As the controller does: the window takes the size its content settles at.
    window->onLayoutRequest = [this] { fit(); };
    windows->willShowWindow = [this] { window->orderOut(); };
  }

  void fit() {
    view->settle();
    window->setFrame(QRect(window->geometry().topLeft(), window->sizeHint()));
  }
  // Work the show starts at once (the collector's first pass) runs before the test looks.
  void show() {
    if (!window->isVisible()) fit();
    window->orderFront();
    processEvents();
    platform_.manualScheduler().runDue();
    processEvents();
  }
  void hide() {
    window->orderOut();
    processEvents();
  }
  // Sampling ticks at the current interval.
  void tick(int count) {
    for (int i = 0; i < count; ++i) {
      platform_.manualScheduler().advance(rawValue(monitor_.settings().updateInterval()));
      processEvents();
    }
  }
  QWidget& backdrop() const { return *view->parentWidget(); }

  ViewContext context;
  AppWindows* windows;
  std::unique_ptr<SystemMonitorApp> systemMonitor;
  std::unique_ptr<LaunchAtLogin> launchAtLogin;
  PanelView* view;
  std::unique_ptr<PanelWindow> window;
  int quits = 0;

 private:
  SystemMonitor& monitor_;
  FakePlatform& platform_;
};

// A played scenario whose panel was never made: the script's own panel is hidden again.
class ScenarioPanel {
 public:
  explicit ScenarioPanel(const QString& script) : scenario(script) {
    scenario.monitor().setPanelVisible(false);
    scenario.monitor().updatePanelViewer();
    rig = std::make_unique<PanelRig>(scenario.monitor(), scenario.platform());
  }

  test::ScenarioFixture scenario;
  std::unique_ptr<PanelRig> rig;
};

TEST(PanelViewTest, TheNoticesTakeTheirRoomFromTheList) {
  struct Case {
    bool shown;
    double noticeHeight;
    int listHeight;
  };
  for (const Case c :
       {Case{true, 0, 414}, Case{true, 120, 282}, Case{true, 202, 200}, Case{true, 300, 200}, Case{false, 120, 414}}) {
    EXPECT_EQ(PanelView::listHeight(c.shown, c.noticeHeight), c.listHeight) << c.noticeHeight;
  }
}

TEST(PanelViewTest, AShortScreenTakesItsHeightFromTheListThatScrolls) {
  struct Case {
    const char* what;
    int wanted;
    int shown;
    int panelHeight;
    std::optional<int> limit;
    int listHeight;
  };
  const std::vector<Case> cases{
      {"no limit", 414, 300, 900, std::nullopt, 414},
      {"room to spare: never more than wanted", 414, 414, 833, 1044, 414},
      {"short by 101", 414, 414, 833, 732, 313},
      {"below the usual minimum where it must", 341, 240, 732, 684, 192},
      {"room again: grows back", 414, 200, 619, 732, 313},
      {"never below the scrolling floor", 414, 414, 833, 300, PanelView::scrollingFloor},
      {"nor above a wanted height under it", 40, 40, 500, 300, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PanelView::fittedListHeight(c.wanted, c.shown, c.panelHeight, c.limit), c.listHeight);
  }
}

TEST(PanelViewTest, ShownItIsAViewerAndLiveHiddenItIsFrozenAndIdle) {
  ScenarioPanel panel(QStringLiteral("panel-calm"));
  SystemMonitor& monitor = panel.scenario.monitor();
  AppUsageCollector& collector = panel.scenario.collector();
  PanelRig& rig = *panel.rig;
  ASSERT_EQ(collector.viewers(), 0);
  processEvents();
  // The first report, before the panel was ever shown, says hidden: the first freeze.
  ASSERT_TRUE(rig.view->frozen());
  EXPECT_FALSE(rig.view->isReportedVisible());

  const int passes = collector.collections();
  rig.show();
  EXPECT_TRUE(rig.view->isReportedVisible());
  EXPECT_TRUE(monitor.isPanelVisible());
  EXPECT_EQ(collector.viewers(), 1);
  EXPECT_EQ(collector.collections(), passes + 1);
  ASSERT_TRUE(rig.view->shownList());
  EXPECT_FALSE(rig.view->shownList()->groups.empty());

  // Every tick is drawn from one new snapshot.
  int taken = rig.view->snapshotsTaken();
  rig.tick(3);
  EXPECT_EQ(rig.view->snapshotsTaken(), taken + 3);
  EXPECT_EQ(rig.view->shown().uptime, monitor.uptime());
  // The GPU list arrives from its worker after the tick was drawn; unchanged, it draws nothing more.
  emit monitor.gpuAppsChanged();
  processEvents();
  EXPECT_EQ(rig.view->snapshotsTaken(), taken + 3);

  rig.hide();
  EXPECT_FALSE(monitor.isPanelVisible());
  EXPECT_EQ(collector.viewers(), 0);
  ASSERT_TRUE(rig.view->frozen());
  const std::optional<double> frozenAt = rig.view->frozen()->uptime;
  EXPECT_EQ(frozenAt, monitor.uptime());
  taken = rig.view->snapshotsTaken();
  rig.tick(3);
  EXPECT_EQ(rig.view->snapshotsTaken(), taken);
  EXPECT_EQ(rig.view->shown().uptime, frozenAt);
  EXPECT_NE(monitor.uptime(), frozenAt);
  // The collector let its list go with the last viewer; the panel keeps the frozen one.
  EXPECT_FALSE(collector.snapshot());
  EXPECT_TRUE(rig.view->shownList());

  // A repeated hidden report keeps the first frozen snapshot.
  rig.view->visibilityChanged(false);
  EXPECT_EQ(rig.view->frozen()->uptime, frozenAt);

  rig.show();
  EXPECT_EQ(rig.view->shown().uptime, monitor.uptime());
  EXPECT_EQ(collector.viewers(), 1);
  EXPECT_TRUE(rig.view->shownList());
}

TEST(PanelViewTest, TheSectionsShowTheSnapshotAndTheSparklinesFollowTheInterval) {
  ScenarioPanel panel(QStringLiteral("panel-busy"));
  PanelRig& rig = *panel.rig;
  Settings& settings = panel.scenario.settings();
  rig.show();
  const PanelSnapshot& shown = rig.view->shown();
  ASSERT_TRUE(shown.uptime);
  ASSERT_TRUE(shown.thermalState);
  EXPECT_FALSE(rig.view->thermalRow().isHidden());
  EXPECT_EQ(rig.view->thermalRow().values().state, *shown.thermalState);
  EXPECT_EQ(rig.view->sparklineMotion(), (SparklineMotion{*shown.uptime, 2}));

  settings.setUpdateInterval(UpdateInterval::fiveSeconds);
  processEvents();
  ASSERT_TRUE(rig.view->sparklineMotion());
  EXPECT_EQ(rig.view->sparklineMotion()->interval, 5);
  EXPECT_EQ(rig.view->sparklineMotion()->sampledAt, *rig.view->shown().uptime);
  EXPECT_EQ(rig.view->width(), PanelView::panelWidth);
}

TEST(PanelViewTest, BeforeAnyThermalStateTheGPUStandsAlone) {
  test::TempFolder data;
  FakePlatform platform{data.path(), Date{1'700'000'000}, 100};
  Settings settings(platform.userDefaults(), platform.notifications());
  SystemMonitor monitor(false, settings, SamplingSources::of(platform));
  PanelRig rig(monitor, platform);
  EXPECT_FALSE(rig.view->shown().uptime);
  EXPECT_FALSE(rig.view->sparklineMotion());
  EXPECT_TRUE(rig.view->thermalRow().isHidden());
  EXPECT_TRUE(rig.view->notices().isHidden());
  EXPECT_EQ(rig.view->currentListHeight(), PanelView::fullListHeight);
}

TEST(PanelViewTest, WithoutThermalZonesTheDieTemperatureAndFansStillShow) {
  test::TempFolder data;
  FakePlatform platform{data.path(), Date{1'700'000'000}, 100};
  platform.fakeThermalState().setThermalState(std::nullopt);
  platform.fakeDieSensors().sensors = {{"package", 52.0}, {"core 0", 49.0}, {"core 1", 50.5}};
  platform.fakeFans().setFans({{{1034.0}}});
  Settings settings(platform.userDefaults(), platform.notifications());
  SystemMonitor monitor(true, settings, SamplingSources::of(platform));
  platform.manualScheduler().runDue();
  PanelRig rig(monitor, platform);
  rig.show();
  ASSERT_FALSE(rig.view->shown().thermalState);
  EXPECT_FALSE(rig.view->thermalRow().isHidden());
  EXPECT_EQ(rig.view->thermalRow().values().state, std::nullopt);
  EXPECT_EQ(rig.view->thermalRow().values().celsius, 52.0);
  EXPECT_EQ(rig.view->thermalRow().values().fanRPM, (std::vector<std::optional<double>>{1034}));
}

QAbstractButton* buttonNamed(const QWidget& parent, const QString& text) {
  for (QAbstractButton* button : parent.findChildren<QAbstractButton*>())
    if (button->text() == text && button->isVisibleTo(&parent)) return button;
  return nullptr;
}

TEST(PanelViewTest, ExpectedForNowOnTheOnlyNoticeGivesTheListBackItsRoom) {
  ScenarioPanel panel(QStringLiteral("panel-busy"));
  SystemMonitor& monitor = panel.scenario.monitor();
  AppUsageCollector& collector = panel.scenario.collector();
  PanelRig& rig = *panel.rig;
  ASSERT_EQ(collector.attentionNotices().size(), 1u);
  rig.show();
  ASSERT_FALSE(rig.view->notices().isHidden());
  const int noticeHeight = rig.view->notices().height();
  ASSERT_GT(noticeHeight, 0);
  EXPECT_EQ(rig.view->currentListHeight(), PanelView::listHeight(true, noticeHeight));
  EXPECT_LT(rig.view->currentListHeight(), PanelView::fullListHeight);
  EXPECT_EQ(rig.view->consumers().scrollArea()->height(), rig.view->currentListHeight());
  ASSERT_TRUE(monitor.menuBarAccessibilityLabel().contains(QStringLiteral("needs attention")));

  QAbstractButton* expected = buttonNamed(rig.view->notices(), QStringLiteral("Expected for now"));
  ASSERT_TRUE(expected);
  expected->click();
  processEvents();
  EXPECT_TRUE(collector.attentionNotices().empty());
  EXPECT_TRUE(rig.view->notices().isHidden());
  EXPECT_EQ(rig.view->currentListHeight(), PanelView::fullListHeight);
  EXPECT_EQ(rig.view->consumers().scrollArea()->height(), PanelView::fullListHeight);
  EXPECT_FALSE(monitor.menuBarAccessibilityLabel().contains(QStringLiteral("needs attention")));
}

TEST(PanelViewTest, ReviewingANoticeOpensTheMemoryWindowOnItAndThePanelGoes) {
  ScenarioPanel panel(QStringLiteral("panel-busy"));
  PanelRig& rig = *panel.rig;
  const AttentionNotice notice = panel.scenario.collector().attentionNotices().at(0);
  rig.show();
  QAbstractButton* review = buttonNamed(rig.view->notices(), QStringLiteral("Review…"));
  ASSERT_TRUE(review);
  review->click();
  processEvents();
  // The show's pass may have lengthened the episode: the same notice by id.
  ASSERT_TRUE(rig.windows->memoryFocus().notice());
  EXPECT_EQ(rig.windows->memoryFocus().notice()->id, notice.id);
  EXPECT_EQ(rig.windows->memoryFocus().sort(), MemoryUsageSnapshot::Sort::cpu);
  ASSERT_TRUE(rig.windows->memory());
  EXPECT_TRUE(rig.windows->memory()->isVisible());
  EXPECT_FALSE(rig.window->isVisible());
  EXPECT_FALSE(rig.view->isReportedVisible());
}

TEST(PanelViewTest, ALoginItemApprovedWhileHiddenShowsOnTheNextShow) {
  ScenarioPanel panel(QStringLiteral("panel-calm"));
  PanelRig& rig = *panel.rig;
  FakeAutostart& autostart = panel.scenario.platform().fakeAutostart();
  autostart.setStatus(LoginItemStatus::requiresApproval);
  rig.show();
  EXPECT_EQ(rig.launchAtLogin->status(), LoginItemStatus::requiresApproval);
  EXPECT_EQ(rig.view->footer().warnings(), QStringList{QStringLiteral("Launch at login needs your approval.")});
  rig.hide();
  autostart.setStatus(LoginItemStatus::enabled);
  rig.tick(1);
  EXPECT_EQ(rig.launchAtLogin->status(), LoginItemStatus::requiresApproval);
  rig.show();
  EXPECT_EQ(rig.launchAtLogin->status(), LoginItemStatus::enabled);
  EXPECT_TRUE(rig.view->footer().warnings().isEmpty());
}

TEST(PanelViewTest, QuitIsTheFootersAndCtrlQ) {
  ScenarioPanel panel(QStringLiteral("panel-calm"));
  PanelRig& rig = *panel.rig;
  rig.show();
  QAbstractButton* quit = buttonNamed(rig.view->footer(), QStringLiteral("Quit"));
  ASSERT_TRUE(quit);
  EXPECT_EQ(quit->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
  quit->click();
  EXPECT_EQ(rig.quits, 1);
}

// The whole panel as the program shows it, light and dark, at 1x and 2x.
// The collector's follow-up pass, 3 s after the first, has measured CPU by then.
void renderPanel(PanelRig& rig, const QString& name) {
  rig.show();
  rig.tick(2);
  rig.backdrop().adjustSize();
  EXPECT_EQ(test::renderAll(rig.backdrop(), QStringLiteral("panel"), QStringLiteral("whole-panel-") + name).size(), 4u);
}

TEST(PanelRenderTest, TheBusyDeskWithAndWithoutItsNotice) {
  ASSERT_TRUE(test::fontsResolve());
  ScenarioPanel panel(QStringLiteral("panel-busy"));
  PanelRig& rig = *panel.rig;
  renderPanel(rig, QStringLiteral("busy-notice"));
  rig.view->expectForNow(panel.scenario.collector().attentionNotices().at(0));
  processEvents();
  renderPanel(rig, QStringLiteral("busy"));
}

TEST(PanelRenderTest, TheCalmDesk) {
  ASSERT_TRUE(test::fontsResolve());
  ScenarioPanel panel(QStringLiteral("panel-calm"));
  renderPanel(*panel.rig, QStringLiteral("calm"));
}

// With the desktop's font at 9, 11, 12 and 14 pt, the panel made under it over the busy desk: as much
// wider as the font is larger, with no word cut.
TEST(PanelRenderTest, AtTheDesktopsFontSizes) {
  ASSERT_TRUE(test::fontsResolve());
  for (const int points : {9, 11, 12, 14}) {
    SCOPED_TRACE(points);
    test::DesktopFont font(points);
    ScenarioPanel panel(QStringLiteral("panel-busy"));
    PanelRig& rig = *panel.rig;
    renderPanel(rig, QStringLiteral("fonts-busy-%1pt").arg(points));
    EXPECT_EQ(rig.view->width(), qRound(PanelView::panelWidth * points / 9.0));
    EXPECT_TRUE(test::nothingCut(rig.backdrop()));
  }
}

TEST(PanelRenderTest, BeforeTheFirstSample) {
  ASSERT_TRUE(test::fontsResolve());
  test::TempFolder data;
  FakePlatform platform{data.path(), Date{1'700'000'000}, 100};
  Settings settings(platform.userDefaults(), platform.notifications());
  SystemMonitor monitor(false, settings, SamplingSources::of(platform));
  PanelRig rig(monitor, platform);
  renderPanel(rig, QStringLiteral("before-first-sample"));
}

// The panel on common screens with the tray at the top and at the bottom, with and without a notice
// card: it lies 6 inside the screen's available area, beside the tray, its list giving up the height
// it lacks. Renders of the 1366x768 screen go to panel/screen-*.png.
TEST(PanelOnScreenTest, ThePanelLiesInsideTheAvailableArea) {
  using Edge = PanelPlacement::Edge;
  constexpr double trayHeight = 24;
  struct Case {
    QSize screen;
    Edge tray;
    bool notice;
    int listHeight;
  };
  const std::vector<Case> cases{
      {{1920, 1080}, Edge::top, false, 414},
      {{1920, 1080}, Edge::bottom, false, 414},
      {{1920, 1080}, Edge::top, true, 341},
      {{1920, 1080}, Edge::bottom, true, 341},
      {{1366, 768}, Edge::top, false, 310},
      {{1366, 768}, Edge::bottom, false, 310},
      {{1366, 768}, Edge::top, true, 237},
      {{1366, 768}, Edge::bottom, true, 237},
      // Below the list's usual minimum: it scrolls.
      {{1280, 720}, Edge::top, false, 262},
      {{1280, 720}, Edge::bottom, false, 262},
      {{1280, 720}, Edge::top, true, 189},
      {{1280, 720}, Edge::bottom, true, 189},
  };
  for (const bool notice : {false, true}) {
    ScenarioPanel panel(QStringLiteral("panel-busy"));
    PanelRig& rig = *panel.rig;
    rig.show();
    if (!notice) rig.view->expectForNow(panel.scenario.collector().attentionNotices().at(0));
    rig.tick(2);
    ASSERT_EQ(rig.view->notices().isHidden(), !notice);
    for (const Case& c : cases) {
      if (c.notice != notice) continue;
      const QRectF screen(QPointF(0, 0), QSizeF(c.screen));
      const bool top = c.tray == Edge::top;
      // A tray that reserves its strip, with the icon near its right end.
      const QRectF button(screen.width() - 60, top ? 0 : screen.height() - trayHeight, trayHeight, trayHeight);
      const QRectF area = screen.adjusted(0, top ? trayHeight : 0, 0, top ? 0 : -trayHeight);
      const std::string what = QStringLiteral("%1x%2, tray at the %3, %4")
                                   .arg(c.screen.width())
                                   .arg(c.screen.height())
                                   .arg(top ? QStringLiteral("top") : QStringLiteral("bottom"))
                                   .arg(notice ? QStringLiteral("a notice") : QStringLiteral("calm"))
                                   .toStdString();
      SCOPED_TRACE(what);
      const PanelPlacement placement = MenuBarController::placePanel(*rig.window, *rig.view, button, area);
      // Placed at the size it keeps: nothing moves once the event loop has run.
      const QRect placed = rig.window->geometry();
      processEvents();
      if (const std::optional<QPointF> origin = placement.keptInPlace(QRectF(rig.window->geometry())))
        rig.window->move(origin->toPoint());
      EXPECT_EQ(rig.window->geometry(), placed);
      const QRectF frame(placed);
      EXPECT_EQ(rig.view->currentListHeight(), c.listHeight);
      EXPECT_TRUE(area.adjusted(6, 6, -6, -6).contains(frame));
      EXPECT_EQ(top ? frame.top() : frame.bottom(), top ? button.bottom() + 6 : button.top() - 6);
      const QAbstractButton* quit = buttonNamed(rig.view->footer(), QStringLiteral("Quit"));
      ASSERT_TRUE(quit);
      EXPECT_TRUE(area.contains(
          QRectF(QRect(quit->mapTo(rig.window.get(), QPoint()), quit->size())).translated(frame.topLeft())));
      if (c.screen.width() == 1366) {
        QImage screenImage(c.screen, QImage::Format_ARGB32_Premultiplied);
        screenImage.fill(QColor(58, 84, 110));
        QPainter painter(&screenImage);
        painter.fillRect(
            screen.adjusted(0, top ? 0 : screen.height() - trayHeight, 0, top ? trayHeight - screen.height() : 0),
            QColor(36, 36, 40));
        TrayIconDrawing::markIcon().paint(&painter, button.toRect());
        painter.drawImage(frame.topLeft(), test::grab(rig.backdrop(), 1));
        painter.end();
        EXPECT_TRUE(test::saveArtifact(screenImage, QStringLiteral("panel"),
                                       QStringLiteral("screen-1366x768-tray-%1-%2.png")
                                           .arg(top ? QStringLiteral("top") : QStringLiteral("bottom"),
                                                notice ? QStringLiteral("notice") : QStringLiteral("calm"))));
      }
    }
  }
}

// A stand-in for the tray in the middle of a small screen at a large font: no side has room for the whole
// panel, and squeezed under it the panel would still be too tall for the room there. It lies over the stand-in at
// the height it has under a tray icon, not cramped to its least.
TEST(PanelOnScreenTest, OverAStandInInTheMiddleThePanelKeepsItsWholeHeight) {
  ASSERT_TRUE(test::fontsResolve());
  test::DesktopFont font(12);
  ScenarioPanel panel(QStringLiteral("panel-busy"));
  PanelRig& rig = *panel.rig;
  rig.show();
  rig.tick(2);
  const QRectF area(0, 0, 1366, 768);
  const QRectF standIn(583, 334, 200, 65);
  rig.view->setHeightLimit(std::nullopt);
  rig.view->settle();
  const int whole = std::min(rig.window->sizeHint().height(), int(area.height()) - 12);
  MenuBarController::placePanel(*rig.window, *rig.view, standIn, area, true);
  const QRectF frame(rig.window->geometry());
  EXPECT_EQ(frame.height(), whole) << "a panel " << frame.width() << " wide";
  EXPECT_TRUE(area.adjusted(6, 6, -6, -6).contains(frame)) << frame.top() << ".." << frame.bottom();
}

// The list as the panel draws it: the panel's frame, the list's section in it, and in the scroll
// area the rows' box, the viewport's height, the scroll bar and each row by program with its place
// and the height it asks for.
struct ListFrame {
  struct Row {
    QString program;
    QRect place;
    int wanted = 0;
    friend bool operator==(const Row&, const Row&) = default;
  };
  QRect window;
  QRect section;
  QRect list;  // the scroll area, in the window; none while it is hidden
  QRect box;
  int viewport = 0;
  int range = 0;
  int value = 0;
  std::vector<Row> rows;
  friend bool operator==(const ListFrame&, const ListFrame&) = default;
};

ListFrame listFrame(const PanelRig& rig) {
  const MemoryConsumersView& list = rig.view->consumers();
  const QScrollArea& scroll = *list.scrollArea();
  ListFrame frame{rig.window->geometry(),
                  QRect(list.mapTo(rig.window.get(), QPoint()), list.size()),
                  scroll.isVisible() ? QRect(scroll.mapTo(rig.window.get(), QPoint()), scroll.size()) : QRect(),
                  scroll.widget()->geometry(),
                  scroll.viewport()->height(),
                  scroll.verticalScrollBar()->maximum(),
                  scroll.verticalScrollBar()->value(),
                  {}};
  if (scroll.isVisible())
    for (const MemoryUsageSnapshot::Group& group : list.rows())
      if (const ConsumerRow* row = list.row(group.app.id))
        frame.rows.push_back({group.app.id, row->geometry(), row->sizeHint().height()});
  return frame;
}

std::string describe(const ListFrame& frame) {
  QString text =
      QStringLiteral("panel %1 high, section %2..%3, list %4..%5, box %6 high at %7, viewport %8, scroll %9 of %10;")
          .arg(frame.window.height())
          .arg(frame.section.top())
          .arg(frame.section.bottom())
          .arg(frame.list.top())
          .arg(frame.list.bottom())
          .arg(frame.box.height())
          .arg(frame.box.y())
          .arg(frame.viewport)
          .arg(frame.value)
          .arg(frame.range);
  for (const ListFrame::Row& row : frame.rows)
    text += QStringLiteral(" %1 %2+%3").arg(row.program).arg(row.place.y()).arg(row.place.height());
  return text.toStdString();
}

// Every row whole, in order from the box's top with nothing between them but the list's spacing; a
// box as tall as its rows when they overflow the viewport (no band under the last), and a scroll
// bar whose range is what overflows.
::testing::AssertionResult whole(const ListFrame& frame) {
  if (!frame.list.isNull() && !QRect(QPoint(), frame.window.size()).intersected(frame.section).contains(frame.list))
    return ::testing::AssertionFailure() << "the list lies outside its room in " << describe(frame);
  int next = 0;
  for (const ListFrame::Row& row : frame.rows) {
    if (row.place.height() != row.wanted || row.place.top() != next)
      return ::testing::AssertionFailure()
             << row.program.toStdString() << " cut or out of place in " << describe(frame);
    next = row.place.bottom() + 1 + 5;
  }
  const int content = frame.rows.empty() ? 0 : next - 5;
  const int overflow = std::max(content - frame.viewport, 0);
  if (!frame.rows.empty() && (frame.range != overflow || (overflow > 0 && frame.box.height() != content)))
    return ::testing::AssertionFailure() << "band or scroll bar off in " << describe(frame);
  return ::testing::AssertionSuccess();
}

// Each state of the list the panel draws, in order.
class DrawnLists final : public QObject {
 public:
  explicit DrawnLists(const PanelRig& rig) : rig_(rig) { qApp->installEventFilter(this); }
  ~DrawnLists() override { qApp->removeEventFilter(this); }

  std::vector<ListFrame> frames;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::Paint && widget && widget->window() == rig_.window.get()) {
      ListFrame frame = listFrame(rig_);
      if (frames.empty() || frames.back() != frame) frames.push_back(std::move(frame));
    }
    return false;
  }

 private:
  const PanelRig& rig_;
};

FakeProcess program(std::int32_t pid, const QString& id, const QString& name, std::uint64_t megabytes, double cpu) {
  FakeProcess process;
  process.pid = pid;
  process.start = 1'700'000'000'000'000;
  process.executablePath = QStringLiteral("/usr/bin/") + id;
  process.app = DesktopApp{id, name, QString(), std::nullopt};
  process.memory = ProcessMemory{megabytes << 20, megabytes << 20};
  process.cpuSeconds = 0;
  process.cpuRate = cpu;
  return process;
}

// Four programs start (more than the list shows at once, with what runs) and the process `ended` ends.
void startAndEnd(FakeProcessSource& processes, std::int32_t ended) {
  std::vector<FakeProcess> running = processes.processes();
  std::int32_t pid = 6200;
  for (const char* started : {"Calculator", "Terminal", "Files", "Music"})
    running.push_back(
        program(++pid, QStringLiteral("org.example.") + QLatin1String(started), QLatin1String(started), 300, 0.02));
  std::erase_if(running, [ended](const FakeProcess& process) { return process.pid == ended; });
  processes.setProcesses(std::move(running));
}

// Seen at 1920x1080 with the default font and at 1366x768 with 11 pt: for some 3 s after the panel
// opened, the list's rows were cut and moved, their CPU read "–", and the list jumped at the next
// process read. The panel comes on screen laid out as it stays. Opened again after a pause in which
// programs started and one ended, its first frame shows the list it showed last, with its CPU
// figures, and the first process read (without an earlier sample to measure CPU against) changes
// nothing; the next, with CPU measured, brings the new programs. Opened for the first time, before
// any list, the list's room is the one the list then takes. Every frame drawn has whole rows inside
// the list's room. Renders of the first frames and the measured lists go to panel/first-frame-*.png.
TEST(PanelFirstFrameTest, ThePanelOpensWithTheListItKeeps) {
  ASSERT_TRUE(test::fontsResolve());
  struct Case {
    QSize screen;
    int points;
  };
  for (const Case c : {Case{{1920, 1080}, 9}, Case{{1366, 768}, 11}}) {
    const QString name = QStringLiteral("%1x%2-%3pt").arg(c.screen.width()).arg(c.screen.height()).arg(c.points);
    SCOPED_TRACE(name.toStdString());
    test::DesktopFont font(c.points);
    const QRectF area(0, 24, c.screen.width(), c.screen.height() - 24);
    const QRectF button(c.screen.width() - 60, 0, 24, 24);
    for (const bool reopened : {false, true}) {
      SCOPED_TRACE(reopened ? "opened again after a pause" : "opened for the first time");
      ScenarioPanel panel(QStringLiteral("panel-busy"));
      PanelRig& rig = *panel.rig;
      // The notice keeps out of it: its end gives the list more room, as it should.
      rig.view->expectForNow(panel.scenario.collector().attentionNotices().at(0));
      FakeProcessSource& processes = panel.scenario.platform().fakeProcesses();
      std::vector<FakeProcess> running = processes.processes();
      // A small program busy enough to be listed while its CPU is measured.
      running.push_back(program(6100, QStringLiteral("org.example.Clock"), QStringLiteral("Clock"), 40, 0.05));
      processes.setProcesses(running);
      if (reopened) {
        rig.show();
        rig.tick(10);
        rig.hide();
        rig.tick(60);
      }
      // Programs started meanwhile and the Text Editor ended.
      startAndEnd(processes, 2290);

      MenuBarController::placePanel(*rig.window, *rig.view, button, area);
      DrawnLists drawn(rig);
      rig.window->orderFront();
      for (int turn = 0; turn < 20 && drawn.frames.empty(); ++turn) processEvents();
      ASSERT_FALSE(drawn.frames.empty()) << "nothing was drawn";
      const ListFrame first = drawn.frames.front();
      const QString shot = QStringLiteral("first-frame-%1-%2")
                               .arg(name, reopened ? QStringLiteral("reopened") : QStringLiteral("first"));
      test::saveArtifact(test::grab(rig.backdrop(), 1), QStringLiteral("panel"), shot + QStringLiteral(".png"));
      ASSERT_EQ(first.rows.empty(), !reopened);

      // The first process read, at once on the show.
      panel.scenario.platform().manualScheduler().runDue();
      processEvents();
      const ListFrame read = listFrame(rig);
      if (reopened) {
        EXPECT_EQ(read, first) << "first " << describe(first) << "\nthen  " << describe(read);
      } else {
        EXPECT_EQ(read.window, first.window) << "first " << describe(first) << "\nthen  " << describe(read);
        EXPECT_EQ(read.section, first.section);
      }

      // The next reads, with CPU measured (a program's from the pass after its first).
      rig.tick(8);
      const ListFrame measured = listFrame(rig);
      EXPECT_EQ(measured.window, first.window);
      EXPECT_EQ(measured.section, first.section);
      ASSERT_TRUE(rig.view->shownList());
      EXPECT_TRUE(rig.view->shownList()->cpuInterval);
      for (const char* program : {"org.example.Calculator", "org.example.Clock"})
        EXPECT_TRUE(rig.view->consumers().row(QLatin1String(program))) << program;
      EXPECT_FALSE(rig.view->consumers().row(QStringLiteral("org.gnome.TextEditor")));
      for (const ListFrame& frame : drawn.frames) EXPECT_TRUE(whole(frame));
      test::saveArtifact(test::grab(rig.backdrop(), 1), QStringLiteral("panel"),
                         shot + QStringLiteral("-measured.png"));
    }
  }
}

// A read that brings programs while the panel lays itself out again (the notice's episode ends with
// the program it was about): every frame drawn has whole rows, none laid out in the list's old box.
TEST(PanelFirstFrameTest, NewProgramsAndTheNoticesEndDrawWholeRows) {
  ASSERT_TRUE(test::fontsResolve());
  ScenarioPanel panel(QStringLiteral("panel-busy"));
  PanelRig& rig = *panel.rig;
  rig.show();
  rig.tick(10);
  ASSERT_FALSE(rig.view->notices().isHidden());
  // ffmpeg, the notice's program, ends.
  startAndEnd(panel.scenario.platform().fakeProcesses(), 4711);
  DrawnLists drawn(rig);
  rig.tick(8);
  ASSERT_TRUE(rig.view->consumers().row(QStringLiteral("org.example.Calculator")));
  EXPECT_TRUE(rig.view->notices().isHidden());
  for (const ListFrame& frame : drawn.frames) EXPECT_TRUE(whole(frame));
}

}  // namespace
}  // namespace tw
