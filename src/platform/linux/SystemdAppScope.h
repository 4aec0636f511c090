#pragma once

#include <QString>
#include <string_view>
#include <vector>

namespace tw {

// The desktop ids that a process's cgroup names, best first; empty when the process does not run
// in an app's own unit. Desktops start each app in a systemd unit named after its desktop id:
//   app[-<launcher>]-<id>-<random>.scope, app[-<launcher>]-<id>[@<random>].service,
//   the older gnome-launched-<id>.desktop-<pid>.scope and flatpak-<id>-<pid>.scope,
//   snap.<snap>.<app>[-.]<uuid>.scope and snap.<snap>.<app>.service (desktop id <snap>_<app>),
//   and dbus-:<bus>-<name>@<n>.service for an app the message bus started by its name.
// Only the innermost unit counts: a shell in a terminal tab has a unit of its own, and is not the
// terminal. `cgroupFile` is /proc/PID/cgroup: the unified `0::` line, else the `name=systemd` one.
std::vector<QString> appIdsOfCgroup(std::string_view cgroupFile);

}  // namespace tw
