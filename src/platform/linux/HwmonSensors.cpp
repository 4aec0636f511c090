#include "platform/linux/HwmonSensors.h"

#include <algorithm>
#include <string_view>

#include "platform/linux/KernelFiles.h"

namespace tw {
namespace {

struct Input {
  int index = 0;
  std::string path;
  std::string label;
};

struct Chip {
  std::string folder;
  std::string name;
  std::vector<Input> temperatures;
  std::vector<Input> fans;
};

std::string trimmedFile(const std::string& path) {
  const std::optional<std::string> text = kernelfiles::read(path);
  return text ? std::string(kernelfiles::trimmed(*text)) : std::string();
}

// The index K of "<prefix>K_input", or absent for any other name.
std::optional<int> inputIndex(std::string_view file, std::string_view prefix) {
  constexpr std::string_view suffix = "_input";
  if (file.size() <= prefix.size() + suffix.size() || file.substr(0, prefix.size()) != prefix ||
      file.substr(file.size() - suffix.size()) != suffix)
    return std::nullopt;
  const std::optional<std::uint64_t> index =
      kernelfiles::parseUnsigned(file.substr(prefix.size(), file.size() - prefix.size() - suffix.size()));
  if (!index || *index > 1000) return std::nullopt;
  return static_cast<int>(*index);
}

std::vector<Input> inputsOf(const std::string& folder, const std::vector<std::string>& files, std::string_view prefix) {
  std::vector<Input> inputs;
  for (const std::string& file : files) {
    const std::optional<int> index = inputIndex(file, prefix);
    if (!index) continue;
    const std::string stem = folder + "/" + std::string(prefix) + std::to_string(*index);
    inputs.push_back({*index, folder + "/" + file, trimmedFile(stem + "_label")});
  }
  std::sort(inputs.begin(), inputs.end(), [](const Input& a, const Input& b) { return a.index < b.index; });
  return inputs;
}

std::vector<Chip> chips(const std::string& hwmon) {
  std::vector<Chip> result;
  for (const std::string& entry : kernelfiles::folderEntries(hwmon)) {
    std::string folder = hwmon + "/" + entry;
    std::string name = trimmedFile(folder + "/name");
    if (name.empty()) {
      const std::string legacy = folder + "/device";
      name = trimmedFile(legacy + "/name");
      if (!name.empty()) folder = legacy;
    }
    const std::vector<std::string> files = kernelfiles::folderEntries(folder);
    result.push_back({folder, name, inputsOf(folder, files, "temp"), inputsOf(folder, files, "fan")});
  }
  return result;
}

// The last word of a label: "cpu0 Tdie" on two-socket boards names the same kind as "Tdie".
std::string_view kindOf(std::string_view label) {
  const std::size_t space = label.rfind(' ');
  return space == std::string_view::npos ? label : label.substr(space + 1);
}

bool isARMCPUThermal(std::string_view name) {
  constexpr std::string_view suffix = "_thermal";
  return name.size() > suffix.size() && name.substr(0, 3) == "cpu" &&
         name.substr(name.size() - suffix.size()) == suffix;
}

void addDieSensors(const Chip& chip, std::vector<std::string>& sensors) {
  if (chip.name == "coretemp" || isARMCPUThermal(chip.name)) {
    for (const Input& input : chip.temperatures) sensors.push_back(input.path);
    return;
  }
  if (chip.name != "k10temp" && chip.name != "zenpower") return;
  const bool hasTdie = std::any_of(chip.temperatures.begin(), chip.temperatures.end(),
                                   [](const Input& input) { return kindOf(input.label) == "Tdie"; });
  for (const Input& input : chip.temperatures) {
    const std::string_view kind = kindOf(input.label);
    if (kind == "Tdie" || (kind == "Tctl" && !hasTdie) || (kind.size() > 4 && kind.substr(0, 4) == "Tccd"))
      sensors.push_back(input.path);
  }
}

bool isGraphicsChip(std::string_view name) {
  return name == "amdgpu" || name == "radeon" || name == "nouveau" || name == "i915" || name == "xe";
}

}  // namespace

HwmonDieSensors::HwmonDieSensors(const QString& sysRoot) : hwmon_(sysRoot.toStdString() + "/class/hwmon") {}

std::vector<std::string> HwmonDieSensors::find() {
  std::vector<std::string> sensors;
  for (const Chip& chip : chips(hwmon_)) addDieSensors(chip, sensors);
  return sensors;
}

std::optional<double> HwmonDieSensors::celsius(const std::string& sensor) {
  const std::optional<std::string> text = kernelfiles::read(sensor);
  if (!text) return std::nullopt;
  const std::optional<std::int64_t> millidegrees = kernelfiles::parseSigned(*text);
  if (!millidegrees) return std::nullopt;
  return static_cast<double>(*millidegrees) / 1000.0;
}

HwmonFans::HwmonFans(const QString& sysRoot) : hwmon_(sysRoot.toStdString() + "/class/hwmon") {}

std::optional<std::vector<FanController>> HwmonFans::find() {
  std::vector<FanController> controllers;
  for (const Chip& chip : chips(hwmon_)) {
    if (chip.fans.empty() || isGraphicsChip(chip.name)) continue;
    FanController controller{chip.folder, {}};
    for (const Input& input : chip.fans) controller.fans.push_back(input.path);
    controllers.push_back(std::move(controller));
  }
  if (controllers.empty()) return std::nullopt;
  return controllers;
}

std::optional<double> HwmonFans::rpm(const std::string& fan) {
  const std::optional<std::string> text = kernelfiles::read(fan);
  if (!text) return std::nullopt;
  const std::optional<std::uint64_t> rpm = kernelfiles::parseUnsigned(*text);
  if (!rpm) return std::nullopt;
  return static_cast<double>(*rpm);
}

}  // namespace tw
