/*
 * Talks to the desktop's notification server over the session bus without waiting for replies.
 * Permission is judged by whether the server answers an information call, while posting sends one
 * message and ignores the outcome. The two methods share no state, so neither has to run before
 * the other.
 */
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
    // Queued rather than called directly, so the callback runs after this method has returned, as
    // it does when a bus exists.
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

void DBusNotificationCenter::post(const Notification& notification) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  auto call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
  QVariantMap hints;
  hints.insert(QStringLiteral("suppress-sound"), true);
  // An id of 0 replaces no earlier alert, and -1 leaves the expiry time to the server.
  call << QStringLiteral("Tidewatcher") << 0u << QString() << notification.title << notification.body << QStringList()
       << hints << -1;
  // The server's answer is not needed; a missing server just leaves the call unanswered.
  bus.asyncCall(call);
}

}  // namespace tw
