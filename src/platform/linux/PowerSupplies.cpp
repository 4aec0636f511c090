/*
 * Decides between battery and external power from the attribute files of each listed supply. A
 * query makes one pass over the cached folder listing, and a second after a refresh when a listed
 * supply proves to be gone. A pass sorts supplies by role, remembered between queries, then merges
 * the states of batteries and chargers into one answer.
 */
#include "platform/linux/PowerSupplies.h"

#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <vector>

#include "platform/linux/KernelFiles.h"

namespace tw {
namespace {

std::optional<std::string> attribute(const std::string& supply, const char* name) {
  auto text = kernelfiles::read(supply + "/" + name);
  if (!text) return std::nullopt;
  return std::string(kernelfiles::trimmed(*text));
}

}  // namespace

PowerSupplies::PowerSupplies(const QString& sysRoot, const Clock& clock)
    : suppliesRoot_(QFile::encodeName(sysRoot + QStringLiteral("/class/power_supply")).toStdString()),
      listing_(suppliesRoot_, clock) {}

std::optional<PowerSupplies::Role> PowerSupplies::roleOf(const std::string& supply) {
  if (const auto known = roles_.find(supply); known != roles_.end()) return known->second;
  const auto type = attribute(suppliesRoot_ + "/" + supply, "type");
  // Not remembered, so the type is tried again on the next pass.
  if (!type) return std::nullopt;
  Role role = Role::other;
  // A supply without a scope file compares unequal to "Device" too, and so counts as powering the
  // machine.
  if (attribute(suppliesRoot_ + "/" + supply, "scope") != "Device") {
    if (type == "Battery" || type == "UPS") role = Role::battery;
    if (type == "Mains" || type == "USB" || type == "Wireless") role = Role::charger;
  }
  roles_.emplace(supply, role);
  return role;
}

std::optional<bool> PowerSupplies::isOnBattery() {
  std::optional<bool> onBattery;
  if (!read(onBattery)) {
    listing_.refresh();
    // This pass overwrites the first answer, and its own result stands even if another supply has
    // vanished meanwhile.
    read(onBattery);
  }
  return onBattery;
}

bool PowerSupplies::read(std::optional<bool>& onBattery) {
  // The binary search below relies on these names being sorted.
  const std::vector<std::string>& supplies = listing_.entries();
  // Forget supplies that left: another device may come back under the same name.
  std::erase_if(roles_,
                [&](const auto& known) { return !std::binary_search(supplies.begin(), supplies.end(), known.first); });
  bool anyRead = false;
  bool externalPower = false;
  bool discharging = false;
  bool allThere = true;
  const auto gone = [&](const std::string& supply) {
    return access((suppliesRoot_ + "/" + supply).c_str(), F_OK) != 0;
  };
  for (const std::string& supply : supplies) {
    const auto role = roleOf(supply);
    std::optional<std::string> value;
    if (role == Role::battery) {
      value = attribute(suppliesRoot_ + "/" + supply, "status");
      if (value) {
        anyRead = true;
        discharging = discharging || *value == "Discharging";
      }
    } else if (role == Role::charger) {
      value = attribute(suppliesRoot_ + "/" + supply, "online");
      const auto state = value ? kernelfiles::parseUnsigned(*value) : std::nullopt;
      if (state) {
        anyRead = true;
        externalPower = externalPower || *state >= 1;
      }
    }
    // A failed read alone does not call for a new listing; the folder must be missing as well.
    if ((!role || ((role == Role::battery || role == Role::charger) && !value)) && gone(supply)) allThere = false;
  }
  // A discharging battery with a charger at online 1 gives false, with the charger at 0 true; a
  // full battery alone gives false.
  onBattery = anyRead ? std::optional(discharging && !externalPower) : std::nullopt;
  return allThere;
}

}  // namespace tw
