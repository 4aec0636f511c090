// What one sampling tick reads on Linux: each source on its own, then the whole set the monitor
// reads per tick. Run on the real /proc and /sys; thermal zones and power supplies are also read from
// the laptop fixture, as a machine without them costs nothing to read.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>

#include "platform/linux/DRMGPUSource.h"
#include "platform/linux/LinuxHardware.h"
#include "platform/linux/PowerSupplies.h"
#include "platform/linux/ProcMemory.h"
#include "platform/linux/ProcStatCPUTicks.h"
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
  PowerSupplies supplies(sys);
  for (auto _ : state) benchmark::DoNotOptimize(supplies.isOnBattery());
}
BENCHMARK_CAPTURE(powerSupplies, machine, kSys);
BENCHMARK_CAPTURE(powerSupplies, laptopFixture, kLaptopSys);

// Every tick reads the graphics devices.
void gpuDevices(benchmark::State& state, const QString& sys) {
  DRMGPUSource gpu(sys, kProc);
  for (auto _ : state) benchmark::DoNotOptimize(gpu.devices());
}
BENCHMARK_CAPTURE(gpuDevices, machine, kSys);
BENCHMARK_CAPTURE(gpuDevices, workstationFixture, kGPUSys);

// Only while the panel is open: every descriptor of every process is looked at.
void gpuClientTimes(benchmark::State& state) {
  DRMGPUSource gpu(kSys, kProc);
  for (auto _ : state) benchmark::DoNotOptimize(gpu.clientTimes());
}
BENCHMARK(gpuClientTimes)->Unit(benchmark::kMillisecond);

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
  UPowerPowerSource power(QDBusConnection::systemBus(), kSys);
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
