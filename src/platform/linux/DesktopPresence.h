#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "platform/Clock.h"
#include "platform/PresenceSource.h"
#include "platform/linux/DesktopEntryIndex.h"
#include "platform/linux/PresenceChoice.h"

namespace tw {

class ForeignToplevelFront;
class HyprlandFront;
class KWinScriptFront;
class ShellExtensionFront;
class SwayFront;
class WaylandConnection;
class X11Presence;

// Presence from the session's own desktop. The session is decided once at start; in an X11 session
// the X server tells both halves. In a Wayland session the compositor's sources are asked at start,
// and once all have answered (or failed) the first idle source and the first front source that
// answered serve from then on (choosePresenceSources). Until then, and for a half no source
// tells, the reading leaves it unknown. Xwayland's view serves a Wayland session only for the
// window the toplevel list says is in front, when that is an X window Xwayland shows: its process
// is then known, not only its app.
class DesktopPresence final : public QObject, public PresenceSource {
  Q_OBJECT

 public:
  struct Environment {
    QByteArray waylandDisplay;     // WAYLAND_DISPLAY
    QByteArray sessionType;        // XDG_SESSION_TYPE
    QByteArray display;            // DISPLAY
    QByteArray currentDesktop;     // XDG_CURRENT_DESKTOP
    QByteArray swaySocket;         // SWAYSOCK
    QByteArray runtimeDir;         // XDG_RUNTIME_DIR
    QByteArray hyprlandSignature;  // HYPRLAND_INSTANCE_SIGNATURE
    QByteArray hostName;
    DesktopSearchPaths desktopEntries;  // to match the toplevel list's app ids
    QString kwinScript;                 // the installed KWin script that reports the active window; empty if none

    static Environment fromProcess();
  };

  DesktopPresence(const Environment& environment, QDBusConnection sessionBus, const Clock& clock);
  ~DesktopPresence() override;

  PresenceReading read() override;
  FrontTelling frontTelling() const override;
  // Absent while the sources are still being asked.
  const std::optional<PresenceChoice>& choice() const { return choice_; }

 signals:
  void chosen();

 private:
  void settleOne();
  PresenceReading frontReading();

  Desktop desktop_;
  SessionType session_;
  QDBusConnection bus_;
  const Clock& clock_;
  int unsettled_ = 0;
  PresenceOffers offers_;
  std::optional<PresenceChoice> choice_;
  std::unique_ptr<X11Presence> x11_;
  std::unique_ptr<WaylandConnection> wayland_;
  std::unique_ptr<SwayFront> sway_;
  std::unique_ptr<HyprlandFront> hyprland_;
  std::unique_ptr<ForeignToplevelFront> toplevels_;
  std::unique_ptr<X11Presence> xwayland_;  // only for the toplevel list's X windows
  DesktopSearchPaths desktopEntries_;
  std::unique_ptr<KWinScriptFront> kwin_;
  std::unique_ptr<ShellExtensionFront> shell_;
  PresenceSource* front_ = nullptr;  // the chosen one of them
  std::unique_ptr<PresenceSource> idle_;
};

}  // namespace tw
