#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/GPUSource.h"
#include "sampling/GPUUsage.h"

namespace tw {

// Each process's share of the GPU over one interval, 0..1.
using GPUShares = std::map<std::int32_t, double>;

// The graphics devices' load and the GPU time of their clients. Holds no state: the monitor keeps
// the previous client times. Main thread only.
class GPUSampler {
 public:
  explicit GPUSampler(GPUSource& source) : source_(source) {}

  // Every device that gives a utilisation, in the machine's order.
  std::vector<GPUUsage> sample();
  ClientGPUTimes clientGPUTimes() { return source_.clientTimes(); }

  // Percentages become fractions clamped to 0..1; absent without a utilisation.
  static std::optional<GPUUsage> usage(const GPUStatistics& statistics);
  // The largest utilisation, the earlier device on a tie.
  static std::optional<GPUUsage> busiest(const std::vector<GPUUsage>& devices);
  // Shares over `elapsed` seconds, only for processes present in both readings whose time grew.
  static GPUShares shares(const ClientGPUTimes& previous, const ClientGPUTimes& current, double elapsed);

 private:
  GPUSource& source_;
};

}  // namespace tw
