#pragma once

#include "platform/AppIconSource.h"
#include "platform/linux/DesktopEntryIndex.h"
#include "platform/linux/IconTheme.h"

namespace tw {

// An app's icon is the Icon of its desktop entry (found by desktop id, or by the executable its
// Exec or TryExec starts): an absolute path, or a name looked up in the icon themes and pixmaps.
// Entries and icon files are read only when they are regular files of modest size. Keeps its own
// entry index, used only on the icon worker.
class LinuxAppIconSource final : public AppIconSource {
 public:
  static constexpr qint64 maxIconBytes = 2 * 1024 * 1024;

  LinuxAppIconSource(DesktopSearchPaths desktop, IconThemePaths icons);

  std::optional<IconFile> applicationIcon(const QString& desktopId) override;
  std::optional<IconFile> executableIcon(const QString& executablePath) override;

 private:
  std::optional<IconFile> read(const std::optional<DesktopApp>& app);

  DesktopEntryIndex desktop_;
  IconTheme theme_;
};

}  // namespace tw
