#pragma once

#include "platform/Date.h"

namespace tw {

// The hottest valid die sensor of one read.
struct ThermalReading {
  double celsius = 0;
  Date date;
  int validSensors = 0;
  int dieSensors = 0;

  friend bool operator==(const ThermalReading&, const ThermalReading&) = default;
};

}  // namespace tw
