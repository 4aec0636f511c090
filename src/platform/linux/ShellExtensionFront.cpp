/*
 * Keeps the process id of the focused window as a D-Bus service reports it. The constructor
 * subscribes to the change signal and to the name's owner before it asks for the current value.
 * Replies and signals both end in frontChanged, and read() only returns the state kept, with no
 * bus call.
 */
#include "platform/linux/ShellExtensionFront.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>

namespace tw {
namespace {

// Bounds the wait for a reply; the call is asynchronous, so the event loop keeps running
// meanwhile.
constexpr int callTimeoutMilliseconds = 5000;

}  // namespace

const QString ShellExtensionFront::busName = QStringLiteral("ex.kestrelworks.Quillora.ShellFront");
const QString ShellExtensionFront::objectPath = QStringLiteral("/ex/kestrelworks/Quillora/ShellFront");
const QString ShellExtensionFront::interface = QStringLiteral("ex.kestrelworks.Quillora.ShellFront");

ShellExtensionFront::ShellExtensionFront(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {
  // The signal is taken only from the name's owner: the bus resolves the name for the match.
  bus_.connect(busName, objectPath, interface, QStringLiteral("FrontChanged"), this, SLOT(frontChanged(int)));
  auto* watcher = new QDBusServiceWatcher(busName, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
  connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
          [this](const QString&, const QString&, const QString& newOwner) {
            // A new owner knows nothing of the old one's answer, so the state is cleared first,
            // and asked for again only if there is an owner.
            answered_ = false;
            pid_ = 0;
            if (!newOwner.isEmpty()) ask();
          });
  ask();
}

PresenceReading ShellExtensionFront::read() {
  if (!answered_) return PresenceReading{std::nullopt, std::nullopt, false};
  // An answer of 0 means the service named no process: the pid is absent, yet the reading still
  // counts as answered.
  return PresenceReading{pid_ ? std::optional(pid_) : std::nullopt, std::nullopt, true};
}

void ShellExtensionFront::frontChanged(int pid) {
  pid_ = pid > 0 ? pid : 0;
  answered_ = true;
  settle();
}

void ShellExtensionFront::ask() {
  const QDBusMessage question =
      QDBusMessage::createMethodCall(busName, objectPath, interface, QStringLiteral("FrontPid"));
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(question, callTimeoutMilliseconds), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
    watcher->deleteLater();
    const QDBusMessage reply = watcher->reply();
    // An error, a timeout or a reply of another shape than one int counts as no answer.
    if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1 &&
        reply.arguments().front().typeId() == QMetaType::Int) {
      frontChanged(reply.arguments().front().toInt());
    } else {
      answered_ = false;
      pid_ = 0;
      // Settles on failure too, so that whoever waits for the signal is not left waiting.
      settle();
    }
  });
}

void ShellExtensionFront::settle() {
  // The signal goes out once in the object's life; later changes show only through read().
  if (settled_) return;
  settled_ = true;
  emit settled();
}

}  // namespace tw
