#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "RenderHarness.h"
#include "ScenarioFixture.h"
#include "monitor/FakeSensorWorkers.h"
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
  SystemMonitor monitor(false, settings, SamplingSources::of(platform), SensorWorkers::unavailable());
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
  Settings settings(platform.userDefaults(), platform.notifications());
  auto thermal = std::make_shared<test::FakeThermalSensorWorker>();
  auto fan = std::make_shared<test::FakeFanSensorWorker>();
  SystemMonitor monitor(true, settings, SamplingSources::of(platform), SensorWorkers{thermal, fan});
  platform.manualScheduler().runDue();
  PanelRig rig(monitor, platform);
  const Date now = platform.manualClock().now();
  thermal->finish(ThermalReading{52.0, now, 3, 3});
  processEvents();
  fan->finish(FanStatus::of({{1034}, now}));
  processEvents();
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
  SystemMonitor monitor(false, settings, SamplingSources::of(platform), SensorWorkers::unavailable());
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
      {{1366, 768}, Edge::top, false, 313},
      {{1366, 768}, Edge::bottom, false, 313},
      {{1366, 768}, Edge::top, true, 240},
      {{1366, 768}, Edge::bottom, true, 240},
      // Below the list's usual minimum: it scrolls.
      {{1280, 720}, Edge::top, false, 265},
      {{1280, 720}, Edge::bottom, false, 265},
      {{1280, 720}, Edge::top, true, 192},
      {{1280, 720}, Edge::bottom, true, 192},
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
      if (const std::optional<QPointF> origin = placement.keptAnchored(QRectF(rig.window->geometry())))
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

}  // namespace
}  // namespace tw
