/*
 * Picks one idle source and one front source for the session. The session type and desktop are
 * first worked out from the environment; the choice then walks a fixed order of preference and
 * takes the first source that was offered. The two picks are independent, so one can be none while
 * the other is found.
 */
#include "platform/linux/PresenceChoice.h"

#include <QList>
#include <initializer_list>

namespace tw {
namespace {

template <class Source>
Source firstOffered(std::initializer_list<Source> order, const std::set<Source>& offered) {
  for (Source source : order) {
    if (offered.contains(source)) return source;
  }
  return Source::none;
}

}  // namespace

SessionType sessionTypeOf(bool waylandConnects, const QByteArray& xdgSessionType, bool hasDisplay) {
  // A working compositor connection outweighs whatever the variable says, and a display counts
  // only when neither points to Wayland.
  if (waylandConnects || xdgSessionType == "wayland") return SessionType::wayland;
  return hasDisplay ? SessionType::x11 : SessionType::none;
}

Desktop desktopOf(const QByteArray& currentDesktop) {
  // The first recognised name decides: in "ubuntu:GNOME", "ubuntu" matches nothing and "gnome"
  // then settles it.
  for (const QByteArray& name : currentDesktop.split(':')) {
    const QByteArray lower = name.trimmed().toLower();
    if (lower == "gnome") return Desktop::gnome;
    if (lower == "kde") return Desktop::kde;
    if (lower == "sway") return Desktop::sway;
    if (lower == "hyprland") return Desktop::hyprland;
  }
  return Desktop::other;
}

PresenceChoice choosePresenceSources(SessionType session, Desktop desktop, const PresenceOffers& offers) {
  switch (session) {
    case SessionType::none: return {};
    case SessionType::x11:
      return {firstOffered({IdleSource::x11ScreenSaver}, offers.idle),
              firstOffered({FrontSource::x11ActiveWindow}, offers.front)};
    case SessionType::wayland: break;
  }
  // A copy, since offers that do not suit this session are struck out before the order is applied.
  std::set<FrontSource> front = offers.front;
  front.erase(FrontSource::x11ActiveWindow);
  if (desktop != Desktop::kde) front.erase(FrontSource::kwinScript);
  if (desktop != Desktop::gnome) front.erase(FrontSource::gnomeShellExtension);
  return {firstOffered({IdleSource::extIdleNotifier, IdleSource::kdeIdle, IdleSource::mutterIdleMonitor,
                        IdleSource::screenSaverService},
                       offers.idle),
          firstOffered({FrontSource::swayIPC, FrontSource::hyprlandIPC, FrontSource::foreignToplevel,
                        FrontSource::kwinScript, FrontSource::gnomeShellExtension},
                       front)};
}

}  // namespace tw
