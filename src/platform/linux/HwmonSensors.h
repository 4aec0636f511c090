#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/DieSensors.h"
#include "platform/FanSensors.h"

namespace tw {

// Reads a whole file of the chips; absent when it cannot be read. Tests pass their own to hold a read,
// as a driver that does not answer does.
using HwmonFileReader = std::function<std::optional<std::string>(const std::string& path)>;

// Die temperatures and fan speeds from class/hwmon. A chip's files sit in hwmonN, or in hwmonN/device
// for drivers registered the old way (no `name` in hwmonN). Chips and inputs are chosen by chip name
// and label, never by index, which changes between boots and kernels. The chips are listed from the
// folder alone; a chip's look reads only its own files, and only those its choice needs, so a file
// whose driver does not answer holds one look of one chip.
//
// Die sensors: every input of `coretemp` (package and cores); of `k10temp` and `zenpower` the `Tdie`
// and `TccdN` inputs, and `Tctl` only on chips without `Tdie` (there `Tctl` carries an offset), never an
// unlabelled input (a relative value on old families); every input of ARM CPU thermal chips
// (`cpu_thermal`, `cpuN_thermal`, ...). Values are millidegrees Celsius. Only the AMD chips' labels are
// read, and no name of a chip without temperature inputs.
class HwmonDieSensors final : public DieSensors {
 public:
  explicit HwmonDieSensors(const QString& sysRoot, HwmonFileReader read = {});

  std::vector<std::string> chips() override;
  std::vector<std::string> find(const std::string& chip) override;
  std::optional<double> celsius(const std::string& sensor) override;

 private:
  std::string hwmon_;
  HwmonFileReader read_;
};

// Fans: each chip with a `fanK_input` is a controller, its fans in input order, named by its folder,
// except the graphics drivers' (`amdgpu`, `radeon`, `nouveau`, `i915`, `xe`): their fans cool the card,
// not the computer, and reading them wakes a sleeping card. A machine without any reads as having no
// fans to read, since a fanless machine and a missing driver look alike. A fan is named by its input.
// No name of a chip without fan inputs is read.
class HwmonFans final : public FanSensors {
 public:
  explicit HwmonFans(const QString& sysRoot, HwmonFileReader read = {});

  std::optional<std::vector<std::string>> chips() override;
  std::optional<FanController> find(const std::string& chip) override;
  std::optional<double> rpm(const std::string& fan) override;

 private:
  std::string hwmon_;
  HwmonFileReader read_;
};

}  // namespace tw
