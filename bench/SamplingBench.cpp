// What one sampling tick reads on Linux: each source on its own, then the whole set the monitor
// reads per tick. Run on the real /proc and /sys; thermal zones and power supplies are also read from
// the laptop fixture, as a machine without them costs nothing to read. The GPU client search also
// runs on a made-up /proc of 20,000 descriptors, a busy desktop's count.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/linux/DRMGPUSource.h"
#include "platform/linux/LinuxHardware.h"
#include "platform/linux/PowerSupplies.h"
#include "platform/linux/ProcMemory.h"
#include "platform/linux/ProcStatCPUTicks.h"
#include "platform/linux/SystemClock.h"
#include "platform/linux/ThermalZones.h"
#include "platform/linux/UPowerPowerSource.h"
#include "sampling/CPUSampler.h"
#include "sampling/CoreSampler.h"
#include "sampling/MemorySampler.h"

namespace tw {
namespace {

const QString kProc = QStringLiteral("/proc");
const QString kSys = QStringLiteral("/sys");
const QString kLaptopSys = QStringLiteral(TW_FIXTURES_DIR "/linux/hybrid-laptop/sys");
const QString kGPUSys = QStringLiteral(TW_FIXTURES_DIR "/linux/gpu-workstation/sys");

std::uint32_t pageSize() { return static_cast<std::uint32_t>(sysconf(_SC_PAGESIZE)); }

void cpuTicks(benchmark::State& state) {
  ProcStatCPUTicks ticks(kProc);
  for (auto _ : state) benchmark::DoNotOptimize(ticks.read());
}
BENCHMARK(cpuTicks);

void memoryReading(benchmark::State& state) {
  ProcMemory memory(kProc, pageSize());
  for (auto _ : state) benchmark::DoNotOptimize(memory.read());
}
BENCHMARK(memoryReading);

void thermalState(benchmark::State& state, const QString& sys) {
  ThermalZones zones(sys);
  for (auto _ : state) benchmark::DoNotOptimize(zones.thermalState());
}
BENCHMARK_CAPTURE(thermalState, machine, kSys);
BENCHMARK_CAPTURE(thermalState, laptopFixture, kLaptopSys);

void powerSupplies(benchmark::State& state, const QString& sys) {
  const SystemClock clock;
  PowerSupplies supplies(sys, clock);
  for (auto _ : state) benchmark::DoNotOptimize(supplies.isOnBattery());
}
BENCHMARK_CAPTURE(powerSupplies, machine, kSys);
BENCHMARK_CAPTURE(powerSupplies, laptopFixture, kLaptopSys);

// Every tick reads the graphics devices.
void gpuDevices(benchmark::State& state, const QString& sys) {
  const SystemClock clock;
  DRMGPUSource gpu(sys, kProc, clock);
  for (auto _ : state) benchmark::DoNotOptimize(gpu.devices());
}
BENCHMARK_CAPTURE(gpuDevices, machine, kSys);
BENCHMARK_CAPTURE(gpuDevices, workstationFixture, kGPUSys);

// A /proc of 200 processes with 100 descriptors each, of which four processes hold a GPU client,
// beside a /sys with one card.
class DescriptorTree {
 public:
  static constexpr int kProcesses = 200;
  static constexpr int kDescriptorsEach = 100;

