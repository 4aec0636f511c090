#include "platform/linux/DBusNotificationCenter.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QPointer>
#include <QTimer>

namespace tw {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

}  // namespace

void DBusNotificationCenter::requestPermission(QObject* context, std::function<void(bool granted)> answer) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    QTimer::singleShot(0, context, [answer] { answer(false); });
    return;
  }
  const auto call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("GetServerInformation"));
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), context);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [answer](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    answer(!w->isError());
  });
}

}  // namespace tw
