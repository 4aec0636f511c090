/*
 * Gathers the Linux implementations of the platform's services in one object that owns them by
 * value. The accessors lend references to these members, so nothing obtained from them may outlive
 * the platform; workers are the exception, made on request and owned by the caller. Some members
 * are built from others, so their declaration order is part of the design: construction follows it
 * and destruction reverses it.
 */
#pragma once

#include "platform/Platform.h"
#include "platform/linux/DBusInstanceChannel.h"
#include "platform/linux/DBusNotificationCenter.h"
#include "platform/linux/DRMGPUSource.h"
#include "platform/linux/DesktopPresence.h"
#include "platform/linux/HwmonSensors.h"
#include "platform/linux/LinuxAppIconSource.h"
#include "platform/linux/LinuxHardware.h"
#include "platform/linux/LinuxProcessSource.h"
#include "platform/linux/LinuxRunningApplications.h"
#include "platform/linux/LinuxSystemEvents.h"
#include "platform/linux/LinuxTermination.h"
#include "platform/linux/ProcMemory.h"
#include "platform/linux/ProcRunningCopies.h"
#include "platform/linux/ProcStatCPUTicks.h"
#include "platform/linux/QtScheduler.h"
#include "platform/linux/SystemClock.h"
#include "platform/linux/ThermalZones.h"
#include "platform/linux/UPowerPowerSource.h"
#include "platform/linux/XdgAutostart.h"
#include "platform/linux/XdgSystemMonitorLauncher.h"

namespace tw {

// The real machine. Needs the Qt application object (names, paths and arguments come from it).
class LinuxPlatform final : public Platform {
 public:
  // Also subscribes the scheduler to wake events, so that needs no separate step after
  // construction.
  LinuxPlatform();

  Clock& clock() override { return clock_; }
  Scheduler& scheduler() override { return scheduler_; }
  // Returned by value and gathered anew on each call, unlike the services below.
  LaunchContext launchContext() const override;
  QString applicationDataFolder() const override;
  UserDefaults& userDefaults() override { return defaults_; }
  NotificationCenter& notifications() override { return notifications_; }
  Autostart& autostart() override { return autostart_; }
  RunningCopies& runningCopies() override { return runningCopies_; }
  InstanceChannel& instanceChannel() override { return instanceChannel_; }
  // Each call makes a separate worker, which the platform does not keep track of.
  std::unique_ptr<Worker> makeWorker(const std::string& name) override;
  // Blocks the thread that calls it; work that should merely happen later belongs with the
  // scheduler.
  void blockingPause(double seconds) override;
  CPUTicksSource& cpuTicks() override { return cpuTicks_; }
  HardwareSource& hardware() override { return hardware_; }
  MemorySource& memory() override { return memory_; }
  PowerSource& powerSource() override { return powerSource_; }
  ThermalStateSource& thermalStateSource() override { return thermalState_; }
  DieSensors& dieSensors() override { return dieSensors_; }
  FanSensors& fans() override { return fans_; }
  GPUSource& gpu() override { return gpu_; }
  ProcessSource& processes() override { return processes_; }
  SystemEvents& systemEvents() override { return systemEvents_; }
  Termination& termination() override { return termination_; }
  SystemMonitorLauncher& systemMonitor() override { return systemMonitor_; }
  PresenceSource& presence() override { return presence_; }
  AppIconSource& appIcons() override { return appIcons_; }
  RunningApplications& runningApplications() override { return runningApplications_; }

  // Lets go of what the system waits on this process for (logind's sleep delay), at the end of the
  // program: a platform kept for a worker left stuck in a read lives on with the lingering process.
  void letGoOfTheSystem() { systemEvents_.letGo(); }

 private:
  // Declared first because powerSource_, gpu_ and presence_ are constructed with it.
  SystemClock clock_;
  // Must stay above systemEvents_, whose wake observer calls into it: the scheduler is then built
  // before the observer is registered and destroyed after the events are gone.
  QtScheduler scheduler_;
  UserDefaults defaults_;
  DBusNotificationCenter notifications_;
  XdgAutostart autostart_;
  ProcRunningCopies runningCopies_;
  DBusInstanceChannel instanceChannel_;
  ProcStatCPUTicks cpuTicks_;
  LinuxHardware hardware_;
  ProcMemory memory_;
  UPowerPowerSource powerSource_;
  ThermalZones thermalState_;
  HwmonDieSensors dieSensors_;
  HwmonFans fans_;
  DRMGPUSource gpu_;
  // Must stay above runningApplications_, which is constructed from it; both therefore work with
  // the same process source.
  LinuxProcessSource processes_;
  // The constructor registers the scheduler here before anyone else can reach this member, which
  // is what makes it the first observer.
  LinuxSystemEvents systemEvents_;
  LinuxTermination termination_;
  XdgSystemMonitorLauncher systemMonitor_;
  DesktopPresence presence_;
  // Searches the desktop entries through an index of its own, separate from the search paths given
  // to processes_ and runningApplications_.
  LinuxAppIconSource appIcons_;
  LinuxRunningApplications runningApplications_;
};

}  // namespace tw
