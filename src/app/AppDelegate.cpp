#include "app/AppDelegate.h"

#include "app/Core.h"
#include "app/Settings.h"
#include "app/SingleInstanceGate.h"
#include "ui/panel/AppUpdater.h"
#include "ui/panel/LaunchAtLogin.h"
#include "ui/panel/MenuBarController.h"

namespace tw {

AppDelegate::AppDelegate(Platform& platform, AlertPresenter& alerts, bool trayAvailable, QObject* parent)
    : QObject(parent), platform_(platform), alerts_(alerts), trayAvailable_(trayAvailable) {}

AppDelegate::~AppDelegate() = default;

bool AppDelegate::applicationDidFinishLaunching() {
  const LaunchContext launch = platform_.launchContext();
  SingleInstanceGate gate(platform_, alerts_);
  if (!gate.passSingleInstanceGate(launch)) return false;
  core_ = Core::compose(platform_, launch);
  launchAtLogin_ = std::make_unique<LaunchAtLogin>(platform_.autostart());
  controller_ = std::make_unique<MenuBarController>(core_->monitor(), *launchAtLogin_, trayAvailable_);
  AppUpdater::shared();
  platform_.instanceChannel().listen(this, [this] { applicationShouldHandleReopen(); });
  return true;
}

void AppDelegate::applicationShouldHandleReopen() {
  if (controller_) controller_->showPanel();
}

}  // namespace tw
