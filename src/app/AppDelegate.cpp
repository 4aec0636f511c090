#include "app/AppDelegate.h"

#include "app/Core.h"
#include "app/Settings.h"
#include "app/SingleInstanceGate.h"
#include "sampling/SystemMonitor.h"
#include "ui/panel/AppIconCache.h"
#include "ui/panel/AppUpdater.h"
#include "ui/panel/LaunchAtLogin.h"
#include "ui/panel/MenuBarController.h"
#include "ui/panel/MenuBarRenderer.h"
#include "ui/panel/StatusWindow.h"
#include "ui/panel/TrayStatusItem.h"

namespace tw {

AppDelegate::AppDelegate(Platform& platform, AlertPresenter& alerts, bool trayAvailable, QObject* parent)
    : QObject(parent), platform_(platform), alerts_(alerts), trayAvailable_(trayAvailable) {}

AppDelegate::~AppDelegate() = default;

bool AppDelegate::applicationDidFinishLaunching() {
  const LaunchContext launch = platform_.launchContext();
  SingleInstanceGate gate(platform_, alerts_);
  if (!gate.passSingleInstanceGate(launch)) return false;
  core_ = Core::compose(platform_, launch);
  core_->monitor().setMenuBarRenderer(std::make_unique<MenuBarRenderer>());
  launchAtLogin_ = std::make_unique<LaunchAtLogin>(platform_.autostart());
  appIcons_ = std::make_unique<AppIconCache>(platform_.appIcons(), platform_.processes(),
                                             platform_.makeWorker("app-icons"));
  // Without a tray host at start, a small window stands in for the tray icon.
  std::unique_ptr<StatusItem> statusItem;
  if (trayAvailable_) {
    statusItem = std::make_unique<TrayStatusItem>();
  } else {
    statusItem = std::make_unique<StatusWindow>();
  }
  controller_ = std::make_unique<MenuBarController>(core_->monitor(), *launchAtLogin_, std::move(statusItem),
                                                    AppUpdater::shared(), platform_.userDefaults(), platform_.clock(),
                                                    platform_.systemMonitor(), appIcons_.get());
  platform_.instanceChannel().listen(this, [this] { applicationShouldHandleReopen(); });
  return true;
}

void AppDelegate::applicationShouldHandleReopen() {
  if (controller_) controller_->showPanel();
}

}  // namespace tw
