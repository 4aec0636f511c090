/*
 * Copies the monitor's current readings one by one into a value that the panel can draw from or
 * keep while the monitor moves on.
 */
#include "ui/panel/PanelSnapshot.h"

#include "processes/AppUsageCollector.h"

namespace tw {

PanelSnapshot PanelSnapshot::take(const SystemMonitor& monitor, Date now) {
  PanelSnapshot s;
  s.cpu = monitor.cpu();
  s.cpuHistory = monitor.cpuHistory();
  s.coreLoads = monitor.coreLoads();
  s.busyCores = monitor.busyCores();
  s.cpuAlert = monitor.cpuAlert();
  s.cpuSustainedFor = monitor.cpuSustainedFor();
  s.cpuSustainedCores = monitor.cpuSustainedCores();
  s.onBattery = monitor.onBattery();
  s.gpu = monitor.gpu();
  s.gpuHistory = monitor.gpuHistory();
  s.gpuApps = monitor.gpuApps();
  s.gpuAlert = monitor.gpuAlert();
  s.memory = monitor.memory();
  s.memoryHistory = monitor.memoryHistory();
  s.swapActivity = monitor.swapActivity();
  s.memoryApps = monitor.appCollector().snapshot();
  s.uptime = monitor.uptime();
  s.thermalState = monitor.thermalState();
  // Set from any reading, even an old one, so the thermal row can stay shown while the temperature
  // below is absent.
  s.hasTemperature = monitor.thermalReading().has_value();
  s.thermalCelsius = monitor.freshTemperature();
  // Without a fan status the field stays absent, which showsThermalRow() counts as no fans.
  if (const std::optional<FanStatus>& fans = monitor.fanStatus()) s.fanRPM = fans->freshRPM(now);
  return s;
}

}  // namespace tw
