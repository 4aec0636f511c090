#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <set>

#include "processes/ProgramOverride.h"
#include "processes/WorkflowCategory.h"
#include "sampling/Metric.h"
#include "sampling/TemperatureUnit.h"
#include "settings/StoredProgramOverrides.h"
#include "settings/UpdateInterval.h"

namespace tw {

class NotificationCenter;
class UserDefaults;

// The user's choices. Every stored setting is written to the user defaults each time it is set,
// changed or not; observers hear only of changes. Main thread only.
class Settings final : public QObject {
  Q_OBJECT

 public:
  Settings(UserDefaults& defaults, NotificationCenter& notifications, QObject* parent = nullptr);

  // Readings shown in the menu-bar item. Assigning the set directly stores nothing: the per-metric
  // keys are written only by setMetricShown.
  const std::set<Metric>& shownMetrics() const { return shownMetrics_; }
  void setShownMetrics(std::set<Metric> metrics);
  // The last shown metric cannot be hidden.
  void setMetricShown(Metric metric, bool shown);

  UpdateInterval updateInterval() const { return updateInterval_; }
  void setUpdateInterval(UpdateInterval interval);

  bool notifyWhenDraining() const { return notifyWhenDraining_; }
  // Turning on asks for permission first and is on only once it is granted; the answer arrives later.
  void setNotifyWhenDraining(bool enabled);

  // Not stored: whether the last permission request was refused.
  bool notificationsDenied() const { return notificationsDenied_; }
  void setNotificationsDenied(bool denied);

  bool recordHistory() const { return recordHistory_; }
  void setRecordHistory(bool record);

  bool includeAppUsage() const { return includeAppUsage_; }
  void setIncludeAppUsage(bool include);

  bool showTinyMemoryEntries() const { return showTinyMemoryEntries_; }
  void setShowTinyMemoryEntries(bool show);

  bool showUnavailableMemoryEntries() const { return showUnavailableMemoryEntries_; }
  void setShowUnavailableMemoryEntries(bool show);

  TemperatureUnit temperatureUnit() const { return temperatureUnit_; }
  void setTemperatureUnit(TemperatureUnit unit);

  // Assigning a whole map replaces every stored override, unreadable ones included.
  const ProgramOverrideMap& programOverrides() const { return overrides_.overrides; }
  void setProgramOverrides(ProgramOverrideMap overrides);
  void saveProgramOverrides();

  // Edits of one program's override. An empty id changes nothing; a program without an entry gets
  // one only while fewer than the maximum exist. An edit replaces whatever unreadable entry was
  // kept for the id.
  void setAlias(const QString& id, const std::optional<QString>& alias);
  void markAsUtility(const QString& id);
  // No category means the kind of work is recognised automatically. Clears the utility mark.
  void setCategory(const QString& id, std::optional<WorkflowCategory> category);
  void removeOverride(const QString& id);

  bool showGauges() const { return showGauges_; }
  // Redraws the menu-bar item on every set, changed or not.
  void setShowGauges(bool show);

  // Called after a change that alters the menu-bar item.
  void setOnDisplayChange(std::function<void()> onDisplayChange) { onDisplayChange_ = std::move(onDisplayChange); }

 signals:
  void shownMetricsChanged();
  void updateIntervalChanged();
  void notifyWhenDrainingChanged();
  void notificationsDeniedChanged();
  void recordHistoryChanged();
  void includeAppUsageChanged();
  void showTinyMemoryEntriesChanged();
  void showUnavailableMemoryEntriesChanged();
  void temperatureUnitChanged();
  void programOverridesChanged();
  void showGaugesChanged();

 private:
  // The store is written before observers hear of the change, so an observer that sets the value
  // again is not overwritten by a stale write.
  template <class T>
  void store(T& field, T value, const QString& key, const QVariant& stored, void (Settings::*changed)());
  void writeNotifyWhenDraining(bool enabled);
  void callDisplayChange();

  bool hasRoom(const QString& id) const;
  ProgramOverride entryFor(const QString& id) const;
  void putOverride(const QString& id, const ProgramOverride& entry);
  void eraseOverride(const QString& id);

  UserDefaults& defaults_;
  NotificationCenter& notifications_;
  std::set<Metric> shownMetrics_;
  UpdateInterval updateInterval_ = UpdateInterval::twoSeconds;
  bool notifyWhenDraining_ = false;
  bool notificationsDenied_ = false;
  bool recordHistory_ = true;
  bool includeAppUsage_ = false;
  bool showTinyMemoryEntries_ = false;
  bool showUnavailableMemoryEntries_ = false;
  TemperatureUnit temperatureUnit_ = TemperatureUnit::celsius;
  StoredProgramOverrides overrides_;
  bool showGauges_ = true;
  std::function<void()> onDisplayChange_;
};

}  // namespace tw
