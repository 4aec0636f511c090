/*
 * Checks how a monitor and the app usage collector it creates work together: notices about single
 * processes become marks on the menu bar readings, the panel counts as a viewer, and system events
 * pause or restart tracking. Tests script the fake processes, build the monitor with start(), and
 * move time with the manual scheduler. They then compare the collector's state with what the
 * monitor shows.
 */
#include <gtest/gtest.h>

#include <memory>

#include "monitor/SystemMonitor.h"
#include "platform/fake/FakePlatform.h"
#include "processes/AppUsageCollector.h"
#include "settings/Settings.h"
#include "support/TempFolder.h"

namespace tw {
namespace {

constexpr std::uint64_t MiB = 1ull << 20;
constexpr std::uint64_t started = 1767311000000000ull;

// The monitor with the collector it makes for itself, over scripted processes.
class SystemMonitorAttentionTest : public ::testing::Test {
 protected:
  // Kept out of the constructor so that a test can script its processes first and choose whether
  // sampling is live. No tick has run when this returns; the first one needs the scheduler.
  SystemMonitor& start(bool samplesLive = true) {
    settings = std::make_unique<Settings>(platform.userDefaults(), platform.notifications());
    monitor = std::make_unique<SystemMonitor>(samplesLive, *settings, SamplingSources::of(platform));
    return *monitor;
  }

  static FakeProcess process(std::int32_t pid, std::uint64_t footprint, double cpuRate, double cpuSeconds = 0) {
    return FakeProcess{pid,
                       started + std::uint64_t(pid),
                       "/usr/local/bin/job" + QString::number(pid),
                       std::nullopt,
                       ProcessMemory{footprint, footprint},
                       cpuSeconds,
                       cpuRate,
                       1};
  }

  // Needs a label state, so the scheduler must have run a tick first. The marks follow the order
  // of the readings, with CPU first and RAM third.
  std::vector<bool> attentionMarks() const {
    std::vector<bool> marks;
    for (const MenuBarReading& reading : monitor->lastLabelState()->readings) marks.push_back(reading.attention);
    return marks;
  }

  ManualScheduler& scheduler() { return platform.manualScheduler(); }

  test::TempFolder data;
  FakePlatform platform{data.path(), Date::fromSeconds(1767312000), 1000};
  std::unique_ptr<Settings> settings;
  std::unique_ptr<SystemMonitor> monitor;
};

TEST_F(SystemMonitorAttentionTest, LiveSamplingSwitchesAttentionOnAndACPUNoticeMarksOnlyTheCPUReading) {
  platform.fakeProcesses().setProcesses({process(10, 100 * MiB, 1.0)});
  SystemMonitor& m = start();
  EXPECT_TRUE(m.appCollector().attentionEnabled());
  // Nine minutes at one full core bring no notice yet; the tenth minute, run below, does.
  scheduler().advance(540);
  EXPECT_EQ(attentionMarks(), (std::vector<bool>{false, false, false}));

  scheduler().advance(60);
  ASSERT_EQ(m.appCollector().attentionNotices().size(), 1u);
  EXPECT_EQ(attentionMarks(), (std::vector<bool>{true, false, false}));
  EXPECT_TRUE(m.menuBarAccessibilityLabel().startsWith("CPU ")) << m.menuBarAccessibilityLabel().toStdString();
  EXPECT_TRUE(m.menuBarAccessibilityLabel().contains("needs attention"));

  // Snoozed, the mark goes at once.
  m.appCollector().snooze(m.appCollector().attentionNotices().front().id);
  // The clock has not moved since the snooze, so the label state must change through the snooze
  // itself, without waiting for a tick.
  EXPECT_EQ(attentionMarks(), (std::vector<bool>{false, false, false}));
}

TEST_F(SystemMonitorAttentionTest, AMemoryNoticeMarksOnlyTheRAMReading) {
  SystemMonitor& m = start();
  // The footprint climbs from 1 GiB at minute 0 to 2 GiB at minute 15, about 68 MiB a minute, and
  // is set before each minute runs. The CPU rate is 0, so no CPU notice can mix in.
  for (std::uint64_t minute = 0; minute <= 15; ++minute) {
    platform.fakeProcesses().setProcesses({process(11, 1024 * MiB + minute * 1024 * MiB / 15, 0)});
    scheduler().advance(60);
  }
  ASSERT_EQ(m.appCollector().attentionNotices().size(), 1u);
  EXPECT_EQ(m.appCollector().attentionNotices().front().kind, AttentionNotice::Kind::memory);
  EXPECT_EQ(attentionMarks(), (std::vector<bool>{false, false, true}));
}

TEST_F(SystemMonitorAttentionTest, WithoutLiveSamplingAttentionStaysOff) {
  SystemMonitor& m = start(false);
  // Nothing has been advanced, so this is the state straight after construction.
  EXPECT_FALSE(m.appCollector().attentionEnabled());
  EXPECT_FALSE(m.appCollector().isRunning());
}

TEST_F(SystemMonitorAttentionTest, TheVisiblePanelIsAViewerThatGetsASnapshotAtOnce) {
  platform.fakeProcesses().setProcesses({process(10, 100 * MiB, 0.5)});
  SystemMonitor& m = start();
  scheduler().advance(10);
  AppUsageCollector& collector = m.appCollector();
  // The collector already runs for attention tracking, but without a viewer it offers no snapshot.
  EXPECT_EQ(collector.snapshot(), std::nullopt);
  const int passes = collector.collections();

  m.setPanelVisible(true);
  m.updatePanelViewer();
  // The repeated call must not count the panel twice. If it did, the single update after hiding
  // would leave one viewer behind and the snapshot would stay.
  m.updatePanelViewer();
  EXPECT_EQ(collector.viewers(), 1);
  // Runs only what is due now, without moving the clock, so the extra pass comes from the new
  // viewer and not from the regular interval.
  scheduler().runDue();
  EXPECT_EQ(collector.collections(), passes + 1);
  ASSERT_TRUE(collector.snapshot());
  EXPECT_EQ(collector.snapshot()->groups.front().app.name, "job10");

  m.setPanelVisible(false);
  m.updatePanelViewer();
  EXPECT_EQ(collector.viewers(), 0);
  EXPECT_EQ(collector.snapshot(), std::nullopt);
}

TEST_F(SystemMonitorAttentionTest, SleepWakeAndClockChangesReachAttentionTracking) {
  SystemMonitor& m = start();
  scheduler().advance(10);
  AppUsageCollector& collector = m.appCollector();
  const int passes = collector.collections();

  platform.fakeSystemEvents().sleep();
  EXPECT_TRUE(collector.attentionSuspended());
  EXPECT_FALSE(collector.isRunning());
  // The clock moves on ten minutes while the collector is stopped. After waking, one pass runs at
  // once; the passes missed during sleep are not made up.
  platform.manualClock().sleep(600);
  platform.fakeSystemEvents().wake();
  EXPECT_FALSE(collector.attentionSuspended());
  scheduler().runDue();
  EXPECT_EQ(collector.collections(), passes + 1);

  // Read after the wake, so that the difference below counts the clock change alone.
  const int epoch = collector.attentionEpoch();
  platform.fakeSystemEvents().changeClock();
  EXPECT_EQ(collector.attentionEpoch(), epoch + 1);
}

}  // namespace
}  // namespace tw
