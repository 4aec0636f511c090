#pragma once

#include <memory>

namespace tw {

class AppIconCache;
class LaunchAtLogin;
class MenuBarController;
class Platform;
class SystemMonitor;

// The program's visible side over a composed monitor: the login item, the one icon cache and the
// status item with its panel and windows, made as start-up makes them.
class Shell {
 public:
  // Without a tray host, a small window stands in for the tray icon.
  Shell(Platform& platform, SystemMonitor& monitor, bool trayAvailable);
  ~Shell();

  MenuBarController& controller() const { return *controller_; }

 private:
  std::unique_ptr<LaunchAtLogin> launchAtLogin_;
  std::unique_ptr<AppIconCache> appIcons_;
  std::unique_ptr<MenuBarController> controller_;
};

}  // namespace tw
