#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/AppDelegate.h"
#include "app/Core.h"
#include "monitor/SystemMonitor.h"
#include "platform/fake/FakeAlertPresenter.h"
#include "platform/fake/FakePlatform.h"
#include "settings/Settings.h"
#include "support/TempFolder.h"
#include "ui/panel/MenuBarController.h"
#include "ui/panel/PanelWindow.h"
#include "ui/panel/StatusWindow.h"
#include "ui/panel/TrayStatusItem.h"

namespace tw {
namespace {

class AppDelegateTest : public ::testing::Test {
 protected:
  test::TempFolder data;
  FakePlatform platform{data.path(), Date{1'700'000'000}, 50};
  FakeAlertPresenter alerts;
};

TEST_F(AppDelegateTest, UnderThePreviewSwitchNothingIsLockedOrRecorded) {
  platform.setLaunchContext({{{"XCODE_RUNNING_FOR_PREVIEWS", "1"}}, {"tidewatcher"}});
  AppDelegate delegate(platform, alerts, /*trayAvailable=*/false);

  ASSERT_TRUE(delegate.applicationDidFinishLaunching());

  EXPECT_FALSE(QFile::exists(data.file("SingleInstance.lock")));
  EXPECT_FALSE(QDir(data.file("History")).exists());
  ASSERT_NE(delegate.core(), nullptr);
  EXPECT_TRUE(delegate.core()->settings().recordHistory());
  ASSERT_NE(delegate.controller(), nullptr);
  // Without a tray a small window stands in for the tray icon; the panel waits for its click.
  auto* fallback = dynamic_cast<StatusWindow*>(&delegate.controller()->statusItem());
  ASSERT_NE(fallback, nullptr);
  EXPECT_TRUE(fallback->window().isVisible());
  // Only the stand-in shows the monitor's picture, so only then is it drawn.
  EXPECT_TRUE(delegate.core()->monitor().menuBarImage());
  EXPECT_FALSE(delegate.controller()->isPanelVisible());
  fallback->button().click();
  EXPECT_TRUE(delegate.controller()->isPanelVisible());
}

TEST_F(AppDelegateTest, ANormalStartTakesTheLockAndShowsTheTrayIcon) {
  AppDelegate delegate(platform, alerts, /*trayAvailable=*/true);
  ASSERT_TRUE(delegate.applicationDidFinishLaunching());
  EXPECT_TRUE(QFile::exists(data.file("SingleInstance.lock")));
  ASSERT_NE(delegate.controller(), nullptr);
  EXPECT_NE(dynamic_cast<TrayStatusItem*>(&delegate.controller()->statusItem()), nullptr);
  EXPECT_FALSE(delegate.controller()->isPanelVisible());
}

TEST_F(AppDelegateTest, TheTrayIconSpeaksTheMonitorsLabelFromItsFirstTick) {
  AppDelegate delegate(platform, alerts, /*trayAvailable=*/true);
  ASSERT_TRUE(delegate.applicationDidFinishLaunching());
  const SystemMonitor& monitor = delegate.core()->monitor();
  auto& tray = dynamic_cast<TrayStatusItem&>(delegate.controller()->statusItem());
  EXPECT_EQ(tray.trayIcon().toolTip(), "CPU unavailable, GPU unavailable, RAM unavailable");
  // The tray draws its own square from the readings from the start; the monitor draws no picture for it.
  EXPECT_FALSE(tray.look().readings.empty());
  EXPECT_FALSE(monitor.menuBarImage());
  EXPECT_FALSE(tray.trayIcon().icon().isNull());

  // The first tick runs once the main thread gets to it, right after start-up.
  platform.manualScheduler().runDue();
  ASSERT_TRUE(monitor.uptime());
  EXPECT_EQ(tray.trayIcon().toolTip(), monitor.menuBarAccessibilityLabel());
}

TEST_F(AppDelegateTest, ReopeningShowsThePanelOnceAndLeavesAVisiblePanelAlone) {
  platform.setLaunchContext({{{"XCODE_RUNNING_FOR_PREVIEWS", "1"}}, {}});
  AppDelegate delegate(platform, alerts, /*trayAvailable=*/true);
  delegate.applicationShouldHandleReopen();  // before start-up: nothing to show
  ASSERT_TRUE(delegate.applicationDidFinishLaunching());
  ASSERT_FALSE(delegate.controller()->isPanelVisible());

  // A second launch reaches this copy through the instance channel.
  platform.instanceChannel().askRunningCopyToReopen();
  EXPECT_TRUE(delegate.controller()->isPanelVisible());
  PanelWindow* panel = &delegate.controller()->panel();
  const QPoint position = panel->pos();

  delegate.applicationShouldHandleReopen();
  EXPECT_TRUE(delegate.controller()->isPanelVisible());
  EXPECT_EQ(&delegate.controller()->panel(), panel);
  EXPECT_EQ(panel->pos(), position);
}

TEST_F(AppDelegateTest, ADeclinedGateComposesNothing) {
  QFile blocker(data.file("blocked"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  FakePlatform blocked(data.file("blocked"), Date{1'700'000'000}, 50);
  alerts.answers = {1};  // Quit at the lock-error alert
  AppDelegate delegate(blocked, alerts, true);
  EXPECT_FALSE(delegate.applicationDidFinishLaunching());
  EXPECT_EQ(delegate.core(), nullptr);
  EXPECT_EQ(delegate.controller(), nullptr);
}

}  // namespace
}  // namespace tw
