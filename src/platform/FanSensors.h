#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tw {

// One controller that drives fans (a chip), and its fans by name, in its order.
struct FanController {
  std::string name;
  std::vector<std::string> fans;

  friend bool operator==(const FanController&, const FanController&) = default;
};

// The machine's fans, on one or more controllers. Asked from the monitor's reading threads, one
// controller's fans on one thread while another's may still wait on its driver: it keeps nothing
// between calls.
class FanSensors {
 public:
  virtual ~FanSensors() = default;

  // Looks for the fans afresh: the controllers in the machine's order; absent when none can be read.
  virtual std::optional<std::vector<FanController>> find() = 0;
  // A found fan's speed in revolutions per minute, unchecked; absent when it cannot be read.
  virtual std::optional<double> rpm(const std::string& fan) = 0;
};

}  // namespace tw
