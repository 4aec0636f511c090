#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/DieSensors.h"

namespace tw {

// Die sensors the test lists with their temperatures; an absent temperature cannot be read.
class FakeDieSensors final : public DieSensors {
 public:
  std::vector<std::string> find() override {
    ++finds;
    std::vector<std::string> names;
    for (const auto& sensor : sensors) names.push_back(sensor.first);
    return names;
  }

  std::optional<double> celsius(const std::string& sensor) override {
    for (const auto& [name, value] : sensors)
      if (name == sensor) return value;
    return std::nullopt;
  }

  std::vector<std::pair<std::string, std::optional<double>>> sensors;
  int finds = 0;
};

}  // namespace tw
