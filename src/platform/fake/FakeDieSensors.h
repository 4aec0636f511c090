#pragma once

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/DieSensors.h"
#include "platform/fake/ReadGate.h"

namespace tw {

// Die sensors the test lists with their temperatures; an absent temperature cannot be read. A sensor
// is on the chip its name names before a '/' ("socket1/package"), else on the chip "cpu". A read of a
// sensor, or a look at a chip, named in `gated` waits while `gate` is closed, as one whose driver does
// not answer. Every search counts, every look at each chip, and every read of each sensor.
class FakeDieSensors final : public DieSensors {
 public:
  std::vector<std::string> chips() override {
    ++finds;
    std::vector<std::string> names;
    for (const auto& sensor : sensors) {
      const std::string chip = chipOf(sensor.first);
      if (std::find(names.begin(), names.end(), chip) == names.end()) names.push_back(chip);
    }
    return names;
  }

  std::vector<std::string> find(const std::string& chip) override {
    ++looks[chip];
    if (gated.contains(chip)) gate.pass();
    std::vector<std::string> names;
    for (const auto& sensor : sensors)
      if (chipOf(sensor.first) == chip) names.push_back(sensor.first);
    return names;
  }

  std::optional<double> celsius(const std::string& sensor) override {
    ++reads[sensor];
    if (gated.contains(sensor)) gate.pass();
    for (const auto& [name, value] : sensors)
      if (name == sensor) return value;
    return std::nullopt;
  }

  static std::string chipOf(const std::string& sensor) {
    const std::size_t slash = sensor.find('/');
    return slash == std::string::npos ? "cpu" : sensor.substr(0, slash);
  }

  std::vector<std::pair<std::string, std::optional<double>>> sensors;
  std::set<std::string> gated;
  ReadGate gate;
  int finds = 0;
  std::map<std::string, int> looks;
  std::map<std::string, int> reads;
};

}  // namespace tw
