#pragma once

#include <optional>

namespace tw {

// At most one attempt to find sensors per 60 seconds of uptime; an uptime below the last attempt
// (a new boot's clock) allows one at once.
struct ThermalDiscoveryThrottle {
  static constexpr double kSpacing = 60;

  std::optional<double> lastDiscovery;

  bool allows(double uptime) const {
    return !lastDiscovery || uptime < *lastDiscovery || uptime - *lastDiscovery >= kSpacing;
  }

  friend bool operator==(const ThermalDiscoveryThrottle&, const ThermalDiscoveryThrottle&) = default;
};

}  // namespace tw
