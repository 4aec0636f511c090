#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/FanSensors.h"
#include "platform/fake/ReadGate.h"

namespace tw {

// Fans the test sets: the controllers found (absent: none can be read), each a chip of its name, and
// each fan's speed (a fan without one cannot be read). A read of a fan, or a look at a chip, named in
// `gated` waits while `gate` is closed, as one whose driver does not answer. Every search counts, every
// look at each chip, and every read of each fan.
class FakeFanSensors final : public FanSensors {
 public:
  std::optional<std::vector<std::string>> chips() override {
    ++finds;
    if (!controllers) return std::nullopt;
    std::vector<std::string> names;
    for (const FanController& controller : *controllers) names.push_back(controller.name);
    return names;
  }

  std::optional<FanController> find(const std::string& chip) override {
    ++looks[chip];
    if (gated.contains(chip)) gate.pass();
    for (const FanController& controller : controllers.value_or(std::vector<FanController>{}))
      if (controller.name == chip) return controller;
    return std::nullopt;
  }

  std::optional<double> rpm(const std::string& fan) override {
    ++reads[fan];
    if (gated.contains(fan)) gate.pass();
    const auto found = speeds.find(fan);
    return found == speeds.end() ? std::nullopt : found->second;
  }

  // Controllers "chip0", "chip1"… with the given speeds, their fans named "chipN/fanK" from 1; absent
  // when the fans cannot be read.
  void setFans(const std::optional<std::vector<std::vector<std::optional<double>>>>& perController) {
    controllers.reset();
    speeds.clear();
    if (!perController) return;
    controllers.emplace();
    for (std::size_t chip = 0; chip < perController->size(); ++chip) {
      FanController controller{"chip" + std::to_string(chip), {}};
      for (std::size_t fan = 0; fan < (*perController)[chip].size(); ++fan) {
        controller.fans.push_back(fanName(chip, fan));
        speeds[controller.fans.back()] = (*perController)[chip][fan];
      }
      controllers->push_back(std::move(controller));
    }
  }
  static std::string fanName(std::size_t chip, std::size_t fan) {
    return "chip" + std::to_string(chip) + "/fan" + std::to_string(fan + 1);
  }

  std::optional<std::vector<FanController>> controllers;
  std::map<std::string, std::optional<double>> speeds;
  std::set<std::string> gated;
  ReadGate gate;
  int finds = 0;
  std::map<std::string, int> looks;
  std::map<std::string, int> reads;
};

}  // namespace tw
