#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>

#include "monitor/SystemMonitor.h"
#include "platform/fake/FakePlatform.h"
#include "processes/AppUsageCollector.h"
#include "settings/Settings.h"
#include "support/TempFolder.h"
#include "ui/detail/MemoryDetailView.h"
#include "ui/detail/MemoryDetailWindow.h"
#include "ui/detail/ProgramListView.h"
#include "ui/kit/MemoryDetailFocus.h"
#include "ui/kit/ViewContext.h"

namespace tw {
namespace {

class MemoryDetailWindowTest : public ::testing::Test {
 protected:
  std::unique_ptr<MemoryDetailWindow> open() {
    auto window = std::make_unique<MemoryDetailWindow>(monitor, &focus, context);
    window->show();
    platform.manualScheduler().runDue();
    return window;
  }
  static void close(MemoryDetailWindow& window) {
    QCloseEvent event;
    QCoreApplication::sendEvent(&window, &event);
  }

  test::TempFolder data;
  FakePlatform platform{data.path(), Date{1'700'000'000}, 100};
  Settings settings{platform.userDefaults(), platform.notifications()};
  int passes = 0;
  AppUsageCollector collector{platform.clock(), platform.scheduler(), 15, 60,
                              [this](bool, std::function<void(AppUsageSample)> done) {
                                ++passes;
                                AppUsageSample sample;
                                sample.inventoryComplete = true;
                                done(sample);
                              }};
  SystemMonitor monitor{false, settings, SamplingSources::of(platform), nullptr, &collector};
  ViewContext context;
  MemoryDetailFocus focus;
};

// Alone, the window gets a pass at once, takes the snapshot with it when it closes, and reads
// again when opened anew.
TEST_F(MemoryDetailWindowTest, AloneItReadsAtOnceAndClearsTheSnapshotOnClose) {
  auto window = open();
  EXPECT_TRUE(window->isViewer());
  EXPECT_EQ(collector.viewers(), 1);
  EXPECT_EQ(passes, 1);
  ASSERT_TRUE(collector.snapshot());
  EXPECT_FALSE(window->view().list().isReading());

  // Hidden (minimised) and shown again is neither a new viewer nor a closed one.
  window->hide();
  window->show();
  EXPECT_EQ(collector.viewers(), 1);

  close(*window);
  EXPECT_EQ(collector.viewers(), 0);
  EXPECT_EQ(collector.snapshot(), std::nullopt);
  window.reset();
  EXPECT_EQ(collector.viewers(), 0);

  auto reopened = std::make_unique<MemoryDetailWindow>(monitor, &focus, context);
  reopened->show();
  EXPECT_TRUE(reopened->view().list().isReading());
  platform.manualScheduler().runDue();
  EXPECT_EQ(passes, 2);
  EXPECT_FALSE(reopened->view().list().isReading());
}

// With the panel already a viewer, opening forces no pass and closing keeps the snapshot.
TEST_F(MemoryDetailWindowTest, WithThePanelRegisteredItForcesNoPassAndKeepsTheSnapshot) {
  collector.addViewer();
  platform.manualScheduler().runDue();
  const int before = passes;
  ASSERT_TRUE(collector.snapshot());
  auto window = open();
  EXPECT_EQ(collector.viewers(), 2);
  EXPECT_EQ(passes, before);
  close(*window);
  EXPECT_EQ(collector.viewers(), 1);
  EXPECT_TRUE(collector.snapshot());
}

// A window never shown never registered, so it unregisters nothing.
TEST_F(MemoryDetailWindowTest, AWindowNeverShownUnregistersNothing) {
  collector.addViewer();
  {
    MemoryDetailWindow window(monitor, &focus, context);
    close(window);
  }
  EXPECT_EQ(collector.viewers(), 1);
}

}  // namespace
}  // namespace tw
