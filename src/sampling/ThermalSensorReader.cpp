#include "sampling/ThermalSensorReader.h"

#include <algorithm>
#include <cmath>

namespace tw {

std::optional<ThermalSensorReader::Hottest> ThermalSensorReader::hottest(
    const std::vector<std::optional<double>>& values) {
  std::optional<Hottest> result;
  for (const std::optional<double>& value : values) {
    if (!value || !std::isfinite(*value) || *value < kMinimumCelsius || *value > kMaximumCelsius) continue;
    if (!result) result = Hottest{*value, 0};
    result->celsius = std::max(result->celsius, *value);
    ++result->validSensors;
  }
  return result;
}

ThermalSensorReader::ThermalSensorReader(DieSensors& sensors, std::function<double()> uptime)
    : sensors_(sensors), uptime_(std::move(uptime)) {}

void ThermalSensorReader::discover() {
  const double uptime = uptime_();
  if (!throttle_.allows(uptime)) return;
  throttle_.lastDiscovery = uptime;
  found_ = sensors_.find();
}

std::optional<ThermalReading> ThermalSensorReader::read(Date now) {
  if (found_.empty()) discover();
  std::vector<std::optional<double>> values;
  values.reserve(found_.size());
  for (const std::string& sensor : found_) values.push_back(sensors_.celsius(sensor));
  const std::optional<Hottest> result = hottest(values);
  if (!result) {
    // The sensors may have gone (a driver reloaded): look for them again, within the throttle.
    found_.clear();
    return std::nullopt;
  }
  return ThermalReading{result->celsius, now, result->validSensors, static_cast<int>(values.size())};
}

void ThermalSensorReader::forgetSensors() {
  found_.clear();
  throttle_.lastDiscovery.reset();
}

}  // namespace tw
