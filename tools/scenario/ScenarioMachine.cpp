/*
 * Turns the readings a script holds over time into the counters and states that a fake platform
 * serves. Rates and shares such as CPU, swap and GPU client use are multiplied by the elapsed
 * uptime and added to running totals; the other readings are published as states. `hold` brings
 * the totals up to date under the old readings before it takes the new ones, while `catchUp` alone
 * advances them with the readings unchanged.
 */
#include "ScenarioMachine.h"

#include <algorithm>
#include <cmath>

namespace tw::scenario {
namespace {

// Finer than the kernel's 100 a second, so that a held share reads back as itself.
constexpr double kTicksPerSecond = 10000;
constexpr int kDefaultCPUs = 8;
constexpr std::uint32_t kDefaultPageSize = 4096;
constexpr std::uint64_t kDefaultMemory = 16ull << 30;

// The kernel's 32-bit counters wrap; so do these.
std::uint32_t counter(double ticks) { return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ticks)); }

// What a machine shows before any step says otherwise: idle, nothing in use, no swap, on mains, no
// presence readings (no display), and neither a GPU, die sensors nor fans that can be read.
Readings initialReadings() {
  // The readings are filled here because later code dereferences them unchecked. Where `emplace()`
  // acts on a nested optional, the outer one is set and the inner one empty: known to have no
  // value, as opposed to not mentioned.
  Readings readings;
  readings.cpu = 0;
  readings.memoryUsed = 0;
  readings.pressure = MemoryPressure::normal;
  readings.compressed = 0;
  readings.swapUsed = 0;
  readings.swapTotal = 0;
  readings.swapIn = 0;
  readings.swapOut = 0;
  readings.thermalState = ThermalState::nominal;
  readings.onBattery = false;
  readings.front.emplace();
  readings.idle.emplace();
  readings.gpu.emplace();
  readings.gpuClients.emplace();
  readings.temperature.emplace();
  readings.fans.emplace();
  return readings;
}

template <class T>
void take(std::optional<T>& held, const std::optional<T>& given) {
  // An absent reading leaves the held one; a given one replaces it even if what it holds is empty.
  if (given) held = given;
}

}  // namespace

ScenarioMachine::ScenarioMachine(FakePlatform& platform, const Machine& machine)
    : platform_(platform),
      cpus_(machine.logicalCPUs.value_or(kDefaultCPUs)),
      pageSize_(machine.pageSize ? static_cast<std::uint32_t>(*machine.pageSize) : kDefaultPageSize),
      physicalMemory_(machine.memoryBytes ? static_cast<std::uint64_t>(*machine.memoryBytes) : kDefaultMemory),
      held_(initialReadings()),
      lastUptime_(platform.clock().uptime()) {
  platform_.fakeHardware().setHardwareInfo(HardwareInfo{machine.chipName, cpus_, {}});
  platform_.fakeMemory().setPageSize(pageSize_);
  platform_.fakeMemory().setPhysicalMemory(physicalMemory_);
  // Changes no reading, but publishes the initial ones, so the platform is filled before the first
  // step.
  hold(Readings{});
}

void ScenarioMachine::catchUp() {
  const double uptime = platform_.clock().uptime();
  // A clock that went back counts as no time and adds nothing.
  const double elapsed = std::max(0.0, uptime - lastUptime_);
  lastUptime_ = uptime;
  // A share of 0.25 held for 2 seconds adds 5000 busy ticks here and 15000 idle ticks below.
  busyTicks_ += *held_.cpu * kTicksPerSecond * elapsed;
  idleTicks_ += (1 - *held_.cpu) * kTicksPerSecond * elapsed;
  // The rate is in bytes a second: 40960 held for 2 seconds with 4096-byte pages adds 20 pages.
  swapInPages_ += *held_.swapIn * elapsed / pageSize_;
  swapOutPages_ += *held_.swapOut * elapsed / pageSize_;
  for (const auto& [pid, share] : *held_.gpuClients) gpuNanoseconds_[pid] += share * 1e9 * elapsed;
  publishCPU();
  publishMemory();
  publishGPUClients();
}

