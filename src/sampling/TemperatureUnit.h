#pragma once

#include <QString>

namespace tw {

// The unit of every temperature text; stored in the user defaults as its raw string.
enum class TemperatureUnit { celsius, fahrenheit };

inline QString rawValue(TemperatureUnit unit) {
  switch (unit) {
    case TemperatureUnit::celsius: return QStringLiteral("celsius");
    case TemperatureUnit::fahrenheit: return QStringLiteral("fahrenheit");
  }
  return QStringLiteral("celsius");
}

}  // namespace tw
