#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QVariantMap>
#include <mutex>

#include "platform/PowerSource.h"
#include "platform/linux/PowerSupplies.h"

namespace tw {

// The power source as UPower's OnBattery tells it on the system bus: UPower counts only the
// supplies that power the machine and knows quirks of their drivers. The value is asked for once and
// then followed through its change signals, on the main thread, so no read waits on the bus. Until
// UPower has answered, and whenever it is not running (or there is no system bus), the power-supply
// files stand in, quietly. `isOnBattery` is asked on the monitor's reading threads.
class UPowerPowerSource final : public QObject, public PowerSource {
  Q_OBJECT

 public:
  UPowerPowerSource(QDBusConnection bus, const QString& sysRoot, const Clock& clock);

  std::optional<bool> isOnBattery() override;

 private slots:
  void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

 private:
  void requestOnBattery();
  void setOnBattery(std::optional<bool> onBattery);

  QDBusConnection bus_;
  QDBusServiceWatcher watcher_;
  PowerSupplies supplies_;
  // Set on the main thread, read on a reading thread.
  mutable std::mutex mutex_;
  std::optional<bool> onBattery_;
  // Raised on every change, so that an answer to an earlier request cannot overwrite a later value.
  quint64 generation_ = 0;
};

}  // namespace tw
