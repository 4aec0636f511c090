/*
 * Keeps the last OnBattery value heard over D-Bus in an optional behind a mutex, and answers from
 * the power-supply files while it is empty. The constructor subscribes to changes before it sends
 * the first request, so a change in between is not missed. Signals that touch the value and
 * changes of the service's owner raise `generation_`, which voids the requests still under way.
 */
#include "platform/linux/UPowerPowerSource.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace tw {
namespace {

const QString kService = QStringLiteral("org.freedesktop.UPower");
const QString kPath = QStringLiteral("/org/freedesktop/UPower");
const QString kInterface = QStringLiteral("org.freedesktop.UPower");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kOnBattery = QStringLiteral("OnBattery");

}  // namespace

UPowerPowerSource::UPowerPowerSource(QDBusConnection bus, const QString& sysRoot, const Clock& clock)
    : bus_(std::move(bus)), supplies_(sysRoot, clock) {
  // Without a bus no value ever arrives, so `onBattery_` stays empty and reads go to `supplies_`.
  if (!bus_.isConnected()) return;
  // Connecting by service name makes the bus deliver only what UPower itself sends.
  bus_.connect(kService, kPath, kPropertiesInterface, QStringLiteral("PropertiesChanged"), this,
               SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
  watcher_.setConnection(bus_);
  watcher_.setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
  watcher_.addWatchedService(kService);
  connect(&watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
          [this](const QString&, const QString&, const QString& newOwner) {
            // Runs when UPower starts, stops or is replaced. What the former owner said no longer
            // counts, nor does a reply of its that is still to come; an empty new owner means
            // there is nobody to ask.
            ++generation_;
            setOnBattery(std::nullopt);
            if (!newOwner.isEmpty()) requestOnBattery();
          });
  requestOnBattery();
}

std::optional<bool> UPowerPowerSource::isOnBattery() {
  std::optional<bool> told;
  {
    // The lock covers only the copy, so the main thread can store a new value while `supplies_` is
    // being asked.
    const std::lock_guard lock(mutex_);
    told = onBattery_;
  }
  return told ? told : supplies_.isOnBattery();
}

void UPowerPowerSource::setOnBattery(std::optional<bool> onBattery) {
  const std::lock_guard lock(mutex_);
  onBattery_ = onBattery;
}

void UPowerPowerSource::requestOnBattery() {
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kPropertiesInterface, QStringLiteral("Get"));
  call << kInterface << kOnBattery;
  auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
  // The generation is captured as the request goes out: sent at 0, with a signal raising it to 1
  // meanwhile, the reply finds 0 against 1 and is dropped.
  connect(pending, &QDBusPendingCallWatcher::finished, this,
          [this, generation = generation_](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            const QDBusPendingReply<QDBusVariant> reply = *finished;
            if (reply.isError() || generation != generation_) return;
            const QVariant value = reply.value().variant();
            if (value.typeId() == QMetaType::Bool) setOnBattery(value.toBool());
          });
}

void UPowerPowerSource::propertiesChanged(const QString& interface, const QVariantMap& changed,
                                          const QStringList& invalidated) {
  if (interface != kInterface) return;
  const auto value = changed.constFind(kOnBattery);
  if (value != changed.constEnd() && value->typeId() == QMetaType::Bool) {
    ++generation_;
    setOnBattery(value->toBool());
  } else if (invalidated.contains(kOnBattery)) {
    // An invalidated property comes without its new value. The generation must rise before the new
    // request, which captures it; otherwise that request's own reply would be dropped.
    ++generation_;
    setOnBattery(std::nullopt);
    requestOnBattery();
  }
}

}  // namespace tw
