// Passes of the system monitor on the Linux backend, as the program runs them at its 2 s interval:
// every read of /proc and /sys, the hand-back of the answers to the main thread, the samplers, the
// histories, the swap window and the label. The die sensors and fans are a workstation's (two die
// sensors, two fan chips; the machine running the benchmark may have none), read every third pass, as
// every 5 s at 2 s. Between passes the program's threads sleep: the benchmark's argument is how long,
// in milliseconds, long enough for each pass to wake them as the program's ticks do.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <ctime>

#include "monitor/SystemMonitor.h"
#include "platform/SerialWorker.h"
#include "platform/UserDefaults.h"
#include "platform/fake/FakeNotificationCenter.h"
#include "platform/fake/FakeProcessSource.h"
#include "platform/fake/FakeSystemEvents.h"
#include "platform/fake/InlineWorker.h"
#include "platform/fake/ManualClock.h"
#include "platform/fake/ManualScheduler.h"
#include "platform/linux/DRMGPUSource.h"
#include "platform/linux/HwmonSensors.h"
#include "platform/linux/LinuxHardware.h"
#include "platform/linux/ProcMemory.h"
#include "platform/linux/ProcStatCPUTicks.h"
#include "platform/linux/SystemClock.h"
#include "platform/linux/ThermalZones.h"
#include "platform/linux/UPowerPowerSource.h"
#include "settings/Settings.h"

namespace tw {
namespace {

double processCPUSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The monitor over the real sources, its passes run by the benchmark on a clock that moves 2 s a pass.
// The sources that keep their own schedules (the power supplies' and cards' listings) use the real
// clock, read from the reading threads.
class Machine {
 public:
  explicit Machine(ReadingRounds::MakeWorker makeWorker)
      : monitor_(false, settings_,
                 {clock_, scheduler_, cpuTicks_, memory_, hardware_, power_, thermal_, gpu_, dieSensors_, fans_,
                  processes_, events_, notifications_, std::move(makeWorker)}) {
    QObject::connect(&monitor_, &SystemMonitor::uptimeChanged, &monitor_, [this] { finished_ = true; });
  }

  // One pass, to its end on the main thread, then `idleMs` of the event loop waiting.
  void pass(int idleMs) {
    clock_.advance(2);
    finished_ = false;
    monitor_.tick();
    while (!finished_) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QEventLoop idle;
    QTimer::singleShot(idleMs, &idle, &QEventLoop::quit);
    idle.exec();
  }

 private:
  QTemporaryDir folder_;
  UserDefaults defaults_{folder_.filePath(QStringLiteral("settings.ini"))};
  FakeNotificationCenter notifications_;
  Settings settings_{defaults_, notifications_};
  SystemClock systemClock_;
  ManualClock clock_{systemClock_.now(), systemClock_.uptime()};
  ManualScheduler scheduler_{clock_};
  ProcStatCPUTicks cpuTicks_{QStringLiteral("/proc")};
  ProcMemory memory_{QStringLiteral("/proc"), static_cast<std::uint32_t>(sysconf(_SC_PAGESIZE))};
  LinuxHardware hardware_{QStringLiteral("/proc"), QStringLiteral("/sys")};
  UPowerPowerSource power_{QDBusConnection::systemBus(), QStringLiteral("/sys"), systemClock_};
  ThermalZones thermal_{QStringLiteral("/sys")};
  DRMGPUSource gpu_{QStringLiteral("/sys"), QStringLiteral("/proc"), systemClock_};
  HwmonDieSensors dieSensors_{QStringLiteral(TW_FIXTURES_DIR "/linux/gpu-workstation/sys")};
  HwmonFans fans_{QStringLiteral(TW_FIXTURES_DIR "/linux/gpu-workstation/sys")};
  // The process collector does not run: its passes are measured on their own.
  FakeProcessSource processes_{clock_};
  FakeSystemEvents events_;
  SystemMonitor monitor_;
  bool finished_ = false;
};

// What a pass costs the machine wherever it runs: the CPU time of the whole process, every thread's.
// "core_at_2s" is the share of one core the passes take at the 2 s interval.
void runPasses(benchmark::State& state, ReadingRounds::MakeWorker makeWorker) {
  Machine machine(std::move(makeWorker));
  const int idleMs = int(state.range(0));
  machine.pass(idleMs);  // the first pass finds the sensors
  const double before = processCPUSeconds();
  for (auto _ : state) machine.pass(idleMs);
  const double perPass = (processCPUSeconds() - before) / double(state.iterations());
  state.counters["core_at_2s"] = benchmark::Counter(perPass / 2 * 100, benchmark::Counter::kDefaults);
}

// The program's way: the reads on threads of their own, the answers handed back.
void passOnReadingThreads(benchmark::State& state) {
  runPasses(state, [](const std::string& name) { return std::make_unique<SerialWorker>(name); });
}
BENCHMARK(passOnReadingThreads)->Arg(0)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(passOnReadingThreads)->Arg(50)->Iterations(300)->MeasureProcessCPUTime()->UseRealTime();

// The same work with every read on the main thread: the floor the threads add to.
void passOnTheMainThread(benchmark::State& state) {
  runPasses(state, [](const std::string&) { return std::make_unique<InlineWorker>(); });
}
BENCHMARK(passOnTheMainThread)->Arg(0)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(passOnTheMainThread)->Arg(50)->Iterations(300)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
}  // namespace tw
