#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

#include "ui/panel/PanelWindow.h"

class QSystemTrayIcon;
class QMenu;

namespace tw {

class LaunchAtLogin;
class SystemMonitor;

// The tray icon and the panel it opens. Where the desktop has no system tray, the panel is shown
// as an ordinary window instead, so the program can still be reached and quit.
class MenuBarController final : public QObject {
  Q_OBJECT

 public:
  MenuBarController(SystemMonitor& monitor, LaunchAtLogin& launchAtLogin, bool trayAvailable,
                    QObject* parent = nullptr);
  ~MenuBarController() override;

  void showPanel();
  void togglePanel();
  void closePanel();
  bool isPanelVisible() const;
  bool hasTrayIcon() const { return tray_ != nullptr; }
  // The monitor's spoken label, until the tray draws the readings themselves.
  QString trayToolTip() const;
  PanelWindow* panel() const { return panel_; }

 private:
  PanelWindow& ensurePanel();

  SystemMonitor& monitor_;
  LaunchAtLogin& launchAtLogin_;
  bool standalone_;
  QSystemTrayIcon* tray_ = nullptr;
  std::unique_ptr<QMenu> trayMenu_;
  QPointer<PanelWindow> panel_;
};

}  // namespace tw
