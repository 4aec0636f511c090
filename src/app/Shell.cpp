/*
 * Builds the visible side in dependency order: the services and the view context first, then the
 * windows, then the controller that takes them all. The context is given plain pointers to the
 * icon cache, the windows and the system monitor app, while Shell keeps ownership. Windows with
 * their own pages come from factories registered here, which read Shell's members when they run.
 * The destructor takes the users down before what they use.
 */
#include "app/Shell.h"

#include "history/recording/HistoryRecorder.h"
#include "monitor/SystemMonitor.h"
#include "platform/Platform.h"
#include "settings/Settings.h"
#include "ui/advisor/HistoryReportWindow.h"
#include "ui/advisor/RecorderLink.h"
#include "ui/detail/MemoryDetailWindow.h"
#include "ui/kit/AppIconCache.h"
#include "ui/kit/AppWindows.h"
#include "ui/kit/ReturnKey.h"
#include "ui/kit/SystemMonitorApp.h"
#include "ui/kit/ViewContext.h"
#include "ui/panel/AppUpdater.h"
#include "ui/panel/LaunchAtLogin.h"
#include "ui/panel/MenuBarController.h"
#include "ui/panel/StatusNotifierItem.h"
#include "ui/panel/StatusWindow.h"
#include "ui/panel/TrayStatusItem.h"

namespace tw {

Shell::Shell(Platform& platform, SystemMonitor& monitor, bool trayAvailable)
    : returnKey_(std::make_unique<ReturnPressesFocus>()),
      launchAtLogin_(std::make_unique<LaunchAtLogin>(platform.autostart())),
      appIcons_(
          std::make_unique<AppIconCache>(platform.appIcons(), platform.processes(), platform.makeWorker("app-icons"))),
      systemMonitorApp_(
          std::make_unique<SystemMonitorApp>(platform.systemMonitor(), platform.makeWorker("system-monitor"))),
      context_(std::make_unique<ViewContext>()),
      windows_(std::make_unique<AppWindows>(monitor, platform.userDefaults(), *context_)) {
  context_->setAppIconCache(appIcons_.get());
  // The windows are constructed with the context, so the context can be told of them only now that
  // both exist.
  context_->setAppWindows(windows_.get());
  context_->setSystemMonitorApp(systemMonitorApp_.get());
  windows_->setPageFactory(AppWindows::Window::memory, [this, &monitor, &platform](const ViewContext& context) {
    return new MemoryDetailWindow(monitor, &windows_->memoryFocus(), context,
                                  ProgramPageServices{nullptr, &platform.processes(), &platform.runningApplications()});
  });
  // Without a recorder the link stays null, and the report window below is handed a null pointer.
  if (HistoryRecorder* history = monitor.history()) advisorLink_ = std::make_unique<RecorderLink>(*history);
  windows_->setPageFactory(AppWindows::Window::usageAdvisor, [this, &platform, &monitor](const ViewContext& context) {
    ReportHardware hardware{monitor.hardware().chip, std::nullopt};
    // A missing reading or a total of 0 leaves memoryBytes empty, so an unknown size is not passed
    // on as zero bytes.
    if (monitor.memory() && monitor.memory()->total > 0) hardware.memoryBytes = monitor.memory()->total;
    return new HistoryReportWindow(advisorLink_.get(), hardware, platform.clock(), platform.scheduler(), &context);
  });
  // Every view names and sorts programs by the user's overrides, followed as they change.
  Settings& settings = monitor.settings();
  // Set once by hand, because the signal connected next reports later changes and not the present
  // value.
  context_->setProgramOverrides(settings.programOverrides());
  // With the context as receiver, Qt drops the connection when the context is destroyed, so the
  // lambda cannot run on a dead one.
  QObject::connect(&settings, &Settings::programOverridesChanged, context_.get(),
                   [this, &settings] { context_->setProgramOverrides(settings.programOverrides()); });
  // The first match wins: with a watcher on the bus, our own item is used even when trayAvailable
  // is false.
  std::unique_ptr<StatusItem> statusItem;
  // Qt's tray icon drops the click's position that a StatusNotifier host gives; our own item keeps it.
  if (StatusNotifierItem::watcherPresent(QDBusConnection::sessionBus())) {
    statusItem = std::make_unique<StatusNotifierItem>(QDBusConnection::sessionBus());
  } else if (trayAvailable) {
    statusItem = std::make_unique<TrayStatusItem>();
  } else {
    statusItem = std::make_unique<StatusWindow>(&platform.userDefaults());
  }
  controller_ = std::make_unique<MenuBarController>(monitor, *launchAtLogin_, std::move(statusItem),
                                                    AppUpdater::shared(), platform.clock(), *windows_, *context_);
}

// The controller goes first, then the windows: both read the context, the login item and the icon
// cache.
Shell::~Shell() {
  controller_.reset();
  windows_.reset();
  // Report windows were given this raw pointer, so the link goes after them.
  advisorLink_.reset();
}

}  // namespace tw
