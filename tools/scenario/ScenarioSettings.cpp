/*
 * Validates, stores and applies the user settings that a scenario script names by key.
 * checkSetting tests the key and the JSON type against one table; the other two functions take the
 * value without testing its type, so the check has to come first. storeSetting writes straight to
 * the defaults store, while changeSetting goes through the setters of a Settings object.
 */
#include "ScenarioSettings.h"

#include <QJsonDocument>

#include "ScenarioScript.h"
#include "platform/UserDefaults.h"
#include "settings/Settings.h"

namespace tw::scenario {
namespace {

enum class Kind { boolean, interval, unit, overrides };

// Gives the kind of value a key calls for, or nothing for an unknown key, which checkSetting turns
// into an error. A new setting needs a row here and, if it may change during a run, a way through
// changeSetting too.
std::optional<Kind> kindOf(const QString& key) {
  static const QMap<QString, Kind> kinds{
      {"show.cpu", Kind::boolean},
      {"show.gpu", Kind::boolean},
      {"show.ram", Kind::boolean},
      {"showGauges", Kind::boolean},
      {"recordHistory", Kind::boolean},
      {"notifyWhenDraining", Kind::boolean},
      {"includeAppUsage", Kind::boolean},
      {"showTinyMemoryEntries", Kind::boolean},
      {"showUnavailableMemoryEntries", Kind::boolean},
      {"updateInterval", Kind::interval},
      {"temperatureUnit", Kind::unit},
      {"programOverrides", Kind::overrides},
  };
  if (auto it = kinds.find(key); it != kinds.end()) return *it;
  return std::nullopt;
}

// The dot in the prefix matters: it keeps "showGauges" from being taken for a metric key.
std::optional<Metric> metricOf(const QString& key) {
  for (Metric metric : allMetrics) {
    if (key == QStringLiteral("show.") + rawValue(metric)) return metric;
  }
  return std::nullopt;
}

}  // namespace

void checkSetting(const QString& key, const QJsonValue& value, const QString& where) {
  const auto kind = kindOf(key);
  if (!kind) throw ScriptError((where + QStringLiteral(": unknown setting \"%1\"").arg(key)).toStdString());
  // JSON has one number type, so a whole interval is told by its value: 5.0 passes, 2.5 fails
  // because its floor is 2. For a string only the type is tested, not the text.
  const bool ok = (*kind == Kind::boolean && value.isBool()) ||
                  (*kind == Kind::interval && value.isDouble() && value.toDouble() == std::floor(value.toDouble())) ||
                  (*kind == Kind::unit && value.isString()) || (*kind == Kind::overrides && value.isObject());
  if (!ok) throw ScriptError((where + QStringLiteral(": wrong type of value for \"%1\"").arg(key)).toStdString());
}

void storeSetting(UserDefaults& defaults, const QString& key, const QJsonValue& value) {
  // An object is stored as the bytes of its compact JSON text, other values as plain variants.
  if (value.isObject()) {
    defaults.setValue(key, QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
  } else {
    defaults.setValue(key, value.toVariant());
  }
}

void changeSetting(Settings& settings, const QString& key, const QJsonValue& value) {
  if (auto metric = metricOf(key)) return settings.setMetricShown(*metric, value.toBool());
  if (key == QLatin1String("showGauges")) return settings.setShowGauges(value.toBool());
  if (key == QLatin1String("recordHistory")) return settings.setRecordHistory(value.toBool());
  if (key == QLatin1String("notifyWhenDraining")) return settings.setNotifyWhenDraining(value.toBool());
  if (key == QLatin1String("includeAppUsage")) return settings.setIncludeAppUsage(value.toBool());
  if (key == QLatin1String("showTinyMemoryEntries")) return settings.setShowTinyMemoryEntries(value.toBool());
  if (key == QLatin1String("showUnavailableMemoryEntries"))
    return settings.setShowUnavailableMemoryEntries(value.toBool());
  if (key == QLatin1String("updateInterval"))
    return settings.setUpdateInterval(updateIntervalFromStored(static_cast<qint64>(value.toDouble())));
  if (key == QLatin1String("temperatureUnit"))
    return settings.setTemperatureUnit(value.toString() == QLatin1String("fahrenheit") ? TemperatureUnit::fahrenheit
                                                                                       : TemperatureUnit::celsius);
  // "programOverrides" passes checkSetting but matches no branch above, so it ends here.
  throw ScriptError(QStringLiteral("the setting \"%1\" can only be given at the start").arg(key).toStdString());
}

}  // namespace tw::scenario
