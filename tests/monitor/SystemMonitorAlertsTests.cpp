/*
 * Drives a whole monitor over a fake platform to check when sustained CPU load raises an alert and
 * when that alert posts a notification. The fixture keeps running busy and idle tick totals,
 * publishes them as the CPU counters, and moves the manual scheduler on 2 seconds at a time. The
 * first tick gives only a baseline, so the first CPU figure comes 2 seconds after it. Each test
 * then changes the load, the power source or the settings between runs and looks at the monitor's
 * answers.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>

#include "monitor/SystemMonitor.h"
#include "platform/fake/FakePlatform.h"
#include "settings/Settings.h"
#include "support/TempFolder.h"

namespace tw {
namespace {

constexpr int kCores = 8;

// Eight cores ticking every 2 seconds; `load` busy cores spread evenly over them.
class SystemMonitorAlertsTest : public ::testing::Test {
 protected:
  SystemMonitorAlertsTest() {
    platform.fakeHardware().setHardwareInfo(HardwareInfo{QStringLiteral("Test Chip"), kCores, {}});
    platform.fakeMemory().setPageSize(4096);
    platform.fakeMemory().setPhysicalMemory(1ull << 34);
    platform.fakePowerSource().setOnBattery(false);
    settings = std::make_unique<Settings>(platform.userDefaults(), platform.notifications());
    setCounters();
    monitor = std::make_unique<SystemMonitor>(true, *settings, SamplingSources::of(platform));
    // Taken before the first tick runs. Advancing by 0 runs the work already due without moving
    // the clock, so that tick falls at second 0.
    start = platform.clock().uptime();
    platform.manualScheduler().advance(0);
  }

  // Runs the ticks up to `seconds` after the first one, at `busyCores` load.
  void runUntil(double seconds, double busyCores) {
    // The time is tested before each 2-second step, so a target of 2.5 ends at 4 s: the step from
    // 2 s still runs.
    while (platform.clock().uptime() - start < seconds) {
      // Each step adds 100 ticks per core, split by load: 2 busy cores of 8 give 25 busy and 75
      // idle. The totals are doubles because 1.5 cores add 18.75, whose fraction would be lost if
      // it were cut at every step.
      busyTicks += busyCores / kCores * 100;
      idleTicks += (1 - busyCores / kCores) * 100;
      setCounters();
      platform.manualScheduler().advance(2);
    }
  }

  void setCounters() {
    const CPUTicks core{static_cast<std::uint32_t>(busyTicks), 0, static_cast<std::uint32_t>(idleTicks), 0};
    // The machine's total is built from the already truncated core figures, so it equals the sum
    // of the eight cores exactly.
    platform.fakeCPUTicks().setReading(
        {CPUTicks{core.user * kCores, 0, core.idle * kCores, 0}, std::vector<std::optional<CPUTicks>>(kCores, core)});
  }

  std::size_t posted() { return platform.fakeNotifications().posted().size(); }

  // Members are destroyed in reverse order, so the monitor goes before the settings and platform
  // it was built on, and the folder goes last.
  test::TempFolder data;
  FakePlatform platform{data.path(), Date{1'700'000'000}, 1000};
  std::unique_ptr<Settings> settings;
  std::unique_ptr<SystemMonitor> monitor;
  double start = 0;
  double busyTicks = 0;
  double idleTicks = 0;
};

TEST_F(SystemMonitorAlertsTest, CPUAlertTimingsOnMainsAndOnBattery) {
  struct Case {
    const char* what;
    double busyCores;
    bool onBattery;
    // The alert at these seconds after the first tick, which already sees the load (since boot).
    std::vector<std::pair<double, AlertLevel>> alerts;
  };
  // Two cores warn after 120 s and turn critical after 300 s on battery only; five cores are
  // critical at 120 s even on mains. The paired times sit one tick either side of each change.
  const std::vector<Case> cases = {
      {"heavy on mains", 2.0, false, {{118, AlertLevel::none}, {120, AlertLevel::warning}, {400, AlertLevel::warning}}},
      {"heavy on battery",
       2.0,
       true,
       {{118, AlertLevel::none}, {120, AlertLevel::warning}, {298, AlertLevel::warning}, {300, AlertLevel::critical}}},
      {"very heavy on mains", 5.0, false, {{118, AlertLevel::none}, {120, AlertLevel::critical}}},
      {"light", 1.5, true, {{400, AlertLevel::none}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SystemMonitorAlertsTest::TearDown();
    platform.fakePowerSource().setOnBattery(c.onBattery);
    // A new monitor starts without the previous row's sustained load. The counters are not reset
    // and keep growing, so its first tick takes the old totals as its baseline.
    monitor = std::make_unique<SystemMonitor>(true, *settings, SamplingSources::of(platform));
    start = platform.clock().uptime();
    platform.manualScheduler().advance(0);
    for (const auto& [seconds, level] : c.alerts) {
      // The half second makes the loop take one more step: 118.5 ends at 120 s, which is 118 s
      // after the first CPU figure at 2 s.
      runUntil(seconds + 0.5, c.busyCores);
      SCOPED_TRACE(seconds);
      EXPECT_EQ(monitor->cpuAlert(), level);
    }
  }
}

TEST_F(SystemMonitorAlertsTest, SustainedFigures) {
  EXPECT_EQ(monitor->cpuSustainedCores(), std::nullopt);
  runUntil(2.5, 2.0);
  ASSERT_TRUE(monitor->cpuSustainedCores());
  EXPECT_NEAR(*monitor->cpuSustainedCores(), 2.0, 1e-9);
  runUntil(12.5, 2.0);
  // The run ended at 14 s and the first CPU figure came at 2 s, hence 12.
  EXPECT_DOUBLE_EQ(monitor->cpuSustainedFor(), 12);
  // A 30-second mean below 1.6 ends the heavy load.
  runUntil(60.5, 1.0);
  // One busy core has run from 14 s to 62 s, longer than the 30-second window, so the mean is 1.0.
  EXPECT_EQ(monitor->cpuSustainedFor(), 0);
}

TEST_F(SystemMonitorAlertsTest, OneDrainNotificationPerEpisodeOnlyWhenAskedFor) {
  platform.fakePowerSource().setOnBattery(true);
  runUntil(130.5, 5.0);
  ASSERT_EQ(monitor->cpuAlert(), AlertLevel::critical);
  EXPECT_EQ(posted(), 0u);

  // The alert is already critical here, so switching the setting on in the middle of an episode
  // must still bring that episode's one notification. Queued events run before the setting is
  // checked.
  settings->setNotifyWhenDraining(true);
  QCoreApplication::processEvents();
  ASSERT_TRUE(settings->notifyWhenDraining());
  runUntil(150.5, 5.0);
  EXPECT_EQ(posted(), 1u);

  // Two ticks on mains end the episode although the load never drops, so going back to battery
  // posts a second notification.
  platform.fakePowerSource().setOnBattery(false);
  runUntil(154.5, 5.0);
  platform.fakePowerSource().setOnBattery(true);
  runUntil(170.5, 5.0);
  EXPECT_EQ(posted(), 2u);
}

}  // namespace
}  // namespace tw
