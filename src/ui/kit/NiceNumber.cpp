#include "ui/kit/NiceNumber.h"

#include <array>
#include <cmath>

namespace tw {

double niceNumber(double value) {
  if (!(value > 0) || !std::isfinite(value)) return 0;
  const double power = std::pow(10.0, std::floor(std::log10(value)));
  for (const double step : std::array{1.0, 2.0, 5.0}) {
    // A value that is already round stays itself, whatever the last bit of the logarithm says.
    if (step * power >= value * (1 - 1e-12)) return step * power;
  }
  return 10 * power;
}

}  // namespace tw
