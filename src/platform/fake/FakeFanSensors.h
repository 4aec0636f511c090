#pragma once

#include <optional>
#include <vector>

#include "platform/FanSensors.h"

namespace tw {

// Fans the test sets: whether they open, how many each controller has and each one's speed.
class FakeFanSensors final : public FanSensors {
 public:
  bool open() override {
    ++opens;
    isOpen = opensWell;
    return opensWell;
  }
  void close() override { isOpen = false; }
  std::optional<std::vector<int>> fanCounts() override { return isOpen ? counts : std::nullopt; }
  std::optional<double> rpm(int index) override {
    if (!isOpen || index < 0 || static_cast<std::size_t>(index) >= speeds.size()) return std::nullopt;
    return speeds[static_cast<std::size_t>(index)];
  }

  bool opensWell = false;
  std::optional<std::vector<int>> counts;
  std::vector<std::optional<double>> speeds;
  bool isOpen = false;
  int opens = 0;
};

}  // namespace tw
