/*
 * Runs the monitor against the real machine, with real clock, scheduler, workers and /proc and
 * /sys readers, to catch faults that scripted sources cannot show. Settings live in a temporary
 * folder, and notifications and system events are fakes, so the desktop is left alone. The test
 * runs the Qt event loop until two ticks have passed, then checks the published figures. As the
 * values differ between machines, it tests ranges, agreement between figures and totals obtained
 * from sysconf.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDeadlineTimer>

#include "monitor/SystemMonitor.h"
#include "platform/SerialWorker.h"
#include "platform/UserDefaults.h"
#include "platform/fake/FakeNotificationCenter.h"
#include "platform/fake/FakeSystemEvents.h"
#include "platform/linux/DRMGPUSource.h"
#include "platform/linux/HwmonSensors.h"
#include "platform/linux/LinuxHardware.h"
#include "platform/linux/LinuxProcessSource.h"
#include "platform/linux/ProcMemory.h"
#include "platform/linux/ProcStatCPUTicks.h"
#include "platform/linux/QtScheduler.h"
#include "platform/linux/SystemClock.h"
#include "platform/linux/ThermalZones.h"
#include "platform/linux/UPowerPowerSource.h"
#include "settings/Settings.h"
#include "support/TempFolder.h"

namespace tw {
namespace {

// The monitor as the program runs it, over this machine's /proc and /sys, with its real loop: after
// two ticks every CPU, per-core, memory and swap figure is there and makes sense.
TEST(SystemMonitorLinuxTest, PublishesThisMachinesReadingsEveryInterval) {
  // These expected values come from sysconf and not through the classes under test, so a misread
  // core count or memory size shows up as a mismatch.
  const int onlineCPUs = static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
  const auto pageSize = static_cast<std::uint32_t>(sysconf(_SC_PAGESIZE));
  const std::uint64_t physical = static_cast<std::uint64_t>(sysconf(_SC_PHYS_PAGES)) * pageSize;

  test::TempFolder data;
  UserDefaults defaults(data.file(QStringLiteral("settings.ini")));
  // Stored before Settings is built on these defaults. It makes the ticks 1 second apart, and the
  // history sample at the end must report the same interval.
  defaults.setValue(QStringLiteral("updateInterval"), 1);
  FakeNotificationCenter notifications;
  Settings settings(defaults, notifications);

  SystemClock clock;
  QtScheduler scheduler;
  ProcStatCPUTicks cpuTicks(QStringLiteral("/proc"));
  ProcMemory memory(QStringLiteral("/proc"), pageSize);
  LinuxHardware hardware(QStringLiteral("/proc"), QStringLiteral("/sys"));
  // No connection was opened under this name, so Qt hands back a disconnected one, and the result
  // does not depend on a D-Bus service running on the machine.
  UPowerPowerSource power(QDBusConnection(QStringLiteral("tw-no-bus")), QStringLiteral("/sys"), clock);
  ThermalZones thermal(QStringLiteral("/sys"));
  DRMGPUSource gpu(QStringLiteral("/sys"), QStringLiteral("/proc"), clock);
  LinuxProcessSource processes(QStringLiteral("/proc"), DesktopSearchPaths{}, GameLibraries(), sysconf(_SC_CLK_TCK));
  FakeSystemEvents events;
  const auto makeWorker = [](const std::string& name) { return std::make_unique<SerialWorker>(name); };
  HwmonDieSensors dieSensors(QStringLiteral("/sys"));
  HwmonFans fans(QStringLiteral("/sys"));
  // Declared after everything it is given, so it is destroyed first, while its sources and
  // settings still exist.
  SystemMonitor monitor(true, settings,
                        {clock, scheduler, cpuTicks, memory, hardware, power, thermal, gpu, dieSensors, fans, processes,
                         events, notifications, makeWorker});

  int ticks = 0;
  QObject::connect(&monitor, &SystemMonitor::uptimeChanged, &monitor, [&] { ++ticks; });
  // Without a limit, a monitor that stops ticking would hang the test; with it, the loop ends
  // after 10 seconds and the assertion on the count fails.
  const QDeadlineTimer deadline(10'000);
  while (ticks < 2 && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
  ASSERT_EQ(ticks, 2);

  ASSERT_TRUE(monitor.cpu());
  EXPECT_GE(monitor.cpu()->user, 0.0);
  EXPECT_GE(monitor.cpu()->system, 0.0);
  // The small allowance covers rounding when two fractions that may add up to the whole are
  // summed.
  EXPECT_LE(monitor.cpu()->user + monitor.cpu()->system, 1.0 + 1e-9);
  // CPU load is the difference between two counter readings, so two ticks give one value. A memory
  // reading stands on its own, which is why its history further down holds two.
  EXPECT_EQ(monitor.cpuHistory().values().size(), 1u);

  ASSERT_EQ(static_cast<int>(monitor.coreLoads().size()), onlineCPUs);
  for (const std::optional<double>& load : monitor.coreLoads()) {
    // Asserted before the value is read, because a core's load can be missing and dereferencing an
    // empty optional is undefined.
    ASSERT_TRUE(load);
    EXPECT_GE(*load, 0.0);
    EXPECT_LE(*load, 1.0);
  }
  ASSERT_TRUE(monitor.busyCores());
  EXPECT_LE(*monitor.busyCores(), onlineCPUs + 1e-9);
  EXPECT_EQ(monitor.hardware().logicalCores, onlineCPUs);
  EXPECT_FALSE(monitor.coreClusters().empty());

  ASSERT_TRUE(monitor.memory());
  EXPECT_EQ(monitor.memory()->total, physical);
  EXPECT_GT(monitor.memory()->usedFraction(), 0.0);
  EXPECT_LT(monitor.memory()->usedFraction(), 1.0);
  ASSERT_TRUE(monitor.memory()->swap);
  // A swap figure is required even on a machine without swap, where both sides are 0 and the
  // comparison still holds.
  EXPECT_LE(monitor.memory()->swap->used, monitor.memory()->swap->total);
  EXPECT_TRUE(monitor.memory()->swapCounters);
  EXPECT_EQ(monitor.memoryHistory().values().size(), 2u);

  // Without a device that gives a busy figure (as on a machine without a GPU) there is no reading.
  const bool hasGPU = !gpu.devices().empty();
  // The expectation follows the machine: with a device, both ticks give a reading and the history
  // holds two; without one, there is no reading and the history stays empty.
  EXPECT_EQ(monitor.gpu().has_value(), hasGPU);
  EXPECT_EQ(monitor.gpuHistory().values().size(), hasGPU ? 2u : 0u);

  ASSERT_TRUE(monitor.uptime());
  // The published value dates from the last tick and the clock is read now, so they may differ by
  // a little.
  EXPECT_NEAR(*monitor.uptime(), clock.uptime(), 1.0);
  // No thermal zone with trip points (as on this machine): no state, and the panel shows no thermal row.
  EXPECT_EQ(monitor.thermalState().has_value(), ThermalZones(QStringLiteral("/sys")).thermalState().has_value());
  EXPECT_TRUE(monitor.menuBarAccessibilityLabel().startsWith(QStringLiteral("CPU ")));
  EXPECT_FALSE(monitor.menuBarAccessibilityLabel().contains(QStringLiteral("CPU unavailable")));
  EXPECT_FALSE(monitor.menuBarAccessibilityLabel().contains(QStringLiteral("RAM unavailable")));
  const HistorySample sample = monitor.makeHistorySample(*monitor.uptime());
  EXPECT_TRUE(sample.cpuTicks);
  EXPECT_TRUE(sample.memory);
  // An exact comparison works because this is the interval that was set; a measured gap between
  // two real ticks would hardly be exactly 1.
  EXPECT_EQ(sample.interval, 1.0);
}

}  // namespace
}  // namespace tw
