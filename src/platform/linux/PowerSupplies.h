#pragma once

#include <QString>
#include <map>
#include <string>

#include "platform/PowerSource.h"
#include "platform/linux/FolderListing.h"

namespace tw {

// The power source from class/power_supply. Supplies whose scope is Device (a wireless mouse's
// battery) do not power the machine and are left out. A mains, USB or wireless charger that is
// online means external power; otherwise a discharging battery (or UPS) means battery power; other
// supplies that read (a battery that is full or not charging) mean external power. Nothing readable
// (a desktop lists none) leaves the source unknown. Supplies come and go: the folder is listed again
// at most once a minute, and at once when a listed supply's folder is gone; a supply's type and scope
// are read once while it stays listed.
class PowerSupplies final : public PowerSource {
 public:
  PowerSupplies(const QString& sysRoot, const Clock& clock);

  std::optional<bool> isOnBattery() override;

 private:
  enum class Role { charger, battery, other };

  std::optional<Role> roleOf(const std::string& supply);
  // Reads the listed supplies; false when a listed supply's folder has gone.
  bool read(std::optional<bool>& onBattery);

  std::string suppliesRoot_;
  FolderListing listing_;
  std::map<std::string, Role> roles_;
};

}  // namespace tw
