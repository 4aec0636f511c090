#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include "app/Settings.h"
#include "platform/fake/FakePlatform.h"
#include "sampling/SystemMonitor.h"
#include "support/TempFolder.h"
#include "ui/kit/AppWindows.h"

namespace tw {
namespace {

class AppWindowsTest : public ::testing::Test {
 protected:
  test::TempFolder data;
  FakePlatform platform{data.path(), Date{1'700'000'000}, 100};
  Settings settings{platform.userDefaults(), platform.notifications()};
  SystemMonitor monitor{false, settings, SamplingSources::of(platform), SensorWorkers::unavailable()};
  AppWindows windows{monitor, platform.userDefaults()};
};

TEST_F(AppWindowsTest, EachWindowIsMadeOnceWithItsTitleAndSize) {
  int hooks = 0;
  windows.willShowWindow = [&hooks] { ++hooks; };
  windows.showUsageAdvisor();
  QWidget* advisor = windows.advisor();
  ASSERT_NE(advisor, nullptr);
  EXPECT_EQ(advisor->windowTitle(), "Usage Advisor");
  EXPECT_EQ(advisor->size(), QSize(780, 900));
  EXPECT_TRUE(advisor->isVisible());
  // Until its own views exist, the page shows the window's title.
  EXPECT_NE(advisor->findChild<QLabel*>(), nullptr);
  EXPECT_EQ(advisor->findChild<QLabel*>()->text(), "Usage Advisor");

  windows.showUsageAdvisor();  // a second show only brings it forward
  EXPECT_EQ(windows.advisor(), advisor);
  EXPECT_EQ(hooks, 2);

  windows.showMemoryWindow();
  ASSERT_NE(windows.memory(), nullptr);
  EXPECT_EQ(windows.memory()->windowTitle(), "What's Using RAM and CPU?");
  EXPECT_EQ(windows.memory()->size(), QSize(760, 780));
  EXPECT_EQ(hooks, 3);
}

TEST_F(AppWindowsTest, AClosedWindowIsRebuiltFreshAtItsSavedFrame) {
  windows.showMemoryWindow();
  QPointer<QWidget> first = windows.memory();
  first->setGeometry(120, 80, 700, 640);
  auto* state = new QLabel(QStringLiteral("view state"), first);
  state->setObjectName(QStringLiteral("state"));
  first->close();
  EXPECT_EQ(windows.memory(), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull());  // dropped with all its content
  EXPECT_TRUE(platform.userDefaults().contains(QStringLiteral("MemoryList")));

  windows.showMemoryWindow();
  QWidget* second = windows.memory();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->findChild<QLabel*>(QStringLiteral("state")), nullptr);
  EXPECT_EQ(second->geometry(), QRect(120, 80, 700, 640));
  // The request object outlives the window.
  windows.memoryFocus().showProgram(QStringLiteral("code"));
  EXPECT_EQ(windows.memoryFocus().token(), 1);
}

TEST_F(AppWindowsTest, WithoutASavedFrameAWindowOpensCentred) {
  windows.showUsageAdvisor();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // Within the few pixels the platform's frame takes.
  EXPECT_LE((windows.advisor()->geometry().center() - area.center()).manhattanLength(), 4);
}

}  // namespace
}  // namespace tw
