#pragma once

namespace tw {

// Starts the desktop's own process monitor, found afresh at each use.
class SystemMonitorLauncher {
 public:
  virtual ~SystemMonitorLauncher() = default;
  // False when there is none or it could not be started; nothing else happens then.
  virtual bool open() = 0;
};

}  // namespace tw
