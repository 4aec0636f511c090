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

// The machine's fans, on one or more controllers. Each chip is looked at alone, so a chip whose driver
// does not answer holds only its own look. Asked from the monitor's reading threads, one chip or
// controller on one thread while another may still wait on its driver: it keeps nothing between calls.
class FanSensors {
 public:
  virtual ~FanSensors() = default;

  // The chips that may drive fans, in the machine's order, without reading any of them; absent when
  // none can be read, empty when the machine says it has no fans.
  virtual std::optional<std::vector<std::string>> chips() = 0;
  // A listed chip as the controller of its fans; absent when it drives none of the computer's fans.
  virtual std::optional<FanController> find(const std::string& chip) = 0;
  // A found fan's speed in revolutions per minute, unchecked; absent when it cannot be read.
  virtual std::optional<double> rpm(const std::string& fan) = 0;
};

}  // namespace tw
