#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ThermalStateSource.h"

namespace tw {

// The thermal state from the trip points of class/thermal/thermal_zoneN: the kernel's own marks for
// when a zone is too warm. A zone at or above an `active` trip (a fan steps up) is fair, at or above a
// `passive` trip (the kernel throttles) serious, at or above a `hot` or `critical` trip (suspend or
// shutdown follows) critical, else nominal; the machine is in the state of its warmest zone. Zones
// without enabled trips (a trip at 0 °C or below is switched off) say nothing; with none left, or
// none whose temperature reads, the state is unknown. Zones and trips are found on the first read;
// later reads only read temperatures.
class ThermalZones final : public ThermalStateSource {
 public:
  explicit ThermalZones(const QString& sysRoot);

  // Absent without a zone that has trip points; unknown while none of them reads.
  std::optional<ThermalState> thermalState() override;

 private:
  struct Trip {
    ThermalState state;
    std::int64_t millidegrees;
  };
  struct Zone {
    std::string temperaturePath;
    std::vector<Trip> trips;
  };

  std::vector<Zone> findZones() const;

  std::string thermalRoot_;
  std::optional<std::vector<Zone>> zones_;
};

}  // namespace tw
