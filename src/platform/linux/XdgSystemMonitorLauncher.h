#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "platform/SystemMonitorLauncher.h"
#include "platform/linux/DesktopEntryIndex.h"

namespace tw {

// The first desktop entry in the XDG data dirs whose Categories hold both System and Monitor,
// ours excluded, started detached from its Exec without a shell. Entries that open a window come
// first; a terminal program (Terminal=true) starts only through x-terminal-emulator.
class XdgSystemMonitorLauncher final : public SystemMonitorLauncher {
 public:
  XdgSystemMonitorLauncher(DesktopSearchPaths paths, QString ownId);

  // The program's real path followed by its arguments, field codes removed, behind
  // "x-terminal-emulator -e" for a terminal program; absent when no entry qualifies, its program
  // is not installed, or a terminal program has no terminal to run in.
  std::optional<QStringList> find() const override;
  bool start(const QStringList& command) override;

 private:
  DesktopSearchPaths paths_;
  QString ownId_;
};

}  // namespace tw
