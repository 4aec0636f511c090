/*
 * Turns a desktop id or an executable path into the path and bytes of an app's icon. Both lookups
 * refresh the entry index first, then hand the entry they found to one shared read.
 */
#include "platform/linux/LinuxAppIconSource.h"

#include "platform/RegularFile.h"

namespace tw {

LinuxAppIconSource::LinuxAppIconSource(DesktopSearchPaths desktop, IconThemePaths icons)
    : desktop_(std::move(desktop)), theme_(std::move(icons)) {}

std::optional<IconFile> LinuxAppIconSource::applicationIcon(const QString& desktopId) {
  desktop_.refresh();
  return read(desktop_.application(desktopId));
}

std::optional<IconFile> LinuxAppIconSource::executableIcon(const QString& executablePath) {
  desktop_.refresh();
  return read(desktop_.applicationForExecutable(executablePath));
}

std::optional<IconFile> LinuxAppIconSource::read(const std::optional<DesktopApp>& app) {
  if (!app || app->icon.isEmpty()) return std::nullopt;
  // "/opt/a/icon.png" is taken as it stands; a bare "editor" goes through the theme lookup, which
  // may find nothing.
  const std::optional<QString> path =
      app->icon.startsWith(u'/') ? std::optional<QString>(app->icon) : theme_.find(app->icon);
  if (!path) return std::nullopt;
  const std::optional<QByteArray> contents = readRegularFile(*path, maxIconBytes);
  if (!contents) return std::nullopt;
  return IconFile{*path, *contents};
}

}  // namespace tw
