#include "ui/kit/NiceNumber.h"

#include <array>
#include <cmath>

namespace tw {
namespace {

// A value that is already round stays itself, whatever its last bit says.
bool reaches(double step, double value) { return step >= value * (1 - 1e-12); }

}  // namespace

double niceNumber(double value) {
  if (!(value > 0) || !std::isfinite(value)) return 0;
  const double power = std::pow(10.0, std::floor(std::log10(value)));
  for (const double step : std::array{1.0, 2.0, 5.0}) {
    if (reaches(step * power, value)) return step * power;
  }
  return 10 * power;
}

double niceMinutes(double minutes) {
  if (!(minutes > 0) || !std::isfinite(minutes)) return 0;
  // Steps that divide an hour or a day, so ticks counted from midnight fall on round clock times.
  for (const double step : std::array{1.0, 2.0, 5.0, 10.0, 15.0, 30.0, 60.0, 120.0, 180.0, 360.0, 720.0}) {
    if (reaches(step, minutes)) return step;
  }
  constexpr double day = 1440;
  return niceNumber(minutes / day) * day;
}

}  // namespace tw
