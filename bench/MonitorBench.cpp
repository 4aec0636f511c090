// One whole tick of the system monitor on the Linux backend, as the program runs it: every reading
// of /proc and /sys, the samplers, the histories, the swap window and the label.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QTemporaryDir>

#include "monitor/SystemMonitor.h"
#include "platform/UserDefaults.h"
#include "platform/fake/FakeNotificationCenter.h"
#include "platform/fake/FakeProcessSource.h"
#include "platform/fake/FakeSystemEvents.h"
#include "platform/fake/InlineWorker.h"
#include "platform/linux/DRMGPUSource.h"
#include "platform/linux/LinuxHardware.h"
#include "platform/linux/ProcMemory.h"
#include "platform/linux/ProcStatCPUTicks.h"
#include "platform/linux/QtScheduler.h"
#include "platform/linux/SystemClock.h"
#include "platform/linux/ThermalZones.h"
#include "platform/linux/UPowerPowerSource.h"
#include "settings/Settings.h"

namespace tw {
namespace {

void wholeTick(benchmark::State& state) {
  QTemporaryDir folder;
  UserDefaults defaults(folder.filePath(QStringLiteral("settings.ini")));
  FakeNotificationCenter notifications;
  Settings settings(defaults, notifications);
  SystemClock clock;
  QtScheduler scheduler;
  ProcStatCPUTicks cpuTicks(QStringLiteral("/proc"));
  ProcMemory memory(QStringLiteral("/proc"), static_cast<std::uint32_t>(sysconf(_SC_PAGESIZE)));
  LinuxHardware hardware(QStringLiteral("/proc"), QStringLiteral("/sys"));
  UPowerPowerSource power(QDBusConnection::systemBus(), QStringLiteral("/sys"), clock);
  ThermalZones thermal(QStringLiteral("/sys"));
  DRMGPUSource gpu(QStringLiteral("/sys"), QStringLiteral("/proc"), clock);
  // Not live: the benchmark runs the ticks itself, and the process collector does not run.
  FakeProcessSource processes(clock);
  FakeSystemEvents events;
  const auto makeWorker = [](const std::string&) { return std::make_unique<InlineWorker>(); };
  SystemMonitor monitor(
      false, settings,
      {clock, scheduler, cpuTicks, memory, hardware, power, thermal, gpu, processes, events, notifications, makeWorker},
      SensorWorkers::unavailable());
  for (auto _ : state) monitor.tick();
}
BENCHMARK(wholeTick);

}  // namespace
}  // namespace tw