void ScenarioMachine::hold(const Readings& readings) {
  // Must come first: the time since the last call belongs to the old readings and would otherwise
  // be counted at the new ones.
  catchUp();
  take(held_.cpu, readings.cpu);
  take(held_.memoryUsed, readings.memoryUsed);
  take(held_.pressure, readings.pressure);
  take(held_.compressed, readings.compressed);
  take(held_.swapUsed, readings.swapUsed);
  take(held_.swapTotal, readings.swapTotal);
  take(held_.swapIn, readings.swapIn);
  take(held_.swapOut, readings.swapOut);
  take(held_.thermalState, readings.thermalState);
  take(held_.onBattery, readings.onBattery);
  take(held_.front, readings.front);
  take(held_.idle, readings.idle);
  take(held_.gpu, readings.gpu);
  take(held_.gpuClients, readings.gpuClients);
  take(held_.temperature, readings.temperature);
  take(held_.fans, readings.fans);
  // A client no longer listed has closed.
  std::erase_if(gpuNanoseconds_, [this](const auto& client) { return !held_.gpuClients->contains(client.first); });
  for (const auto& [pid, share] : *held_.gpuClients) gpuNanoseconds_.try_emplace(pid, 0.0);
  // `catchUp` published these from the old readings. The CPU needs no second round, since its
  // ticks change only as time passes.
  publishMemory();
  publishGPUClients();
  platform_.fakeGPU().deviceStatistics.clear();
  if (*held_.gpu) platform_.fakeGPU().deviceStatistics.push_back({**held_.gpu * 100, {}, {}, {}});
  platform_.fakeDieSensors().sensors.clear();
  if (*held_.temperature) platform_.fakeDieSensors().sensors.emplace_back("die", *held_.temperature);
  // The fans on one controller.
  if (*held_.fans) {
    platform_.fakeFans().setFans(std::vector<std::vector<std::optional<double>>>{**held_.fans});
  } else {
    platform_.fakeFans().setFans(std::nullopt);
  }
  platform_.fakeThermalState().setThermalState(*held_.thermalState);
  platform_.fakePowerSource().setOnBattery(*held_.onBattery);
  platform_.fakePresence().setReading(PresenceReading{*held_.front, *held_.idle});
}

void ScenarioMachine::publishCPU() {
  // Busy time is all user time, spread evenly over the CPUs.
  const CPUTicks perCPU{counter(busyTicks_), 0, counter(idleTicks_), 0};
  // Rounded down before multiplying, so the machine equals the sum of its CPUs: 10.7 ticks on 8
  // CPUs give 8 times 10, which is 80, not 85.
  const CPUTicks machine{counter(std::floor(busyTicks_) * cpus_), 0, counter(std::floor(idleTicks_) * cpus_), 0};
  platform_.fakeCPUTicks().setReading(
      {machine, std::vector<std::optional<CPUTicks>>(static_cast<std::size_t>(cpus_), perCPU)});
}

void ScenarioMachine::publishGPUClients() {
  ClientGPUTimes times;
  for (const auto& [pid, nanoseconds] : gpuNanoseconds_) times[pid] = static_cast<std::uint64_t>(nanoseconds);
  platform_.fakeGPU().times = std::move(times);
}

// Used memory is app memory and what the compressor occupies; everything else is free.
void ScenarioMachine::publishMemory() {
  const std::uint64_t totalPages = physicalMemory_ / pageSize_;
  // 16 GiB in 4096-byte pages makes 4194304 pages; a share of 0.5 uses 2097152, and 1 GiB
  // compressed takes 262144 of those, leaving 1834944 internal.
  const auto usedPages = static_cast<std::uint64_t>(std::llround(*held_.memoryUsed * static_cast<double>(totalPages)));
  // Capped at the used pages, or the unsigned subtraction for `internalPages` would wrap.
  const std::uint64_t compressorPages = std::min(static_cast<std::uint64_t>(*held_.compressed) / pageSize_, usedPages);
  VirtualMemoryCounts counts;
  counts.freePages = static_cast<std::uint32_t>(totalPages - usedPages);
  counts.internalPages = static_cast<std::uint32_t>(usedPages - compressorPages);
  counts.compressorPages = static_cast<std::uint32_t>(compressorPages);
  MemoryReading reading;
  reading.counts = counts;
  reading.pressure = *held_.pressure;
  const auto used = static_cast<std::uint64_t>(*held_.swapUsed);
  // A script that gives only the used swap still gets a total at least as large.
  reading.swap = SwapUsage{used, std::max(used, static_cast<std::uint64_t>(*held_.swapTotal))};
  reading.swapPages =
      SwapPageCounts{static_cast<std::uint64_t>(swapInPages_), static_cast<std::uint64_t>(swapOutPages_)};
  platform_.fakeMemory().setReading(reading);
}

}  // namespace tw::scenario
