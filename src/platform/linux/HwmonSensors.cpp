/*
 * Turns the hwmon folder tree into die temperature inputs and fan inputs, and reads those as
 * numbers. Both classes work in the same order: list the chip folders, let find() turn one folder
 * name into full input paths, then read one such path for its value. Listings go straight to
 * kernelfiles, while file contents go through the reader handed to the constructor. No result is
 * kept between calls, so each find() lists its chip's folder afresh.
 */
#include "platform/linux/HwmonSensors.h"

#include <algorithm>
#include <string_view>

#include "platform/linux/KernelFiles.h"

namespace tw {
namespace {

struct Input {
  int index = 0;
  std::string path;
  std::string stem;  // "<folder>/<prefix>K", which its label's name begins with
};

// A chip's folder and the files in it, as listed.
struct Chip {
  std::string folder;
  std::vector<std::string> files;
};

// An empty std::function tests false and is replaced here, so read_ can be called without a check.
HwmonFileReader readerOr(HwmonFileReader read) { return read ? std::move(read) : HwmonFileReader(&kernelfiles::read); }

// An unreadable file gives the same empty string as an empty one, which matches none of the names
// and labels compared below. The copy is needed because the trimmed view points into `text`, which
// ends with this function.
std::string trimmedFile(const HwmonFileReader& read, const std::string& path) {
  const std::optional<std::string> text = read(path);
  return text ? std::string(kernelfiles::trimmed(*text)) : std::string();
}

std::vector<std::string> chipsIn(const std::string& hwmon) { return kernelfiles::folderEntries(hwmon); }

// A chip registered the old way has no `name` in hwmonN: its files are in hwmonN/device.
Chip chipAt(const std::string& hwmon, const std::string& entry) {
  Chip chip{hwmon + "/" + entry, kernelfiles::folderEntries(hwmon + "/" + entry)};
  // The binary search relies on folderEntries returning its names sorted.
  if (std::binary_search(chip.files.begin(), chip.files.end(), "name")) return chip;
  Chip legacy{chip.folder + "/device", kernelfiles::folderEntries(chip.folder + "/device")};
  // With no `name` in either place the chip keeps its own folder. Its name then reads as empty,
  // which the die sensors refuse and the fans accept.
  return std::binary_search(legacy.files.begin(), legacy.files.end(), "name") ? legacy : chip;
}

// The index K of "<prefix>K_input", or absent for any other name.
std::optional<int> inputIndex(std::string_view file, std::string_view prefix) {
  constexpr std::string_view suffix = "_input";
  // The size test comes first and demands at least one character between prefix and suffix:
  // "temp_input" has 10 characters, no more than 4 + 6, and is refused, while "temp1_input" leaves
  // "1".
  if (file.size() <= prefix.size() + suffix.size() || file.substr(0, prefix.size()) != prefix ||
      file.substr(file.size() - suffix.size()) != suffix)
    return std::nullopt;
  const std::optional<std::uint64_t> index =
      kernelfiles::parseUnsigned(file.substr(prefix.size(), file.size() - prefix.size() - suffix.size()));
  // The bound keeps the cast to int in range.
  if (!index || *index > 1000) return std::nullopt;
  return static_cast<int>(*index);
}

std::vector<Input> inputsOf(const Chip& chip, std::string_view prefix) {
  std::vector<Input> inputs;
  for (const std::string& file : chip.files) {
    const std::optional<int> index = inputIndex(file, prefix);
    // For "temp2_input" this stores index 2, the full path, and a stem ending in "temp2", to which
    // amdDieSensors adds "_label".
    if (index)
      inputs.push_back(
          {*index, chip.folder + "/" + file, chip.folder + "/" + std::string(prefix) + std::to_string(*index)});
  }
  // The listing is sorted as text, which puts "temp10_input" before "temp2_input"; callers get the
  // inputs in number order.
  std::sort(inputs.begin(), inputs.end(), [](const Input& a, const Input& b) { return a.index < b.index; });
  return inputs;
}

// The last word of a label: "cpu0 Tdie" on two-socket boards names the same kind as "Tdie".
std::string_view kindOf(std::string_view label) {
  const std::size_t space = label.rfind(' ');
  return space == std::string_view::npos ? label : label.substr(space + 1);
}

// Whatever stands between "cpu" and "_thermal" is accepted, including nothing.
bool isARMCPUThermal(std::string_view name) {
  constexpr std::string_view suffix = "_thermal";
  return name.size() > suffix.size() && name.substr(0, 3) == "cpu" &&
         name.substr(name.size() - suffix.size()) == suffix;
}

// The inputs of an AMD chip that are on the die, chosen by their labels.
std::vector<std::string> amdDieSensors(const HwmonFileReader& read, const std::vector<Input>& inputs) {
  std::vector<std::string> kinds;
  // The view from kindOf points into a temporary string, so it must be copied into `kinds` within
  // this same statement.
  for (const Input& input : inputs) kinds.emplace_back(kindOf(trimmedFile(read, input.stem + "_label")));
  // All labels are read before any input is chosen, since a Tctl may come before the Tdie that
  // rules it out. Labels Tctl, Tdie, Tccd1 select the second and third input; Tctl, Tccd1 select
  // both.
  const bool hasTdie = std::find(kinds.begin(), kinds.end(), "Tdie") != kinds.end();
  std::vector<std::string> sensors;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const std::string_view kind = kinds[i];
    // An input without a readable label has an empty kind and matches nothing here.
    if (kind == "Tdie" || (kind == "Tctl" && !hasTdie) || (kind.size() > 4 && kind.substr(0, 4) == "Tccd"))
      sensors.push_back(inputs[i].path);
  }
  return sensors;
}

bool isGraphicsChip(std::string_view name) {
  return name == "amdgpu" || name == "radeon" || name == "nouveau" || name == "i915" || name == "xe";
}

}  // namespace

