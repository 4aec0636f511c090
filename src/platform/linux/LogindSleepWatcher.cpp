// Sleep and wake: logind's PrepareForSleep(true) before suspend, (false) after resume, with a
// "sleep" delay inhibitor taken through Inhibit. Power-off: PrepareForShutdown(true).
#include "platform/linux/LogindSleepWatcher.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace tw {
namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kInterface = QStringLiteral("org.freedesktop.login1.Manager");

}  // namespace

LogindSleepWatcher::LogindSleepWatcher(QDBusConnection bus, std::function<void(const SleepDelay&)> willSleep,
                                       std::function<void()> didWake, std::function<void()> willPowerOff)
    : bus_(std::move(bus)),
      willSleep_(std::move(willSleep)),
      didWake_(std::move(didWake)),
      willPowerOff_(std::move(willPowerOff)) {
  if (!bus_.isConnected()) return;
  bus_.connect(kService, kPath, kInterface, QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
  bus_.connect(kService, kPath, kInterface, QStringLiteral("PrepareForShutdown"), this, SLOT(prepareForShutdown(bool)));
  watcher_.setConnection(bus_);
  watcher_.setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
  watcher_.addWatchedService(kService);
  connect(&watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
          [this](const QString&, const QString&, const QString& newOwner) {
            // An inhibitor of a logind that is gone holds nothing back.
            ++generation_;
            inhibitor_ = QDBusUnixFileDescriptor();
            // An empty owner means logind left the bus, so a new inhibitor is asked for only once
            // a successor has the name.
            if (!newOwner.isEmpty()) takeInhibitor();
          });
  takeInhibitor();
}

void LogindSleepWatcher::letGo() {
  // An Inhibit call may still be unanswered. Raising the generation makes its answer be dropped on
  // arrival; otherwise it would be stored after the release below and hold suspends back again.
  ++generation_;
  inhibitor_ = QDBusUnixFileDescriptor();
  bus_.disconnect(kService, kPath, kInterface, QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
  // The owner-change handler would otherwise take a new inhibitor when logind restarts.
  QObject::disconnect(&watcher_, nullptr, this, nullptr);
}

void LogindSleepWatcher::takeInhibitor() {
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
  call << QStringLiteral("sleep") << QStringLiteral("Tidewatcher")
       << QStringLiteral("Writing the usage history before sleep") << QStringLiteral("delay");
  auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
  // The lambda keeps the generation as it was when the call went out. A call made at generation 3
  // and answered after a sleep notice has raised it to 4 is ignored, and its descriptor closes
  // with the reply.
  connect(pending, &QDBusPendingCallWatcher::finished, this,
          [this, generation = generation_](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *finished;
            if (reply.isError() || generation != generation_) return;
            inhibitor_ = reply.value();
          });
}

void LogindSleepWatcher::prepareForSleep(bool start) {
  if (start) {
    ++generation_;
    // The exchange empties the member, so the watcher keeps no share of the descriptor and the
    // receivers alone decide how long the suspend waits. If no inhibitor had arrived yet, the
    // delay carries an invalid descriptor and holds nothing.
    auto delay = std::make_shared<QDBusUnixFileDescriptor>(std::exchange(inhibitor_, QDBusUnixFileDescriptor()));
    willSleep_(delay);
  } else {
    // Asked for before the wake notice, so that slow work in its receivers does not put off the
    // request.
    takeInhibitor();
    didWake_();
  }
}

// A cancelled shutdown sends false: nothing to undo.
void LogindSleepWatcher::prepareForShutdown(bool start) {
  if (start) willPowerOff_();
}

}  // namespace tw
