#pragma once

#include <QDBusConnection>
#include <QObject>
#include <cstdint>

#include "platform/PresenceSource.h"

namespace tw {

// The window in front as GNOME Shell tells it through the extension shipped with the program (the
// user enables it): the extension owns a bus name of ours and publishes the focused window's process,
// asked once and then followed by its FrontChanged signal. Tells no idle time.
class ShellExtensionFront final : public QObject, public PresenceSource {
  Q_OBJECT

 public:
  static const QString busName;
  static const QString objectPath;
  static const QString interface;

  explicit ShellExtensionFront(QDBusConnection bus, QObject* parent = nullptr);

  // True while the extension answers; false before its first answer and after it left.
  bool answered() const { return answered_; }
  PresenceReading read() override;

 signals:
  // The first answer came, or the extension did not answer.
  void settled();

 private slots:
  void frontChanged(int pid);

 private:
  void ask();
  void settle();

  QDBusConnection bus_;
  bool answered_ = false;
  bool settled_ = false;
  std::int32_t pid_ = 0;
};

}  // namespace tw
