#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>

#include "platform/PresenceSource.h"

namespace tw {

// The window in front as KWin tells it: a small script (shipped with the program) is loaded into
// KWin over D-Bus and run; it calls Activated(pid) on this object, under a bus name of ours, with the
// active window's process whenever the activation changes, and once at start. Only calls from the
// connection that owns org.kde.KWin, the one that loaded the script, are believed. The script is
// unloaded when this object goes. Tells no idle time.
class KWinScriptFront final : public QObject, public PresenceSource, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "ex.kestrelworks.Quillora.KWinFront")

 public:
  static const QString busName;
  static const QString objectPath;
  // The name KWin knows the script by; a copy left loaded by an earlier run is replaced.
  static const QString pluginName;

  // `scriptPath`: the script file; empty when none is installed (nothing is asked then).
  KWinScriptFront(QDBusConnection bus, const QString& scriptPath, QObject* parent = nullptr);
  ~KWinScriptFront() override;

  // True once KWin reported; false after loading failed, no report came in time, or KWin left.
  bool answered() const { return answered_; }
  PresenceReading read() override;

 signals:
  // The first report came, or the script could not be loaded or run, or no report came in time.
  void settled();

 public slots:
  Q_SCRIPTABLE void Activated(int pid);

 private:
  void load(const QString& scriptPath);
  void run(int scriptId);
  void end();

  QDBusConnection bus_;
  QString kwin_;  // unique name of the connection that loaded the script
  QTimer deadline_;
  bool loaded_ = false;
  bool answered_ = false;
  bool settled_ = false;
  std::int32_t pid_ = 0;
};

}  // namespace tw
