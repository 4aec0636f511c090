#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "platform/DieSensors.h"
#include "platform/FanSensors.h"

namespace tw {

// Die temperatures and fan speeds from class/hwmon. A chip's files sit in hwmonN, or in hwmonN/device
// for drivers registered the old way. Chips and inputs are chosen by chip name and label, never by
// index, which changes between boots and kernels.
//
// Die sensors: every input of `coretemp` (package and cores); of `k10temp` and `zenpower` the `Tdie`
// and `TccdN` inputs, and `Tctl` only on chips without `Tdie` (there `Tctl` carries an offset), never an
// unlabelled input (a relative value on old families); every input of ARM CPU thermal chips
// (`cpu_thermal`, `cpuN_thermal`, ...). Values are millidegrees Celsius.
class HwmonDieSensors final : public DieSensors {
 public:
  explicit HwmonDieSensors(const QString& sysRoot);

  std::vector<std::string> find() override;
  std::optional<double> celsius(const std::string& sensor) override;

 private:
  std::string hwmon_;
};

// Fans: each chip with a `fanK_input` is a controller, in chip then input order, named by its folder,
// except the graphics drivers' (`amdgpu`, `radeon`, `nouveau`, `i915`, `xe`): their fans cool the card,
// not the computer, and reading them wakes a sleeping card. A machine without any reads as having no
// fans to read, since a fanless machine and a missing driver look alike. A fan is named by its input.
class HwmonFans final : public FanSensors {
 public:
  explicit HwmonFans(const QString& sysRoot);

  std::optional<std::vector<FanController>> find() override;
  std::optional<double> rpm(const std::string& fan) override;

 private:
  std::string hwmon_;
};

}  // namespace tw
