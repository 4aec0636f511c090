#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/Date.h"
#include "platform/FanSensors.h"
#include "sampling/FanStatus.h"
#include "sampling/ThermalDiscoveryThrottle.h"

namespace tw {

// Reads the fan speeds. It keeps the fans open while they can be read, closes them when the count
// cannot be learned or no fan gives a speed, and opens them again at most once per 60 seconds of
// uptime. A controller claiming more than eight fans is not believed and its fans are left out.
// A fan count once learned is kept, also while closed. Used on one thread only.
class FanSensorReader {
 public:
  static constexpr int kMaximumFans = 8;
  static constexpr double kMaximumRPM = 20000;

  // A speed that is finite and from 0 to 20000 RPM; absent otherwise.
  static std::optional<double> checkedRPM(std::optional<double> rpm);

  FanSensorReader(FanSensors& fans, std::function<double()> uptime);

  FanStatus read(Date now);
  // Closes the fans and clears the throttle, so that the next read opens them at once.
  void reopen();

  bool isOpen() const { return isOpen_; }
  const std::optional<int>& fanCount() const { return fanCount_; }

 private:
  FanStatus readFans(Date now);
  FanStatus withoutConnection(Date now) const;
  void close();

  FanSensors& fans_;
  std::function<double()> uptime_;
  ThermalDiscoveryThrottle throttle_;
  bool isOpen_ = false;
  std::optional<int> fanCount_;
  std::vector<int> fanIndices_;  // where each fan read is among the controllers' fans
};

}  // namespace tw
