/*
 * Checks which app ids are read out of a process's cgroup text, using sample text alone. An empty
 * list means that the process isn't in a unit of an app's own.
 */
#include <gtest/gtest.h>

#include "platform/linux/SystemdAppScope.h"

namespace tw {
namespace {

TEST(SystemdAppScopeTest, TheInnermostUnitNamesTheApp) {
  const std::string user = "/user.slice/user-1000.slice/user@1000.service";
  struct Case {
    std::string cgroup;
    // A list because a unit can leave more than one candidate: the lxd service gives one id from
    // the unit's own name and one that repeats the snap's name.
    std::vector<QString> ids;
  };
  // In app-gnome-firefox\x2desr-4387.scope the prefix, the launcher and the trailing number are
  // dropped and \x2d becomes a hyphen, giving firefox-esr. Unescaping has to follow the splitting,
  // or that hyphen would pass for a separator; one-two-three with bare hyphens gives nothing. The
  // search runs outwards from the end of the path: build-sandbox is no unit, so the Builder scope
  // around it counts, but a vte-spawn scope ends the search even inside an app's slice.
  const std::vector<Case> cases = {
      {"0::" + user + "/app.slice/app-gnome-firefox\\x2desr-4387.scope\n", {"firefox-esr"}},
      {"0::" + user + "/app.slice/app-gnome-org.gnome.TextEditor-5120.scope\n", {"org.gnome.TextEditor"}},
      {"0::" + user + "/app.slice/app-org.kde.okular-8f2d6c1e0a9b47c3b5d4e6f7a8b9c0d1.scope\n", {"org.kde.okular"}},
      {"0::" + user + "/app.slice/app-org.kde.dolphin@3c0e8a6a1f2b4d0b9f4e2b1a7d5c9e33.service\n", {"org.kde.dolphin"}},
      {"0::" + user + "/app.slice/app-org.kde.kdeconnect.daemon@autostart.service\n", {"org.kde.kdeconnect.daemon"}},
      {"0::" + user + "/app.slice/app-KDE-org.kde.konsole.service\n", {"org.kde.konsole"}},
      {"0::" + user + "/app.slice/app-flatpak-com.spotify.Client-52311.scope\n", {"com.spotify.Client"}},
      {"0::" + user + "/app.slice/snap.firefox.firefox-6f1c0d1e-3a2b-4c5d-9e8f-0a1b2c3d4e5f.scope\n",
       {"firefox_firefox"}},
      {"0::" + user + "/app.slice/snap.code.code.6f1c0d1e-3a2b-4c5d-9e8f-0a1b2c3d4e5f.scope\n", {"code_code"}},
      {"0::" + user + "/app.slice/snap.telegram-desktop.telegram-desktop-6f1c0d1e-3a2b-4c5d-9e8f-0a1b2c3d4e5f.scope\n",
       {"telegram-desktop_telegram-desktop"}},
      {"0::/system.slice/snap.lxd.daemon.service\n", {"lxd_daemon", "lxd_lxd"}},
      {"0::" + user + "/app.slice/dbus-:1.2-org.gnome.Nautilus@0.service\n", {"org.gnome.Nautilus"}},
      {"0::" + user + "/app.slice/app-gnome-org.gnome.Builder-77.scope/build-sandbox\n", {"org.gnome.Builder"}},
      {"1:name=systemd:" + user + "/gnome-launched-emacs.desktop-21457.scope\n0::" + user +
           "/gnome-launched-emacs.desktop-21457.scope\n",
       {"emacs"}},
      {"1:name=systemd:/user.slice/flatpak-org.gimp.GIMP-3120.scope\n", {"org.gimp.GIMP"}},
      // Not an app's own unit.
      {"0::" + user + "/app.slice/app-org.gnome.Terminal.slice/vte-spawn-2bc0a1d2.scope\n", {}},
      {"0::" + user + "/session.slice/org.gnome.Shell@wayland.service\n", {}},
      {"0::/user.slice/user-1000.slice/session-3.scope\n", {}},
      {"0::/system.slice/NetworkManager.service\n", {}},
      {"0::/\n", {}},
      {"0::" + user + "/app.slice/app-gnome-one-two-three-4.scope\n", {}},
      {"0::" + user + "/app.slice/app-gnome-a\\x2fb-4.scope\n", {}},  // an id with a slash
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(appIdsOfCgroup(c.cgroup), c.ids) << c.cgroup;
}

}  // namespace
}  // namespace tw
