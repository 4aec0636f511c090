#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/GPUSource.h"
#include "platform/ProcessSource.h"
#include "processes/GPUAppRecency.h"
#include "sampling/GPUUsage.h"

namespace tw {

// Each process's share of the GPU over one interval, 0..1.
using GPUShares = std::map<std::int32_t, double>;

// One reading of the GPU's clients: their times, and the lineage of each process holding one, which
// tells the app it works for.
struct GPUClients {
  ClientGPUTimes times;
  GPUAppRecency::Lineages lineages;

  friend bool operator==(const GPUClients&, const GPUClients&) = default;
};

// The graphics devices' load and the GPU time of their clients. Holds no state: the monitor keeps
// the previous client times. The monitor reads through copies of it, each off the main thread.
class GPUSampler {
 public:
  explicit GPUSampler(GPUSource& source) : source_(source) {}

  // Every device that gives a utilisation, in the machine's order. Reads sysfs: runs on the monitor's
  // reading threads.
  std::vector<GPUUsage> sample();
  // Reads /proc: runs on the GPU client worker. `search` as GPUSource::clientTimes.
  GPUClients clients(ProcessSource& processes, bool search) const;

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
