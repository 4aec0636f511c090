#pragma once

#include <cstdint>
#include <optional>

namespace tw {

// One reading of a graphics device.
struct GPUUsage {
  double utilization = 0;  // 0..1
  std::optional<double> renderer;
  std::optional<double> tiler;
  std::optional<std::uint64_t> inUseMemory;  // bytes of system memory the device uses

  friend bool operator==(const GPUUsage&, const GPUUsage&) = default;
};

}  // namespace tw
