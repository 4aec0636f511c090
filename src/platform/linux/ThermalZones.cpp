/*
 * Rates the machine's warmth by comparing each thermal zone's temperature with that zone's own
 * trip points. The first query searches the zones and keeps them with their trips; each query then
 * reads the temperatures afresh and reports the highest state found.
 */
#include "platform/linux/ThermalZones.h"

#include <QFile>
#include <algorithm>

#include "platform/linux/KernelFiles.h"

namespace tw {
namespace {

std::optional<ThermalState> stateOfTrip(std::string_view type) {
  type = kernelfiles::trimmed(type);
  if (type == "active") return ThermalState::fair;
  if (type == "passive") return ThermalState::serious;
  if (type == "hot" || type == "critical") return ThermalState::critical;
  return std::nullopt;
}

}  // namespace

ThermalZones::ThermalZones(const QString& sysRoot)
    : thermalRoot_(QFile::encodeName(sysRoot + QStringLiteral("/class/thermal")).toStdString()) {}

std::vector<ThermalZones::Zone> ThermalZones::findZones() const {
  std::vector<Zone> zones;
  for (const std::string& name : kernelfiles::folderEntries(thermalRoot_)) {
    if (name.rfind("thermal_zone", 0) != 0) continue;
    const std::string folder = thermalRoot_ + "/" + name;
    Zone zone{folder + "/temp", {}};
    // Trip points are numbered from 0 without gaps.
    for (int index = 0;; ++index) {
      const std::string trip = folder + "/trip_point_" + std::to_string(index);
      const auto type = kernelfiles::read(trip + "_type");
      // A missing type ends the list, while a trip with an unknown type or unreadable temperature
      // is only passed over.
      if (!type) break;
      const auto state = stateOfTrip(*type);
      const auto temperature = kernelfiles::read(trip + "_temp");
      const auto millidegrees = temperature ? kernelfiles::parseSigned(*temperature) : std::nullopt;
      if (state && millidegrees && *millidegrees > 0) zone.trips.push_back(Trip{*state, *millidegrees});
    }
    if (!zone.trips.empty()) zones.push_back(std::move(zone));
  }
  return zones;
}

std::optional<ThermalState> ThermalZones::thermalState() {
  // An empty result is kept too, so the search is not repeated.
  if (!zones_) zones_ = findZones();
  if (zones_->empty()) return std::nullopt;
  std::optional<ThermalState> warmest;
  for (const Zone& zone : *zones_) {
    const auto text = kernelfiles::read(zone.temperaturePath);
    const auto millidegrees = text ? kernelfiles::parseSigned(*text) : std::nullopt;
    if (!millidegrees) continue;
    ThermalState state = ThermalState::nominal;
    for (const Trip& trip : zone.trips) {
      // Needs ThermalState's values to rise with severity. At 85000, trips of passive 80000 and
      // critical 100000 give serious.
      if (*millidegrees >= trip.millidegrees) state = std::max(state, trip.state);
    }
    // The first zone that reads is compared with itself, so unknown never enters the comparison.
    warmest = std::max(warmest.value_or(state), state);
  }
  // Zones exist but none could be read, unlike the absent answer above.
  return warmest.value_or(ThermalState::unknown);
}

}  // namespace tw
