// Will-terminate: QCoreApplication::aboutToQuit, emitted once the event loop has ended, whether the
// user chose Quit or SIGTERM, SIGINT or SIGHUP arrived (they end the loop through SignalPipe).
#include "platform/linux/LinuxTermination.h"

#include <QCoreApplication>

namespace tw {

// A signal ends the loop unconditionally: exit() is not refused by a window that declines to close.
LinuxTermination::LinuxTermination() : signalPipe_([] { QCoreApplication::exit(0); }) {
  if (QCoreApplication* application = QCoreApplication::instance()) {
    connect(application, &QCoreApplication::aboutToQuit, this, [this] { notifyWillTerminate(); });
  }
}

}  // namespace tw
