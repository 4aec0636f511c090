/*
 * Holds the user's choices in memory, loads them once from the user defaults and writes them back
 * as they are set. The simple setters go through store, which compares, assigns, writes and then
 * signals. Edits of a program override build a whole new entry from the existing one, and
 * putOverride or eraseOverride then saves the full set. setMetricShown and setShowGauges also run
 * the display callback, after any signal.
 */
#include "settings/Settings.h"

#include <QVariantMap>

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

namespace tw {
namespace {

const QString showGaugesKey = QStringLiteral("showGauges");
const QString updateIntervalKey = QStringLiteral("updateInterval");
const QString notifyWhenDrainingKey = QStringLiteral("notifyWhenDraining");
const QString recordHistoryKey = QStringLiteral("recordHistory");
const QString includeAppUsageKey = QStringLiteral("includeAppUsage");
const QString showTinyMemoryEntriesKey = QStringLiteral("showTinyMemoryEntries");
const QString showUnavailableMemoryEntriesKey = QStringLiteral("showUnavailableMemoryEntries");
const QString temperatureUnitKey = QStringLiteral("temperatureUnit");
const QString programOverridesKey = QStringLiteral("programOverrides");

QString shownKey(Metric metric) { return QStringLiteral("show.") + rawValue(metric); }

// Only the exact raw value selects Fahrenheit; anything else, a capitalised word included, is Celsius.
TemperatureUnit temperatureUnitFromStored(const std::optional<QString>& stored) {
  return stored == rawValue(TemperatureUnit::fahrenheit) ? TemperatureUnit::fahrenheit : TemperatureUnit::celsius;
}

}  // namespace

Settings::Settings(UserDefaults& defaults, NotificationCenter& notifications, QObject* parent)
    : QObject(parent), defaults_(defaults), notifications_(notifications) {
  // Must precede the reads below, which get these values for keys that were never set.
  defaults_.registerDefaults(QVariantMap{
      {showGaugesKey, true},
      {updateIntervalKey, 2},
      {recordHistoryKey, true},
      {shownKey(Metric::cpu), true},
      {shownKey(Metric::gpu), true},
      {shownKey(Metric::ram), true},
  });

  for (Metric metric : allMetrics) {
    if (defaults_.boolValue(shownKey(metric))) shownMetrics_.insert(metric);
  }
  // Keeps at least one metric shown when every stored key is false; only memory changes, the
  // stored keys stay false.
  if (shownMetrics_.empty()) shownMetrics_.insert(Metric::cpu);

  showGauges_ = defaults_.boolValue(showGaugesKey);
  updateInterval_ = updateIntervalFromStored(defaults_.integerValue(updateIntervalKey));
  notifyWhenDraining_ = defaults_.boolValue(notifyWhenDrainingKey);
  recordHistory_ = defaults_.boolValue(recordHistoryKey);
  includeAppUsage_ = defaults_.boolValue(includeAppUsageKey);
  showTinyMemoryEntries_ = defaults_.boolValue(showTinyMemoryEntriesKey);
  showUnavailableMemoryEntries_ = defaults_.boolValue(showUnavailableMemoryEntriesKey);
  temperatureUnit_ = temperatureUnitFromStored(defaults_.stringValue(temperatureUnitKey));
  // The stored data stays as it is until the next save.
  if (const std::optional<QByteArray> data = defaults_.dataValue(programOverridesKey)) {
    overrides_ = StoredProgramOverrides::decode(*data);
  }
}

template <class T>
void Settings::store(T& field, T value, const QString& key, const QVariant& stored, void (Settings::*changed)()) {
  const bool differs = field != value;
  field = value;
  defaults_.setValue(key, stored);
  if (differs) emit(this->*changed)();
}

void Settings::setShownMetrics(std::set<Metric> metrics) {
  if (metrics == shownMetrics_) return;
  shownMetrics_ = std::move(metrics);
  emit shownMetricsChanged();
}

void Settings::setMetricShown(Metric metric, bool shown) {
  // With only RAM shown, hiding RAM stops here; hiding the CPU passes this test and stops at the
  // next, being hidden already.
  if (!shown && shownMetrics_ == std::set<Metric>{metric}) return;
  if (shownMetrics_.contains(metric) == shown) return;
  if (shown) {
    shownMetrics_.insert(metric);
  } else {
    shownMetrics_.erase(metric);
  }
  // Reached only on a real change, so setting a metric to its present state writes nothing, unlike
  // the setters that use store.
  defaults_.setValue(shownKey(metric), shown);
  emit shownMetricsChanged();
  callDisplayChange();
}

void Settings::setUpdateInterval(UpdateInterval interval) {
  store(updateInterval_, interval, updateIntervalKey, rawValue(interval), &Settings::updateIntervalChanged);
}

void Settings::setNotifyWhenDraining(bool enabled) {
  if (!enabled) {
    writeNotifyWhenDraining(false);
    setNotificationsDenied(false);
    return;
  }
  // Until the answer comes, the setting and its stored value stay as they were. A refusal writes
  // false, so a setting that was on goes off.
  notifications_.requestPermission(this, [this](bool granted) {
    writeNotifyWhenDraining(granted);
    setNotificationsDenied(!granted);
  });
}

void Settings::writeNotifyWhenDraining(bool enabled) {
  store(notifyWhenDraining_, enabled, notifyWhenDrainingKey, enabled, &Settings::notifyWhenDrainingChanged);
}

void Settings::setNotificationsDenied(bool denied) {
  if (denied == notificationsDenied_) return;
  notificationsDenied_ = denied;
  emit notificationsDeniedChanged();
}

void Settings::setRecordHistory(bool record) {
  store(recordHistory_, record, recordHistoryKey, record, &Settings::recordHistoryChanged);
}

void Settings::setIncludeAppUsage(bool include) {
  store(includeAppUsage_, include, includeAppUsageKey, include, &Settings::includeAppUsageChanged);
}

void Settings::setShowTinyMemoryEntries(bool show) {
  store(showTinyMemoryEntries_, show, showTinyMemoryEntriesKey, show, &Settings::showTinyMemoryEntriesChanged);
}

void Settings::setShowUnavailableMemoryEntries(bool show) {
  store(showUnavailableMemoryEntries_, show, showUnavailableMemoryEntriesKey, show,
        &Settings::showUnavailableMemoryEntriesChanged);
}

void Settings::setTemperatureUnit(TemperatureUnit unit) {
  // Stored as the raw word that temperatureUnitFromStored compares with: if that word changed, a
  // Fahrenheit choice stored earlier would load as Celsius.
  store(temperatureUnit_, unit, temperatureUnitKey, rawValue(unit), &Settings::temperatureUnitChanged);
}

void Settings::setShowGauges(bool show) {
  store(showGauges_, show, showGaugesKey, show, &Settings::showGaugesChanged);
  callDisplayChange();
}

void Settings::callDisplayChange() {
  // Calling an empty std::function throws, and a callback may not have been set.
  if (onDisplayChange_) onDisplayChange_();
}

void Settings::setProgramOverrides(ProgramOverrideMap overrides) {
  // Compares the readable entries only: a call that merely discards unreadable ones saves but
  // sends no signal. Must come before the move.
  const bool differs = overrides != overrides_.overrides;
  overrides_.overrides = std::move(overrides);
  overrides_.unreadable = QJsonObject();
  saveProgramOverrides();
  if (differs) emit programOverridesChanged();
}

void Settings::saveProgramOverrides() { defaults_.setValue(programOverridesKey, overrides_.encode()); }

// Unreadable entries take up room as well. An id that already has an entry of either kind can be
// edited even at the limit, as the edit replaces that entry instead of adding one.
bool Settings::hasRoom(const QString& id) const {
  const std::size_t count = overrides_.overrides.size() + static_cast<std::size_t>(overrides_.unreadable.size());
  return overrides_.overrides.contains(id) || overrides_.unreadable.contains(id) || count < maxProgramOverrides;
}

ProgramOverride Settings::entryFor(const QString& id) const {
  const auto it = overrides_.overrides.find(id);
  return it == overrides_.overrides.end() ? ProgramOverride{} : it->second;
}

void Settings::putOverride(const QString& id, const ProgramOverride& entry) {
  // An id is kept as readable or unreadable, not both; otherwise hasRoom would count it twice.
  overrides_.unreadable.remove(id);
  // try_emplace leaves an existing entry untouched, so the old value is still there to compare
  // with.
  const auto [it, inserted] = overrides_.overrides.try_emplace(id, entry);
  const bool differs = inserted || it->second != entry;
  it->second = entry;
  saveProgramOverrides();
  if (differs) emit programOverridesChanged();
}

void Settings::eraseOverride(const QString& id) {
  overrides_.unreadable.remove(id);
  const bool differs = overrides_.overrides.erase(id) > 0;
  // Saved in any case, since an unreadable entry may have gone; the signal is for readable ones.
  saveProgramOverrides();
  if (differs) emit programOverridesChanged();
}

void Settings::setAlias(const QString& id, const std::optional<QString>& alias) {
  if (id.isEmpty()) return;
  const std::optional<QString> normalizedAlias = ProgramOverride::normalizedAlias(alias);
  const ProgramOverride existing = entryFor(id);
  // Without an alias, a category or a utility mark the entry has no content left, so it is removed
  // instead of stored empty. A mark of false is no choice.
  if (!normalizedAlias && !existing.category && existing.utility != true) {
    eraseOverride(id);
    return;
  }
  if (!hasRoom(id)) return;
  putOverride(id, ProgramOverride{normalizedAlias, existing.category, existing.utility});
}

void Settings::markAsUtility(const QString& id) {
  if (id.isEmpty() || !hasRoom(id)) return;
  // Keeps the alias and pairs the mark with the category none, the same form that loading gives a
  // marked entry.
  putOverride(id, ProgramOverride{entryFor(id).alias, WorkflowCategory::none, true});
}

void Settings::setCategory(const QString& id, std::optional<WorkflowCategory> category) {
  if (id.isEmpty()) return;
  const ProgramOverride existing = entryFor(id);
  // The utility mark need not be looked at: this edit clears it anyway, so without an alias
  // nothing would remain.
  if (!category && !existing.alias) {
    eraseOverride(id);
    return;
  }
  if (!hasRoom(id)) return;
  putOverride(id, ProgramOverride{existing.alias, category, std::nullopt});
}

void Settings::removeOverride(const QString& id) { eraseOverride(id); }

}  // namespace tw
