/*
 * Polls a session service's idle counter without blocking the caller. read() works from the last
 * stored answer and the clock, then sends the next question through ask(); the reply comes in
 * later through the event loop and replaces the stored answer. A reading made before the first
 * reply therefore has no idle time. probe() sends the same question but only reports whether a
 * usable answer came.
 */
#include "platform/linux/DBusIdleTime.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace tw {
namespace {

// An answer this old no longer says when the last input was.
constexpr double answerLifetime = 60;
constexpr int callTimeoutMilliseconds = 5000;

QDBusMessage question(DBusIdleTime::Service service) {
  if (service == DBusIdleTime::Service::mutterIdleMonitor) {
    return QDBusMessage::createMethodCall(
        QStringLiteral("org.gnome.Mutter.IdleMonitor"), QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"),
        QStringLiteral("org.gnome.Mutter.IdleMonitor"), QStringLiteral("GetIdletime"));
  }
  return QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
      QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("GetSessionIdleTime"));
}

// Mutter answers a UInt64, the screen saver a UInt32; both in milliseconds.
std::optional<double> secondsOf(const QDBusMessage& reply) {
  // Errors, timeouts among them, end here as no value.
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) return std::nullopt;
  const QVariant value = reply.arguments().front();
  if (value.typeId() != QMetaType::ULongLong && value.typeId() != QMetaType::UInt) return std::nullopt;
  return static_cast<double>(value.toULongLong()) / 1000.0;
}

template <class Handler>
void call(QDBusConnection bus, DBusIdleTime::Service service, QObject* context, Handler handler) {
  // The watcher is a child of the context, so destroying the context drops the pending call and
  // its handler.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(question(service), callTimeoutMilliseconds), context);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, handler] {
    watcher->deleteLater();
    handler(secondsOf(watcher->reply()));
  });
}

}  // namespace

void DBusIdleTime::probe(const QDBusConnection& bus, Service service, QObject* context,
                         std::function<void(bool)> done) {
  call(bus, service, context, [done = std::move(done)](std::optional<double> seconds) { done(seconds.has_value()); });
}

DBusIdleTime::DBusIdleTime(QDBusConnection bus, Service service, const Clock& clock, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), service_(service), clock_(clock) {
  ask();
}

PresenceReading DBusIdleTime::read() {
  PresenceReading reading{std::nullopt, std::nullopt, false};
  const double age = clock_.continuous() - answeredAt_;
  // An answer of 30 s that came at 1000 reads as 50 s at 1020 and as unknown at 1061. Input made
  // since the answer shows only after the next one.
  if (answeredIdle_ && age >= 0 && age <= answerLifetime) reading.idleSeconds = *answeredIdle_ + age;
  ask();
  return reading;
}

void DBusIdleTime::ask() {
  // One question at a time. The flag cannot stick, because a silent service ends in a timeout,
  // which also reaches the handler.
  if (asking_) return;
  asking_ = true;
  call(bus_, service_, this, [this](std::optional<double> seconds) {
    asking_ = false;
    answeredIdle_ = seconds;
    answeredAt_ = clock_.continuous();
  });
}

}  // namespace tw
