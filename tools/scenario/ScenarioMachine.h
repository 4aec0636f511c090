#pragma once

#include "ScenarioScript.h"
#include "platform/fake/FakePlatform.h"

namespace tw::scenario {

// The machine a script describes, played on the fake sources: the held readings become the kernel's
// figures, and the cumulative counters (CPU ticks, swap traffic) grow with uptime at the held rates,
// brought up to date whenever the program is about to run.
class ScenarioMachine {
 public:
  ScenarioMachine(FakePlatform& platform, const Machine& machine);

  // From now on: the step's readings, the others as they were.
  void hold(const Readings& readings);
  // Grows the counters up to the current uptime at the rates held since the last call.
  void catchUp();

 private:
  void publishMemory();
  void publishCPU();
  void publishGPUClients();

  FakePlatform& platform_;
  int cpus_;
  std::uint32_t pageSize_;
  std::uint64_t physicalMemory_;
  Readings held_;
  double lastUptime_;
  // Per CPU, in scheduler ticks; swap traffic in pages.
  double busyTicks_ = 0;
  double idleTicks_ = 0;
  double swapInPages_ = 0;
  double swapOutPages_ = 0;
  // Each held GPU client's time so far, in nanoseconds.
  std::map<std::int32_t, double> gpuNanoseconds_;
};

}  // namespace tw::scenario
