#pragma once

#include <optional>
#include <vector>

namespace tw {

// The machine's fans, on one or more controllers that drive them. Only the fan sensor worker uses
// it, from its own thread.
class FanSensors {
 public:
  virtual ~FanSensors() = default;

  // Looks for the fans; false when none can be read.
  virtual bool open() = 0;
  virtual void close() = 0;
  // How many fans each controller had at the last successful open, in controller order; absent
  // while closed.
  virtual std::optional<std::vector<int>> fanCounts() = 0;
  // The speed of fan `index` (from 0, counting every controller's fans in order) in revolutions
  // per minute, unchecked; absent when unreadable.
  virtual std::optional<double> rpm(int index) = 0;
};

}  // namespace tw
