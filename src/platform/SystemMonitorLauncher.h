#pragma once

#include <QStringList>
#include <optional>

namespace tw {

// Finds and starts the desktop's own process monitor. Finding reads the installed desktop entries, so
// it runs on a worker, one call at a time.
class SystemMonitorLauncher {
 public:
  virtual ~SystemMonitorLauncher() = default;
  // The command that starts the monitor installed now; none when there is none.
  virtual std::optional<QStringList> find() const = 0;
  // Starts a command `find` gave, detached; false when it did not start.
  virtual bool start(const QStringList& command) = 0;
};

}  // namespace tw
