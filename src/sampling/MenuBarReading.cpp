/*
 * Builds the spoken text of the menu-bar item from fragments. Each reading gives its metric's
 * name, its value or "unavailable", an alert phrase and the attention mark, and the label joins
 * these texts with commas and puts the heat last.
 */
#include "sampling/MenuBarReading.h"

#include <QStringList>

#include "sampling/Format.h"

namespace tw {
namespace {

QString metricName(Metric metric) {
  switch (metric) {
    case Metric::cpu: return QStringLiteral("CPU");
    case Metric::gpu: return QStringLiteral("GPU");
    case Metric::ram: return QStringLiteral("RAM");
  }
  return {};
}

// The phrase brings its own leading comma and is empty without an alert, so the caller can append
// it unconditionally.
QString loadAlertText(AlertLevel alert) {
  switch (alert) {
    case AlertLevel::none: return {};
    case AlertLevel::warning: return QStringLiteral(", high");
    case AlertLevel::critical: return QStringLiteral(", very high");
  }
  return {};
}

QString pressureAlertText(AlertLevel alert) {
  switch (alert) {
    case AlertLevel::none: return {};
    case AlertLevel::warning: return QStringLiteral(", memory pressure elevated");
    case AlertLevel::critical: return QStringLiteral(", memory pressure critical");
  }
  return {};
}

}  // namespace

QString MenuBarReading::accessibilityText() const {
  QString text = metricName(metric);
  // Without a value the alert is not spoken, but the attention mark below still is.
  if (!value) {
    text += QStringLiteral(" unavailable");
  } else if (metric == Metric::ram) {
    // For memory the alert is worded as pressure, not as a high percentage, so "RAM 60% used,
    // memory pressure critical" is possible.
    text += QLatin1Char(' ') + Format::percent(value) + QStringLiteral(" used") + pressureAlertText(alert);
  } else {
    text += QLatin1Char(' ') + Format::percent(value) + loadAlertText(alert);
  }
  if (attention) text += QStringLiteral(", needs attention");
  return text;
}

QString menuBarAccessibilityLabel(const std::vector<MenuBarReading>& readings, AlertLevel thermalAlert) {
  QStringList parts;
  for (const MenuBarReading& reading : readings) parts << reading.accessibilityText();
  // No thermal alert adds no part; with no readings either, the label is empty.
  if (thermalAlert == AlertLevel::warning) parts << QStringLiteral("Computer is hot");
  if (thermalAlert == AlertLevel::critical) parts << QStringLiteral("Computer is very hot");
  return parts.join(QStringLiteral(", "));
}

}  // namespace tw
