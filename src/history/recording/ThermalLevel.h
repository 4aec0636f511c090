#pragma once

#include <array>

namespace tw {

// The thermal state a history sample carries.
enum class ThermalLevel { nominal, fair, serious, critical, unknown };

inline constexpr std::array<ThermalLevel, 5> allThermalLevels{
    ThermalLevel::nominal, ThermalLevel::fair, ThermalLevel::serious, ThermalLevel::critical, ThermalLevel::unknown};

}  // namespace tw
