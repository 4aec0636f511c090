#pragma once

#include <QByteArray>
#include <set>

namespace tw {

// Which sources tell presence in this session. A Wayland session is one whose compositor accepts a
// connection or that says so in XDG_SESSION_TYPE; there DISPLAY only names Xwayland, which sees
// neither the input nor the focus of Wayland windows. Decided once at start.
enum class SessionType { x11, wayland, none };

SessionType sessionTypeOf(bool waylandConnects, const QByteArray& xdgSessionType, bool hasDisplay);

enum class Desktop { gnome, kde, sway, hyprland, other };

// From XDG_CURRENT_DESKTOP, a colon-separated list ("ubuntu:GNOME").
Desktop desktopOf(const QByteArray& currentDesktop);

enum class IdleSource { none, extIdleNotifier, kdeIdle, mutterIdleMonitor, screenSaverService, x11ScreenSaver };
enum class FrontSource {
  none,
  swayIPC,
  hyprlandIPC,
  foreignToplevel,
  kwinScript,
  gnomeShellExtension,
  x11ActiveWindow
};

// The sources that answered when asked at start.
struct PresenceOffers {
  std::set<IdleSource> idle;
  std::set<FrontSource> front;
};

struct PresenceChoice {
  IdleSource idle = IdleSource::none;
  FrontSource front = FrontSource::none;

  friend bool operator==(const PresenceChoice&, const PresenceChoice&) = default;
};

// The first source that answered, in the order each kind of session prefers: a compositor's own IPC
// names the process in front, wlroots' toplevel list only its app. The KWin script and the Shell
// extension are tried only on their own desktops; X11 serves X11 sessions only.
PresenceChoice choosePresenceSources(SessionType session, Desktop desktop, const PresenceOffers& offers);

}  // namespace tw
