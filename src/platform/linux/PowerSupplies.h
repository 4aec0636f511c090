#pragma once

#include <QString>
#include <map>
#include <string>

#include "platform/PowerSource.h"

namespace tw {

// The power source from class/power_supply. Supplies whose scope is Device (a wireless mouse's
// battery) do not power the machine and are left out. A mains, USB or wireless charger that is
// online means external power; otherwise a discharging battery (or UPS) means battery power; other
// supplies that read (a battery that is full or not charging) mean external power. Nothing readable
// (a desktop lists none) leaves the source unknown. Supplies come and go, so the folder is listed on
// every read; a supply's type and scope are read once while it stays listed.
class PowerSupplies final : public PowerSource {
 public:
  explicit PowerSupplies(const QString& sysRoot);

  std::optional<bool> isOnBattery() override;

 private:
  enum class Role { charger, battery, other };

  std::optional<Role> roleOf(const std::string& supply);

  std::string suppliesRoot_;
  std::map<std::string, Role> roles_;
};

}  // namespace tw
