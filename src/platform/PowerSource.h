#pragma once

#include <optional>

namespace tw {

// Asked off the main thread, one call at a time: a battery's figures come from its firmware.
class PowerSource {
 public:
  virtual ~PowerSource() = default;
  // Whether the machine runs on its battery; absent when the power source cannot be determined.
  virtual std::optional<bool> isOnBattery() = 0;
};

}  // namespace tw
