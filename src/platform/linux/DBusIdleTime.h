#pragma once

#include <QDBusConnection>
#include <QObject>
#include <functional>
#include <optional>

#include "platform/Clock.h"
#include "platform/PresenceSource.h"

namespace tw {

// The seconds since the last input from a session service that counts them: GNOME's
// org.gnome.Mutter.IdleMonitor (mutter itself, X11 and Wayland), or org.freedesktop.ScreenSaver,
// which recent KDE on Wayland answers with an error. Each reading asks again without waiting and
// gives the last answer plus the time since it came; an answer older than a minute, or an error,
// leaves the idle time unknown. Tells nothing of the window in front.
class DBusIdleTime final : public QObject, public PresenceSource {
  Q_OBJECT

 public:
  enum class Service { mutterIdleMonitor, screenSaver };

  // Asks once; `done` says whether the service answered without an error. Dropped with `context`.
  static void probe(const QDBusConnection& bus, Service service, QObject* context, std::function<void(bool)> done);

  DBusIdleTime(QDBusConnection bus, Service service, const Clock& clock, QObject* parent = nullptr);

  PresenceReading read() override;

 private:
  void ask();

  QDBusConnection bus_;
  Service service_;
  const Clock& clock_;
  bool asking_ = false;
  std::optional<double> answeredIdle_;  // seconds
  double answeredAt_ = 0;               // continuous clock
};

}  // namespace tw