HwmonDieSensors::HwmonDieSensors(const QString& sysRoot, HwmonFileReader read)
    : hwmon_(sysRoot.toStdString() + "/class/hwmon"), read_(readerOr(std::move(read))) {}

std::vector<std::string> HwmonDieSensors::chips() { return chipsIn(hwmon_); }

std::vector<std::string> HwmonDieSensors::find(const std::string& chipName) {
  const Chip chip = chipAt(hwmon_, chipName);
  const std::vector<Input> inputs = inputsOf(chip, "temp");
  if (inputs.empty()) return {};
  const std::string name = trimmedFile(read_, chip.folder + "/name");
  if (name == "k10temp" || name == "zenpower") return amdDieSensors(read_, inputs);
  if (name != "coretemp" && !isARMCPUThermal(name)) return {};
  std::vector<std::string> sensors;
  for (const Input& input : inputs) sensors.push_back(input.path);
  return sensors;
}

std::optional<double> HwmonDieSensors::celsius(const std::string& sensor) {
  const std::optional<std::string> text = read_(sensor);
  if (!text) return std::nullopt;
  // Signed, because a temperature may lie below zero: "45500" becomes 45.5 and "-5000" becomes
  // -5.0.
  const std::optional<std::int64_t> millidegrees = kernelfiles::parseSigned(*text);
  if (!millidegrees) return std::nullopt;
  return static_cast<double>(*millidegrees) / 1000.0;
}

HwmonFans::HwmonFans(const QString& sysRoot, HwmonFileReader read)
    : hwmon_(sysRoot.toStdString() + "/class/hwmon"), read_(readerOr(std::move(read))) {}

std::optional<std::vector<std::string>> HwmonFans::chips() {
  std::vector<std::string> chips = chipsIn(hwmon_);
  // A folder that cannot be opened and one without chips both list as empty, so both come out as
  // absent.
  if (chips.empty()) return std::nullopt;
  return chips;
}

std::optional<FanController> HwmonFans::find(const std::string& chipName) {
  const Chip chip = chipAt(hwmon_, chipName);
  const std::vector<Input> inputs = inputsOf(chip, "fan");
  // The inputs are tested first, so the name of a chip without fans is never read.
  if (inputs.empty() || isGraphicsChip(trimmedFile(read_, chip.folder + "/name"))) return std::nullopt;
  FanController controller{chip.folder, {}};
  for (const Input& input : inputs) controller.fans.push_back(input.path);
  return controller;
}

std::optional<double> HwmonFans::rpm(const std::string& fan) {
  const std::optional<std::string> text = read_(fan);
  if (!text) return std::nullopt;
  // Text with a minus sign does not parse and gives no speed, while "0" is a real reading of 0.0.
  const std::optional<std::uint64_t> rpm = kernelfiles::parseUnsigned(*text);
  if (!rpm) return std::nullopt;
  return static_cast<double>(*rpm);
}

}  // namespace tw
