#include "platform/linux/PowerSupplies.h"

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

PowerSupplies::PowerSupplies(const QString& sysRoot)
    : suppliesRoot_(QFile::encodeName(sysRoot + QStringLiteral("/class/power_supply")).toStdString()) {}

std::optional<PowerSupplies::Role> PowerSupplies::roleOf(const std::string& supply) {
  if (const auto known = roles_.find(supply); known != roles_.end()) return known->second;
  const auto type = attribute(suppliesRoot_ + "/" + supply, "type");
  if (!type) return std::nullopt;
  Role role = Role::other;
  if (attribute(suppliesRoot_ + "/" + supply, "scope") != "Device") {
    if (type == "Battery" || type == "UPS") role = Role::battery;
    if (type == "Mains" || type == "USB" || type == "Wireless") role = Role::charger;
  }
  roles_.emplace(supply, role);
  return role;
}

std::optional<bool> PowerSupplies::isOnBattery() {
  const std::vector<std::string> supplies = kernelfiles::folderEntries(suppliesRoot_);
  // Forget supplies that left: another device may come back under the same name.
  std::erase_if(roles_, [&](const auto& known) {
    return !std::binary_search(supplies.begin(), supplies.end(), known.first);
  });
  bool anyRead = false;
  bool externalPower = false;
  bool discharging = false;
  for (const std::string& supply : supplies) {
    const auto role = roleOf(supply);
    if (role == Role::battery) {
      const auto status = attribute(suppliesRoot_ + "/" + supply, "status");
      if (!status) continue;
      anyRead = true;
      discharging = discharging || *status == "Discharging";
    } else if (role == Role::charger) {
      const auto online = attribute(suppliesRoot_ + "/" + supply, "online");
      const auto state = online ? kernelfiles::parseUnsigned(*online) : std::nullopt;
      if (!state) continue;
      anyRead = true;
      externalPower = externalPower || *state >= 1;
    }
  }
  if (!anyRead) return std::nullopt;
  return discharging && !externalPower;
}

}  // namespace tw
