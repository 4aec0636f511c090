#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tw {

// The temperature sensors on the CPU's die. Asked from the monitor's reading threads, one sensor on
// one thread while another may still wait on its driver: it keeps nothing between calls.
class DieSensors {
 public:
  virtual ~DieSensors() = default;

  // Looks for the die sensors afresh; their names in the machine's order, empty when there are none.
  virtual std::vector<std::string> find() = 0;
  // A found sensor's temperature in degrees Celsius; absent when it cannot be read.
  virtual std::optional<double> celsius(const std::string& sensor) = 0;
};

}  // namespace tw
