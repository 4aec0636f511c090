#pragma once

namespace tw {

// A program's memory and CPU use over some time, with how much of that time the figures cover.
struct AppUsageTotals {
  double observedSeconds = 0;           // length of the counted sample pairs, in uptime
  double memoryByteSeconds = 0;         // integral of the summed footprint over time
  double memorySeconds = 0;             // seconds with a memory figure
  double memoryPartialSeconds = 0;      // of those, seconds the figure covered only some processes
  double memoryUnavailableSeconds = 0;  // observed seconds without any memory figure
  double memoryPeak = 0;                // largest summed footprint at one sample, bytes
  double cpuSeconds = 0;                // CPU time used
  double cpuObservedSeconds = 0;        // seconds with a CPU figure
  double cpuPartialSeconds = 0;         // of those, seconds the figure covered only some processes
  double cpuUnavailableSeconds = 0;     // observed seconds without any CPU figure

  friend bool operator==(const AppUsageTotals&, const AppUsageTotals&) = default;

  // Sums add; the peak keeps the larger.
  void add(const AppUsageTotals& other);
};

}  // namespace tw
