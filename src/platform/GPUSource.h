#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace tw {

// What one graphics device says about its own load. A figure the device does not give is absent.
struct GPUStatistics {
  std::optional<double> utilizationPercent;  // the whole device, as the driver reports it
  std::optional<double> rendererPercent;
  std::optional<double> tilerPercent;
  std::optional<std::uint64_t> inUseMemory;  // bytes

  friend bool operator==(const GPUStatistics&, const GPUStatistics&) = default;
};

// GPU time each process's clients of the graphics driver have used since they began, in
// nanoseconds; a client that several processes or descriptors share is counted once.
using ClientGPUTimes = std::map<std::int32_t, std::uint64_t>;

// The machine's graphics devices. `devices` is read on the monitor's reading threads, `clientTimes` on
// the GPU client worker, each one call at a time.
class GPUSource {
 public:
  virtual ~GPUSource() = default;

  // Every graphics device, in the machine's order; empty when there is none.
  virtual std::vector<GPUStatistics> devices() = 0;
  // The clients of the processes that held one at the last search; with `search`, of every
  // process (slow: finding clients means looking at every open file). Empty when no client can
  // be read.
  virtual ClientGPUTimes clientTimes(bool search) = 0;
};

}  // namespace tw
