#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "platform/Autostart.h"
#include "platform/HardwareInfo.h"
#include "ui/panel/VersionInfo.h"

class QLabel;

namespace tw {

class HistoryRecorder;
class LaunchAtLogin;
class Settings;
class TextView;
class ViewContext;

// The panel's last block: which machine and how long it has been up, the version, the warnings
// about things to fix outside the program, and the buttons (settings, Usage Advisor, System
// Monitor where the context's is found, Quit). No state of its own: it redraws with the snapshot's
// uptime and whenever a model it reads changes.
class FooterView final : public QWidget {
  Q_OBJECT

 public:
  struct Services {
    Settings& settings;
    LaunchAtLogin& launchAtLogin;
    HistoryRecorder* history;  // absent when nothing is recorded
    HardwareInfo hardware;
    // Read each time the footer is drawn.
    std::function<std::optional<VersionInfo>()> version = &VersionInfo::ofThisBuild;
    // The normal way to end the program.
    std::function<void()> quit;
  };

  FooterView(Services services, const ViewContext* context, QWidget* parent = nullptr);

  void setUptime(std::optional<double> uptime);

  // "<chip line> · Up <uptime>".
  static QString machineLine(const HardwareInfo& hardware, std::optional<double> uptime);
  // " · Tidewatcher <version> (<build>)", or nothing without both.
  static QString versionText(const std::optional<VersionInfo>& version);
  // The failure wins over the approval request.
  static std::optional<QString> launchWarning(LoginItemStatus status, const std::optional<QString>& errorMessage);

  // The warnings shown now, in order.
  QStringList warnings() const;

 private:
  QWidget* warningRow(TextView* text, QWidget* action);
  void refresh();

  Services services_;
  QPointer<const ViewContext> context_;
  std::optional<double> uptime_;
  TextView* machineText_;
  TextView* versionText_;
  QWidget* launchRow_;
  TextView* launchText_;
  QWidget* notificationsRow_;
  QWidget* historyRow_;
};

}  // namespace tw
