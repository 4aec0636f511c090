#pragma once

#include <memory>

namespace tw {

class AppIconCache;
class AppWindows;
class LaunchAtLogin;
class MenuBarController;
class Platform;
class RecorderLink;
class ReturnPressesFocus;
class SystemMonitor;
class SystemMonitorApp;
class ViewContext;

// The program's visible side over a composed monitor: the login item, the one icon cache, the
// system monitor as found, the one view context the panel and every window read, the window
// keeper, and the status item with its panel, made as start-up makes them.
class Shell {
 public:
  // Without a tray host, a small window stands in for the tray icon.
  Shell(Platform& platform, SystemMonitor& monitor, bool trayAvailable);
  ~Shell();

  MenuBarController& controller() const { return *controller_; }
  const ViewContext& viewContext() const { return *context_; }

 private:
  // Return presses the focused button in the panel and every window.
  std::unique_ptr<ReturnPressesFocus> returnKey_;
  std::unique_ptr<LaunchAtLogin> launchAtLogin_;
  std::unique_ptr<AppIconCache> appIcons_;
  std::unique_ptr<SystemMonitorApp> systemMonitorApp_;
  std::unique_ptr<ViewContext> context_;
  // The Usage Advisor's link to the recorder, kept beyond any window so a load ends cleanly after one closes.
  std::unique_ptr<RecorderLink> advisorLink_;
  std::unique_ptr<AppWindows> windows_;
  std::unique_ptr<MenuBarController> controller_;
};

}  // namespace tw
