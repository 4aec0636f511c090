#pragma once

#include <optional>

namespace tw {

// The machine's fans. Only the fan sensor worker uses it, from its own thread.
class FanSensors {
 public:
  virtual ~FanSensors() = default;

  // Looks for the fans; false when none can be read.
  virtual bool open() = 0;
  virtual void close() = 0;
  // How many fans the last successful open found; absent while closed.
  virtual std::optional<int> fanCount() = 0;
  // The speed of fan `index` (from 0) in revolutions per minute, unchecked; absent when unreadable.
  virtual std::optional<double> rpm(int index) = 0;
};

}  // namespace tw
