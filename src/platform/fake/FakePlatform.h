#pragma once

#include "platform/Platform.h"
#include "platform/fake/FakeAppIconSource.h"
#include "platform/fake/FakeAutostart.h"
#include "platform/fake/FakeCPUTicksSource.h"
#include "platform/fake/FakeDieSensors.h"
#include "platform/fake/FakeFanSensors.h"
#include "platform/fake/FakeGPUSource.h"
#include "platform/fake/FakeHardwareSource.h"
#include "platform/fake/FakeInstanceChannel.h"
#include "platform/fake/FakeMemorySource.h"
#include "platform/fake/FakeNotificationCenter.h"
#include "platform/fake/FakePowerSource.h"
#include "platform/fake/FakePresenceSource.h"
#include "platform/fake/FakeProcessSource.h"
#include "platform/fake/FakeRunningApplications.h"
#include "platform/fake/FakeRunningCopies.h"
#include "platform/fake/FakeSystemEvents.h"
#include "platform/fake/FakeSystemMonitorLauncher.h"
#include "platform/fake/FakeTermination.h"
#include "platform/fake/FakeThermalStateSource.h"
#include "platform/fake/ManualClock.h"
#include "platform/fake/ManualScheduler.h"

namespace tw {

// A machine the test scripts: manual clocks, settings in a file of the test's folder, workers that
// run inline, and waits that move the manual clock instead of blocking.
class FakePlatform final : public Platform {
 public:
  // A settings.ini already in dataFolder is read during construction, so a test that wants stored
  // settings at start writes the file first.
  FakePlatform(QString dataFolder, Date start, double uptime);

  Clock& clock() override { return clock_; }
  Scheduler& scheduler() override { return scheduler_; }
  // Returns a copy, so a later setLaunchContext does not reach a caller that already took one.
  LaunchContext launchContext() const override { return launch_; }
  QString applicationDataFolder() const override { return dataFolder_; }
  UserDefaults& userDefaults() override { return defaults_; }
  NotificationCenter& notifications() override { return notifications_; }
  Autostart& autostart() override { return autostart_; }
  RunningCopies& runningCopies() override { return runningCopies_; }
  InstanceChannel& instanceChannel() override { return instanceChannel_; }
  // The name is ignored and the caller owns the result; two calls with one name give two separate
  // workers.
  std::unique_ptr<Worker> makeWorker(const std::string& name) override;
  // Goes through the scheduler rather than straight to the clock, so blockingPause(2) is the same
  // step as the test calling advance(2) on manualScheduler().
  void blockingPause(double seconds) override { scheduler_.advance(seconds); }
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

  // These accessors are not part of Platform, so a test keeps hold of the FakePlatform itself. The
  // references last only as long as it does.
  ManualClock& manualClock() { return clock_; }
  ManualScheduler& manualScheduler() { return scheduler_; }
  FakeNotificationCenter& fakeNotifications() { return notifications_; }
  FakeAutostart& fakeAutostart() { return autostart_; }
  FakeRunningCopies& fakeRunningCopies() { return runningCopies_; }
  FakeInstanceChannel& fakeInstanceChannel() { return instanceChannel_; }
  FakeCPUTicksSource& fakeCPUTicks() { return cpuTicks_; }
  FakeHardwareSource& fakeHardware() { return hardware_; }
  FakeMemorySource& fakeMemory() { return memory_; }
  FakePowerSource& fakePowerSource() { return powerSource_; }
  FakeThermalStateSource& fakeThermalState() { return thermalState_; }
  FakeDieSensors& fakeDieSensors() { return dieSensors_; }
  FakeFanSensors& fakeFans() { return fans_; }
  FakeGPUSource& fakeGPU() { return gpu_; }
  FakeProcessSource& fakeProcesses() { return processes_; }
  FakeSystemEvents& fakeSystemEvents() { return systemEvents_; }
  FakeTermination& fakeTermination() { return termination_; }
  FakeSystemMonitorLauncher& fakeSystemMonitor() { return systemMonitor_; }
  FakePresenceSource& fakePresence() { return presence_; }
  FakeAppIconSource& fakeAppIcons() { return appIcons_; }
  FakeRunningApplications& fakeRunningApplications() { return runningApplications_; }
  void setLaunchContext(LaunchContext launch) { launch_ = std::move(launch); }

 private:
  // Declared ahead of defaults_, whose path is built from this member: the constructor's parameter
  // of similar name has been moved from by then.
  QString dataFolder_;
  // Must stay above scheduler_ and processes_, which take it when they are constructed; members
  // are also destroyed in reverse order, so it outlives both.
  ManualClock clock_;
  ManualScheduler scheduler_;
  UserDefaults defaults_;
  FakeNotificationCenter notifications_;
  FakeAutostart autostart_;
  FakeRunningCopies runningCopies_;
  FakeInstanceChannel instanceChannel_;
  FakeCPUTicksSource cpuTicks_;
  FakeHardwareSource hardware_;
  FakeMemorySource memory_;
  FakePowerSource powerSource_;
  FakeThermalStateSource thermalState_;
  FakeDieSensors dieSensors_;
  FakeFanSensors fans_;
  FakeGPUSource gpu_;
  FakeProcessSource processes_{clock_};
  FakeSystemEvents systemEvents_;
  FakeTermination termination_;
  FakeSystemMonitorLauncher systemMonitor_;
  FakePresenceSource presence_;
  FakeAppIconSource appIcons_;
  FakeRunningApplications runningApplications_;
  LaunchContext launch_;
};

}  // namespace tw
