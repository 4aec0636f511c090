#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/DieSensors.h"
#include "platform/fake/ReadGate.h"

namespace tw {

// Die sensors the test lists with their temperatures; an absent temperature cannot be read. A read of
// a sensor named in `gated` waits while `gate` is closed, as one whose driver does not answer. Every
// search counts, and every read of each sensor.
class FakeDieSensors final : public DieSensors {
 public:
  std::vector<std::string> find() override {
    ++finds;
    std::vector<std::string> names;
    for (const auto& sensor : sensors) names.push_back(sensor.first);
    return names;
  }

  std::optional<double> celsius(const std::string& sensor) override {
    ++reads[sensor];
    if (gated.contains(sensor)) gate.pass();
    for (const auto& [name, value] : sensors)
      if (name == sensor) return value;
    return std::nullopt;
  }

  std::vector<std::pair<std::string, std::optional<double>>> sensors;
  std::set<std::string> gated;
  ReadGate gate;
  int finds = 0;
  std::map<std::string, int> reads;
};

}  // namespace tw
