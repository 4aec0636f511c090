/*
 * Starts the program in a fixed order: the single-instance gate, the core, then the shell, which
 * is given the core's monitor. Until that succeeds both pointers are null, so controller() returns
 * null and a reopen does nothing.
 */
#include "app/AppDelegate.h"

#include "app/Core.h"
#include "app/Shell.h"
#include "app/SingleInstanceGate.h"
#include "monitor/SystemMonitor.h"
#include "settings/Settings.h"
#include "ui/panel/MenuBarController.h"
#include "ui/panel/MenuBarRenderer.h"
#include "ui/panel/StatusItem.h"

namespace tw {

AppDelegate::AppDelegate(Platform& platform, AlertPresenter& alerts, bool trayAvailable, QObject* parent)
    : QObject(parent), platform_(platform), alerts_(alerts), trayAvailable_(trayAvailable) {}

// The shell is declared after the core and so destroyed before it, while the monitor it was given
// still exists.
AppDelegate::~AppDelegate() = default;

bool AppDelegate::applicationDidFinishLaunching() {
  const LaunchContext launch = platform_.launchContext();
  SingleInstanceGate gate(platform_, alerts_);
  if (!gate.passSingleInstanceGate(launch)) return false;
  core_ = Core::compose(platform_, launch);
  shell_ = std::make_unique<Shell>(platform_, core_->monitor(), trayAvailable_);
  if (shell_->controller().statusItem().showsPicture())
    core_->monitor().setMenuBarRenderer(std::make_unique<MenuBarRenderer>());
  // Listening starts last, when there is a panel to show.
  platform_.instanceChannel().listen(this, [this] { applicationShouldHandleReopen(); });
  return true;
}

MenuBarController* AppDelegate::controller() const { return shell_ ? &shell_->controller() : nullptr; }

void AppDelegate::applicationShouldHandleReopen() {
  if (shell_) shell_->controller().showPanel();
}

}  // namespace tw