  DescriptorTree() {
    QDir().mkpath(folder_.filePath("sys/class/drm/card0/device"));
    const QByteArray fdinfo =
        "pos:\t0\ndrm-driver:\tamdgpu\ndrm-pdev:\t0000:03:00.0\ndrm-client-id:\t%1\n"
        "drm-engine-gfx:\t3298730181 ns\n";
    for (int pid = 1000; pid < 1000 + kProcesses; ++pid) {
      const QString process = folder_.filePath(QStringLiteral("proc/%1").arg(pid));
      QDir().mkpath(process + QStringLiteral("/fd"));
      QDir().mkpath(process + QStringLiteral("/fdinfo"));
      for (int fd = 0; fd < kDescriptorsEach; ++fd) {
        const bool client = pid % 50 == 0 && fd == 3;
        const QString target = client   ? QStringLiteral("/dev/dri/renderD128")
                               : fd < 3 ? QStringLiteral("/dev/pts/0")
                                        : QStringLiteral("socket:[%1]").arg(pid * 1000 + fd);
        QFile::link(target, process + QStringLiteral("/fd/%1").arg(fd));
        if (!client) continue;
        QFile info(process + QStringLiteral("/fdinfo/%1").arg(fd));
        info.open(QIODevice::WriteOnly);
        info.write(QString::fromLatin1(fdinfo).arg(pid).toLatin1());
      }
    }
  }

  QString proc() const { return folder_.filePath("proc"); }
  QString sys() const { return folder_.filePath("sys"); }

 private:
  QTemporaryDir folder_;
};

// Only while the panel is open, on the GPU client worker: a search looks at every descriptor of
// every process, at most every 15 s; the reads between look only at the processes holding clients.
// The machine's own /proc, with its own /sys (a machine without DRM nodes is not searched) and with
// the workstation's cards.
void gpuClientSearch(benchmark::State& state, const QString& sys) {
  const SystemClock clock;
  DRMGPUSource gpu(sys, kProc, clock);
  for (auto _ : state) benchmark::DoNotOptimize(gpu.clientTimes(true));
}
BENCHMARK_CAPTURE(gpuClientSearch, machine, kSys)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(gpuClientSearch, workstationCards, kGPUSys)->Unit(benchmark::kMillisecond);

void gpuClientSearchOf20000Descriptors(benchmark::State& state) {
  const DescriptorTree tree;
  const SystemClock clock;
  DRMGPUSource gpu(tree.sys(), tree.proc(), clock);
  for (auto _ : state) benchmark::DoNotOptimize(gpu.clientTimes(true));
  state.counters["descriptors"] = DescriptorTree::kProcesses * DescriptorTree::kDescriptorsEach;
}
BENCHMARK(gpuClientSearchOf20000Descriptors)->Unit(benchmark::kMillisecond);

void gpuClientRereadOf20000Descriptors(benchmark::State& state) {
  const DescriptorTree tree;
  const SystemClock clock;
  DRMGPUSource gpu(tree.sys(), tree.proc(), clock);
  gpu.clientTimes(true);
  for (auto _ : state) benchmark::DoNotOptimize(gpu.clientTimes(false));
}
BENCHMARK(gpuClientRereadOf20000Descriptors)->Unit(benchmark::kMicrosecond);

// Read once at start, not per tick.
void hardwareInfo(benchmark::State& state) {
  LinuxHardware hardware(kProc, kSys);
  for (auto _ : state) benchmark::DoNotOptimize(hardware.hardwareInfo());
}
BENCHMARK(hardwareInfo);

// Everything the monitor reads in one tick through these sources, samplers included.
void oneTick(benchmark::State& state) {
  ProcStatCPUTicks ticks(kProc);
  ProcMemory memory(kProc, pageSize());
  ThermalZones zones(kSys);
  const SystemClock clock;
  UPowerPowerSource power(QDBusConnection::systemBus(), kSys, clock);
  CPUSampler cpu;
  CoreSampler cores;
  MemorySampler memorySampler(memory);
  for (auto _ : state) {
    const CPUTicksReading reading = ticks.read();
    benchmark::DoNotOptimize(cpu.sample(reading.machine));
    benchmark::DoNotOptimize(cores.sample(reading.perCPU));
    benchmark::DoNotOptimize(memorySampler.sample());
    benchmark::DoNotOptimize(zones.thermalState());
    benchmark::DoNotOptimize(power.isOnBattery());
  }
}
BENCHMARK(oneTick);

}  // namespace
}  // namespace tw
