#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "sampling/AlertLevel.h"
#include "sampling/Metric.h"

namespace tw {

// One block of the menu-bar label: a metric's value (0..1, two decimals), its alert level and
// whether an attention notice marks it.
struct MenuBarReading {
  Metric metric = Metric::cpu;
  std::optional<double> value;
  AlertLevel alert = AlertLevel::none;
  bool attention = false;

  // What a screen reader says for this block: "CPU 42%, high", "RAM 80% used, memory pressure
  // elevated", "GPU unavailable", each with ", needs attention" when marked.
  QString accessibilityText() const;

  friend bool operator==(const MenuBarReading&, const MenuBarReading&) = default;
};

// The spoken label of the whole menu-bar item: every block in order, then the machine's heat.
QString menuBarAccessibilityLabel(const std::vector<MenuBarReading>& readings, AlertLevel thermalAlert);

}  // namespace tw
