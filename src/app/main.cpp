#include <signal.h>

#include <QApplication>
#include <QSystemTrayIcon>
#include <QTimer>
#include <memory>
#include <optional>

#include "app/AppDelegate.h"
#include "app/SingleInstanceGate.h"
#include "platform/QuitBoundWorker.h"
#include "platform/linux/DesktopId.h"
#include "platform/linux/LinuxPlatform.h"
#include "ui/panel/MessageBoxAlerts.h"

namespace {

// A write to a pipe or socket whose reader has gone (standard error to a journal that restarted or a
// terminal pipe that closed, where Qt writes its warnings) then fails with EPIPE instead of ending the
// program without a word or a core. Caught rather than ignored: the programs it starts get the
// default back.
extern "C" void brokenPipe(int) {}

}  // namespace

int main(int argc, char** argv) {
  struct sigaction onBrokenPipe {};
  onBrokenPipe.sa_handler = brokenPipe;
  sigemptyset(&onBrokenPipe.sa_mask);
  onBrokenPipe.sa_flags = SA_RESTART;
  sigaction(SIGPIPE, &onBrokenPipe, nullptr);
  // The panel's frames are small regions. Put through shared memory, each waits for the X
  // server's completion event before its region is painted again: a round trip and a wake-up
  // per frame, dearer than sending the few pixels over the connection.
  if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
  // A Wayland client cannot place its own windows, and the panel must hang by its icon, inside the
  // screen: in a Wayland session the program stays an X client (Xwayland) unless the user chose a
  // platform. Programs it starts choose their own.
  const bool choosePlatform = !qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && qEnvironmentVariableIsSet("DISPLAY");
  if (choosePlatform) qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  if (choosePlatform) qunsetenv("QT_QPA_PLATFORM");
  QApplication::setApplicationName(QStringLiteral("tidewatcher"));
  QApplication::setApplicationDisplayName(QStringLiteral("Tidewatcher"));
  QApplication::setDesktopFileName(tw::ownDesktopId());
  // The program lives in the tray; hiding the panel must not end it.
  QApplication::setQuitOnLastWindowClosed(false);

  auto platform = std::make_unique<tw::LinuxPlatform>();
  {
    // From the end of the event loop the workers' ends share one deadline; it goes after them.
    std::optional<tw::QuitBoundWorker::Quit> quit;
    tw::MessageBoxAlerts alerts;
    tw::AppDelegate delegate(*platform, alerts, QSystemTrayIcon::isSystemTrayAvailable());
    QTimer::singleShot(0, &delegate, [&delegate] {
      if (!delegate.applicationDidFinishLaunching()) QCoreApplication::quit();
    });
    app.exec();
    quit.emplace();
  }
  // The history has been written and closed, or is kept by a store left stuck with its own lock. A
  // thread stuck in a read that never returns keeps the process, and all it holds, past this end; a
  // later start must find the instance lock free, and a suspend must not wait for logind's delay lock.
  // The bus name goes with the bus connection as the process exits, before the gate of a later start
  // stops seeing this copy run.
  tw::SingleInstanceGate::releaseInstanceLock();
  platform->letGoOfTheSystem();
  // A worker left stuck at the end (a read of a file system that hangs) still reads through the
  // platform's sources once its read returns: they stay to the process's end.
  if (tw::QuitBoundWorker::anyLeftRunning()) static_cast<void>(platform.release());
  return 0;
}
