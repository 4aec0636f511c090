#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <functional>

#include "platform/SystemEvents.h"

namespace tw {

// Sleep and wake from logind's PrepareForSleep on the system bus. The signal is taken only from the
// current owner of org.freedesktop.login1: connecting by that service name makes the bus deliver
// only what logind itself sends, whoever else emits a signal with the same path and interface.
// A delay inhibitor is held while awake so that work can finish before suspend; the sleep notice
// hands it over as the SleepDelay, and it is released when the last holder lets go (logind stops
// waiting after its own limit, 5 s by default). A new one is taken on wake and whenever logind
// restarts. PrepareForShutdown(true), from the same sender, tells of a power-off or restart; no
// inhibitor is taken for it, as the session's end also sends SIGTERM. Without a system bus or
// without logind nothing happens, quietly.
class LogindSleepWatcher final : public QObject {
  Q_OBJECT

 public:
  LogindSleepWatcher(QDBusConnection bus, std::function<void(const SleepDelay&)> willSleep,
                     std::function<void()> didWake, std::function<void()> willPowerOff);

  // Lets go of the delay inhibitor for good and takes no other, for the end of the program: a process
  // whose reading thread lingers in a read the kernel cannot cut short keeps every descriptor to its
  // end, and would hold each suspend back by logind's limit.
  void letGo();

 private slots:
  void prepareForSleep(bool start);
  void prepareForShutdown(bool start);

 private:
  void takeInhibitor();

  QDBusConnection bus_;
  QDBusServiceWatcher watcher_;
  std::function<void(const SleepDelay&)> willSleep_;
  std::function<void()> didWake_;
  std::function<void()> willPowerOff_;
  QDBusUnixFileDescriptor inhibitor_;
  // Raised when the inhibitor is given away or logind changes, so a late answer is not kept.
  quint64 generation_ = 0;
};

}  // namespace tw
