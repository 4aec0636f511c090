/*
 * Lets one copy of the program reach another over the session bus: listen() exports this object
 * and claims the service name, and askRunningCopyToReopen() calls Reopen on the name's owner.
 */
#include "platform/linux/DBusInstanceChannel.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace tw {
namespace {

const QString kService = QStringLiteral("ex.kestrelworks.Quillora");
const QString kPath = QStringLiteral("/ex/kestrelworks/Quillora");
const QString kInterface = QStringLiteral("ex.kestrelworks.Quillora.Application");

}  // namespace

void DBusInstanceChannel::listen(QObject* context, std::function<void()> onReopen) {
  context_ = context;
  onReopen_ = std::move(onReopen);
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  // The object goes first, so a caller that finds the name also finds the object.
  bus.registerObject(kPath, this, QDBusConnection::ExportAllSlots);
  bus.registerService(kService);
}

void DBusInstanceChannel::askRunningCopyToReopen() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  // Waits at most 1000 ms; the reply is not looked at.
  bus.call(QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Reopen")), QDBus::Block, 1000);
}

void DBusInstanceChannel::Reopen() {
  if (context_ && onReopen_) onReopen_();
}

}  // namespace tw
