#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tw {

// The temperature sensors on the CPU's die, on one or more chips. Each chip is looked at alone, so a
// chip whose driver does not answer holds only its own look. Asked from the monitor's reading threads,
// one chip or sensor on one thread while another may still wait on its driver: it keeps nothing
// between calls.
class DieSensors {
 public:
  virtual ~DieSensors() = default;

  // The chips that may carry die sensors, in the machine's order, without reading any of them; empty
  // when there are none.
  virtual std::vector<std::string> chips() = 0;
  // A listed chip's die sensors by name, in the machine's order; empty when it has none.
  virtual std::vector<std::string> find(const std::string& chip) = 0;
  // A found sensor's temperature in degrees Celsius; absent when it cannot be read.
  virtual std::optional<double> celsius(const std::string& sensor) = 0;
};

}  // namespace tw
