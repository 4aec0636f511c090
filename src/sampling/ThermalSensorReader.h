#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Date.h"
#include "platform/DieSensors.h"
#include "sampling/ThermalDiscoveryThrottle.h"
#include "sampling/ThermalReading.h"

namespace tw {

// Reports the hottest valid die sensor. It keeps the sensors it found from one read to the next and
// looks for them again, within the throttle, when it has none. Used on one thread only.
class ThermalSensorReader {
 public:
  static constexpr double kMinimumCelsius = 5;
  static constexpr double kMaximumCelsius = 130;

  // The hottest of the values that exist, are finite and lie within 5 to 130 °C, with their number.
  struct Hottest {
    double celsius = 0;
    int validSensors = 0;

    friend bool operator==(const Hottest&, const Hottest&) = default;
  };
  static std::optional<Hottest> hottest(const std::vector<std::optional<double>>& values);

  ThermalSensorReader(DieSensors& sensors, std::function<double()> uptime);

  void discover();
  std::optional<ThermalReading> read(Date now);
  // Drops the sensors and the throttle, so that the next read looks for sensors at once.
  void forgetSensors();

  const std::vector<std::string>& sensors() const { return found_; }
  const ThermalDiscoveryThrottle& throttle() const { return throttle_; }

 private:
  DieSensors& sensors_;
  std::function<double()> uptime_;
  std::vector<std::string> found_;
  ThermalDiscoveryThrottle throttle_;
};

}  // namespace tw
