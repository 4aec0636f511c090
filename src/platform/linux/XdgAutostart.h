#pragma once

#include "platform/Autostart.h"
#include "platform/linux/DesktopEntryIndex.h"

namespace tw {

// An XDG autostart entry, $XDG_CONFIG_HOME/autostart/<name>.desktop. It starts what the installed
// desktop entry (`desktopId` in the desktop's application folders) starts when that is this
// executable, so it outlives upgrades; otherwise this executable by its absolute path (a build folder).
// An entry marked Hidden=true counts as switched off, as desktop sessions treat it; one whose program
// is gone (left by a removed build) is `notFound`, and so is every entry while this executable's path
// is unknown, since there is nothing to start.
class XdgAutostart final : public Autostart {
 public:
  XdgAutostart(QString configFolder, QString executablePath, DesktopSearchPaths desktop = {}, QString desktopId = {});

  LoginItemStatus status() const override;
  QString setEnabled(bool enabled) override;

  QString entryPath() const;

 private:
  // The Exec value an entry written now gets.
  QString exec() const;
  // The real path of the program an Exec value starts, when it is there to start.
  std::optional<QString> program(const QString& exec) const;

  QString configFolder_;
  QString executablePath_;
  DesktopSearchPaths desktop_;
  QString desktopId_;
};

}  // namespace tw
