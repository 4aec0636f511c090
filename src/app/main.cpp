#include <QApplication>
#include <QSystemTrayIcon>
#include <QTimer>

#include "app/AppDelegate.h"
#include "platform/linux/DesktopId.h"
#include "platform/linux/LinuxPlatform.h"
#include "ui/panel/MessageBoxAlerts.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("tidewatcher"));
  QApplication::setApplicationDisplayName(QStringLiteral("Tidewatcher"));
  QApplication::setDesktopFileName(tw::ownDesktopId());
  // The program lives in the tray; hiding the panel must not end it.
  QApplication::setQuitOnLastWindowClosed(false);

  tw::LinuxPlatform platform;
  tw::MessageBoxAlerts alerts;
  tw::AppDelegate delegate(platform, alerts, QSystemTrayIcon::isSystemTrayAvailable());
  QTimer::singleShot(0, &delegate, [&delegate] {
    if (!delegate.applicationDidFinishLaunching()) QCoreApplication::quit();
  });
  app.exec();
  return 0;
}
