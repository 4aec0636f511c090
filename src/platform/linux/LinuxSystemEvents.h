#pragma once

#include <QDBusConnection>

#include "platform/SystemEvents.h"
#include "platform/linux/ClockChangeWatcher.h"
#include "platform/linux/LogindSleepWatcher.h"

namespace tw {

// Sleep, wake and power-off from logind on the system bus; clock changes from the kernel.
class LinuxSystemEvents final : public SystemEvents {
 public:
  explicit LinuxSystemEvents(QDBusConnection systemBus)
      : sleep_(
            std::move(systemBus), [this](const SleepDelay& delay) { notifyWillSleep(delay); },
            [this] { notifyDidWake(); }, [this] { notifyWillPowerOff(); }),
        clock_([this] { notifyClockDidChange(); }) {}

  // For the end of the program: logind no longer waits for it before a suspend.
  void letGo() { sleep_.letGo(); }

 private:
  LogindSleepWatcher sleep_;
  ClockChangeWatcher clock_;
};

}  // namespace tw
