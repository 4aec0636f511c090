#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/DieSensors.h"
#include "platform/ReadingRounds.h"
#include "sampling/ChipSearch.h"
#include "sampling/ThermalDiscoveryThrottle.h"
#include "sampling/ThermalReading.h"

namespace tw {

// Reports the hottest valid die sensor. It keeps the sensors it found and looks for them again,
// within the throttle, when it has none. The search looks at each chip alone (ChipSearch): a chip that
// does not answer drops out, and its sensors join the others once it answers. Each sensor is a source
// of its own, read off the main thread in the monitor's rounds: one that does not answer drops out,
// counted among the die sensors but not the valid ones, and holds no other; it is not asked again
// before it has answered, also across a new search. Main thread only.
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

  // `freshFor`: how long an answer counts, in seconds from when it was asked for.
  ThermalSensorReader(DieSensors& sensors, std::function<double()> uptime, double freshFor);

  // What a request reads: the sensors found, or a search for them when there are none and the
  // throttle allows. `rediscover` first drops the sensors and the throttle, so the search runs now.
  ReadingRounds::Sources request(bool rediscover);
  // Once answers arrived: the chips a search listed, to be looked at, and the sensors a chip's look
  // found, to be read at once.
  ReadingRounds::Sources found();
  // The hottest of the sensors' answers fresh at `now` (continuous seconds), dated by the newest;
  // absent when none is valid. Once every sensor has had its say without a valid value, they are
  // dropped, to be looked for again within the throttle: they may have gone (a driver reloaded).
  std::optional<ThermalReading> reading(double now);

  const std::vector<std::string>& sensors() const { return found_; }
  const ThermalDiscoveryThrottle& throttle() const { return throttle_; }

 private:
  using Temperature = Reading<std::optional<double>>;

  // Drops the sensors found, and what the search had found: they are looked for again.
  void drop();

  DieSensors& dieSensors_;
  std::function<double()> uptime_;
  double freshFor_;
  ThermalDiscoveryThrottle throttle_;
  ChipSearch<std::vector<std::string>> search_;
  std::vector<std::string> found_;
  // Every sensor read, by name, kept while found or in flight.
  std::map<std::string, std::shared_ptr<Temperature>> readings_;
};

}  // namespace tw
