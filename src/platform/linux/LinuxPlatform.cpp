/*
 * Builds the platform's services on the live /proc and /sys, the system and session buses and the
 * user's environment and configuration folder. The constructor passes these in and then registers
 * the scheduler for wake events. The remaining methods answer from Qt or the system on each call
 * and keep nothing.
 */
#include "platform/linux/LinuxPlatform.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QSysInfo>
#include <cmath>
#include <limits>

#include "platform/SerialWorker.h"
#include "platform/linux/DesktopId.h"

namespace tw {
namespace {

// Absent when sysconf fails with -1 or the size does not fit 32 bits; ProcMemory is handed the
// absence as it is.
std::optional<std::uint32_t> pageSize() {
  const long bytes = sysconf(_SC_PAGESIZE);
  if (bytes <= 0 || bytes > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(bytes);
}

}  // namespace

// Members are built in the order the header declares them, whatever the order here.
// launchContext() may be called this early because it uses no member, only the process environment
// and the Qt application, which must already exist.
LinuxPlatform::LinuxPlatform()
    : defaults_(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                QStringLiteral("/tidewatcher/tidewatcher.conf")),
      autostart_(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                 QCoreApplication::applicationFilePath(),
                 DesktopSearchPaths::fromEnvironment(launchContext().environment), ownDesktopId()),
      runningCopies_(ProcRunningCopies::forThisProcess()),
      cpuTicks_(QStringLiteral("/proc")),
      hardware_(QStringLiteral("/proc"), QStringLiteral("/sys")),
      memory_(QStringLiteral("/proc"), pageSize()),
      powerSource_(QDBusConnection::systemBus(), QStringLiteral("/sys"), clock_),
      thermalState_(QStringLiteral("/sys")),
      dieSensors_(QStringLiteral("/sys")),
      fans_(QStringLiteral("/sys")),
      gpu_(QStringLiteral("/sys"), QStringLiteral("/proc"), clock_),
      processes_(QStringLiteral("/proc"), DesktopSearchPaths::fromEnvironment(launchContext().environment),
                 GameLibraries::fromEnvironment(launchContext().environment), sysconf(_SC_CLK_TCK)),
      systemEvents_(QDBusConnection::systemBus()),
      systemMonitor_(DesktopSearchPaths::fromEnvironment(launchContext().environment), ownDesktopId()),
      presence_(DesktopPresence::Environment::fromProcess(), QDBusConnection::sessionBus(), clock_),
      appIcons_(DesktopSearchPaths::fromEnvironment(launchContext().environment),
                IconThemePaths::fromEnvironment(launchContext().environment)),
      runningApplications_(processes_, DesktopSearchPaths::fromEnvironment(launchContext().environment)) {
  // First among the wake's observers, so work due during the sleep runs before anything else reacts.
  systemEvents_.observe(&scheduler_,
                        {.willSleep = {}, .didWake = [this] { scheduler_.didWake(); }, .clockDidChange = {}});
}

// Reads the environment and arguments afresh on each call. Keep it free of members: the
// constructor calls it while most of them are still unbuilt.
LaunchContext LinuxPlatform::launchContext() const {
  LaunchContext context;
  const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const QString& key : environment.keys()) context.environment.insert(key, environment.value(key));
  context.arguments = QCoreApplication::arguments();
  return context;
}

QString LinuxPlatform::applicationDataFolder() const {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

std::unique_ptr<Worker> LinuxPlatform::makeWorker(const std::string& name) {
  return std::make_unique<SerialWorker>(name);
}

// Holds up the calling thread for the whole time, rounded to the nearest microsecond: 0.25 becomes
// 250000.
void LinuxPlatform::blockingPause(double seconds) { usleep(static_cast<useconds_t>(std::llround(seconds * 1e6))); }

}  // namespace tw
