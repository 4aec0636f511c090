#include "app/Shell.h"

#include "platform/Platform.h"
#include "sampling/SystemMonitor.h"
#include "ui/kit/AppIconCache.h"
#include "ui/panel/AppUpdater.h"
#include "ui/panel/LaunchAtLogin.h"
#include "ui/panel/MenuBarController.h"
#include "ui/panel/StatusWindow.h"
#include "ui/panel/TrayStatusItem.h"

namespace tw {

Shell::Shell(Platform& platform, SystemMonitor& monitor, bool trayAvailable)
    : launchAtLogin_(std::make_unique<LaunchAtLogin>(platform.autostart())),
      appIcons_(std::make_unique<AppIconCache>(platform.appIcons(), platform.processes(),
                                               platform.makeWorker("app-icons"))) {
  std::unique_ptr<StatusItem> statusItem;
  if (trayAvailable) {
    statusItem = std::make_unique<TrayStatusItem>();
  } else {
    statusItem = std::make_unique<StatusWindow>();
  }
  controller_ = std::make_unique<MenuBarController>(monitor, *launchAtLogin_, std::move(statusItem),
                                                    AppUpdater::shared(), platform.userDefaults(), platform.clock(),
                                                    platform.systemMonitor(), appIcons_.get());
}

// The controller goes first: its panel reads the login item and the icon cache.
Shell::~Shell() { controller_.reset(); }

}  // namespace tw
