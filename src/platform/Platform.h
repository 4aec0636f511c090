#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>

#include "platform/AppIconSource.h"
#include "platform/Autostart.h"
#include "platform/CPUTicksSource.h"
#include "platform/Clock.h"
#include "platform/DieSensors.h"
#include "platform/FanSensors.h"
#include "platform/GPUSource.h"
#include "platform/HardwareInfo.h"
#include "platform/InstanceChannel.h"
#include "platform/MemorySource.h"
#include "platform/NotificationCenter.h"
#include "platform/PowerSource.h"
#include "platform/PresenceSource.h"
#include "platform/ProcessSource.h"
#include "platform/RunningApplications.h"
#include "platform/RunningCopies.h"
#include "platform/Scheduler.h"
#include "platform/SystemEvents.h"
#include "platform/SystemMonitorLauncher.h"
#include "platform/Termination.h"
#include "platform/ThermalStateSource.h"
#include "platform/UserDefaults.h"
#include "platform/Worker.h"

namespace tw {

// The process's environment and arguments, as start-up reads them.
struct LaunchContext {
  QMap<QString, QString> environment;
  QStringList arguments;
};

// Everything the system reads from the machine and the desktop, in one place: the Linux backend
// in the program, the fake one in tests and the scenario runner.
class Platform {
 public:
  virtual ~Platform() = default;

  virtual Clock& clock() = 0;
  virtual Scheduler& scheduler() = 0;
  virtual LaunchContext launchContext() const = 0;
  virtual QString applicationDataFolder() const = 0;
  virtual UserDefaults& userDefaults() = 0;
  virtual NotificationCenter& notifications() = 0;
  virtual Autostart& autostart() = 0;
  virtual RunningCopies& runningCopies() = 0;
  virtual InstanceChannel& instanceChannel() = 0;
  virtual std::unique_ptr<Worker> makeWorker(const std::string& name) = 0;
  // Blocks the calling thread; only the single-instance gate waits like this.
  virtual void blockingPause(double seconds) = 0;
  // Read once, at start.
  virtual HardwareSource& hardware() = 0;
  // The machine's figures, read on the monitor's reading threads, each source one call at a time; the
  // die sensors and fans one sensor or controller at a time, several at once.
  virtual CPUTicksSource& cpuTicks() = 0;
  virtual MemorySource& memory() = 0;
  virtual PowerSource& powerSource() = 0;
  virtual ThermalStateSource& thermalStateSource() = 0;
  virtual GPUSource& gpu() = 0;
  virtual DieSensors& dieSensors() = 0;
  virtual FanSensors& fans() = 0;
  // Main thread only.
  virtual ProcessSource& processes() = 0;
  virtual SystemEvents& systemEvents() = 0;
  virtual Termination& termination() = 0;
  virtual SystemMonitorLauncher& systemMonitor() = 0;
  virtual PresenceSource& presence() = 0;
  virtual AppIconSource& appIcons() = 0;
  virtual RunningApplications& runningApplications() = 0;
};

}  // namespace tw
