/*
 * Lists the metrics in one fixed order and gives each a lower-case text.
 */
#pragma once

#include <QLatin1StringView>
#include <array>

namespace tw {

// A reading the menu-bar item can show.
enum class Metric { cpu, gpu, ram };

// A new metric also needs an entry and a larger size here.
inline constexpr std::array<Metric, 3> allMetrics{Metric::cpu, Metric::gpu, Metric::ram};

inline QLatin1StringView rawValue(Metric metric) {
  switch (metric) {
    case Metric::cpu: return QLatin1StringView("cpu");
    case Metric::gpu: return QLatin1StringView("gpu");
    case Metric::ram: return QLatin1StringView("ram");
  }
  return {};
}

}  // namespace tw
