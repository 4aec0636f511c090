/*
 * Finds die sensors and reduces their answers to one temperature. request hands out the sources to
 * read, either the known sensors or a new search; found turns finished search steps into further
 * sources; reading then judges whatever answers are fresh. The methods share found_, the current
 * sensor names, and readings_, which holds an entry for every name in found_, so the lookups with
 * at succeed.
 */
#include "sampling/ThermalSensorReader.h"

#include <algorithm>
#include <cmath>

namespace tw {

std::optional<ThermalSensorReader::Hottest> ThermalSensorReader::hottest(
    const std::vector<std::optional<double>>& values) {
  std::optional<Hottest> result;
  for (const std::optional<double>& value : values) {
    if (!value || !std::isfinite(*value) || *value < kMinimumCelsius || *value > kMaximumCelsius) continue;
    // Starts from the first valid value, so without one the result stays absent.
    if (!result) result = Hottest{*value, 0};
    result->celsius = std::max(result->celsius, *value);
    ++result->validSensors;
  }
  return result;
}

ThermalSensorReader::ThermalSensorReader(DieSensors& sensors, std::function<double()> uptime, double freshFor)
    : dieSensors_(sensors),
      uptime_(std::move(uptime)),
      freshFor_(freshFor),
      search_([&sensors] { return std::optional(sensors.chips()); },
              [&sensors](const std::string& chip) { return sensors.find(chip); }) {}

ReadingRounds::Sources ThermalSensorReader::request(bool rediscover) {
  if (rediscover) {
    drop();
    throttle_.lastDiscovery.reset();
  }
  if (!found_.empty()) {
    ReadingRounds::Sources reads;
    for (const std::string& name : found_) reads.push_back(readings_.at(name));
    return reads;
  }
  const double uptime = uptime_();
  if (!throttle_.allows(uptime)) return {};
  // Stamped when the search starts, not when it succeeds: one that finds nothing at uptime 100
  // still holds off the next until 160, unless rediscovery is asked for.
  throttle_.lastDiscovery = uptime;
  return {search_.start()};
}

ReadingRounds::Sources ThermalSensorReader::found() {
  ChipSearch<std::vector<std::string>>::Taken taken = search_.take();
  if (!taken.changed) return std::move(taken.looks);
  std::vector<std::string> found;
  for (const std::vector<std::string>& sensors : search_.found())
    found.insert(found.end(), sensors.begin(), sensors.end());
  // A sensor no longer found is forgotten, unless its read is still out: it is never asked twice.
  std::erase_if(readings_, [&found](const auto& entry) {
    return !entry.second->inFlight() && std::find(found.begin(), found.end(), entry.first) == found.end();
  });
  // Those found already were read with the request.
  ReadingRounds::Sources reads = std::move(taken.looks);
  for (const std::string& name : found) {
    // An entry kept from before a drop is reused, with any read still in flight, instead of making
    // a second source for the sensor.
    std::shared_ptr<Temperature>& reading = readings_[name];
    if (!reading) {
      reading = std::make_shared<Temperature>([&sensors = dieSensors_, name] { return sensors.celsius(name); });
    }
    if (std::find(found_.begin(), found_.end(), name) == found_.end()) reads.push_back(reading);
  }
  found_ = std::move(found);
  return reads;
}

std::optional<ThermalReading> ThermalSensorReader::reading(double now) {
  std::vector<std::optional<double>> values;
  std::optional<Date> newest;
  bool settled = true;
  for (const std::string& name : found_) {
    const Temperature& sensor = *readings_.at(name);
    // The outer optional is empty without a fresh answer, the inner one when the sensor answered
    // without a value; both become an absent value that counts only in dieSensors.
    const std::optional<std::optional<double>> value = sensor.fresh(now, freshFor_);
    values.push_back(value.value_or(std::nullopt));
    if (value) newest = std::max(newest.value_or(sensor.answered()->date), sensor.answered()->date);
    settled = settled && sensor.isSettled(now, freshFor_);
  }
  const std::optional<Hottest> result = hottest(values);
  if (!result) {
    // While a sensor is unsettled the list is kept, since its answer may yet be valid.
    if (settled) drop();
    return std::nullopt;
  }
  return ThermalReading{result->celsius, *newest, result->validSensors, static_cast<int>(values.size())};
}

void ThermalSensorReader::drop() {
  found_.clear();
  search_.forget();
}

}  // namespace tw
