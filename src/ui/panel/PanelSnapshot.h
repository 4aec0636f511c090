#pragma once

#include <optional>
#include <vector>

#include "monitor/SystemMonitor.h"
#include "platform/Date.h"
#include "platform/ThermalStateSource.h"
#include "processes/AppGPUUsage.h"
#include "processes/MemoryUsageSnapshot.h"
#include "sampling/AlertLevel.h"
#include "sampling/CPUUsage.h"
#include "sampling/GPUUsage.h"
#include "sampling/MemoryStats.h"
#include "sampling/RingBuffer.h"
#include "sampling/SwapActivity.h"

namespace tw {

// One consistent copy of every live reading the panel's sections show, taken at one moment, so all
// of them show the same one. The panel takes a new one on every redraw while it is visible and keeps
// a frozen one while it is hidden.
struct PanelSnapshot {
  std::optional<CPUUsage> cpu;
  RingBuffer<double> cpuHistory{SystemMonitor::kHistoryCapacity};
  std::vector<std::optional<double>> coreLoads;
  std::optional<double> busyCores;
  AlertLevel cpuAlert = AlertLevel::none;
  double cpuSustainedFor = 0;
  std::optional<double> cpuSustainedCores;
  bool onBattery = false;
  std::optional<GPUUsage> gpu;
  RingBuffer<double> gpuHistory{SystemMonitor::kHistoryCapacity};
  std::vector<AppGPUUsage> gpuApps;
  AlertLevel gpuAlert = AlertLevel::none;
  std::optional<MemoryStats> memory;
  RingBuffer<double> memoryHistory{SystemMonitor::kHistoryCapacity};
  std::optional<SwapActivity::Reading> swapActivity;
  std::optional<MemoryUsageSnapshot> memoryApps;
  std::optional<double> uptime;
  std::optional<ThermalState> thermalState;
  // The die sensors were read, however long ago: the last read did not fail.
  bool hasTemperature = false;
  // The hottest die sensor while its reading is 0 to 7.5 s old.
  std::optional<double> thermalCelsius;
  // Per fan, in the machine's fan order: the speeds of a reading 0 to 7.5 s old, all absent for an
  // older one; absent when the fans are unavailable, there are none, or nothing was read yet.
  std::optional<std::vector<std::optional<double>>> fanRPM;

  // The monitor's readings and its collector's process list; the sensor readings are judged against
  // `now`, the time of the clock the monitor runs on.
  static PanelSnapshot take(const SystemMonitor& monitor, Date now);

  // Most desktops have die sensors or fans but no thermal zones, so any one of the three shows the row.
  bool showsThermalRow() const { return thermalState || hasTemperature || fanRPM; }
};

}  // namespace tw
