#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "history/recording/HistorySample.h"
#include "monitor/GPUSampler.h"
#include "platform/CPUTicksSource.h"
#include "platform/Clock.h"
#include "platform/DieSensors.h"
#include "platform/FanSensors.h"
#include "platform/GPUSource.h"
#include "platform/HardwareInfo.h"
#include "platform/MemorySource.h"
#include "platform/NotificationCenter.h"
#include "platform/PowerSource.h"
#include "platform/ProcessSource.h"
#include "platform/QuitBoundWorker.h"
#include "platform/ReadingRounds.h"
#include "platform/Scheduler.h"
#include "platform/SystemEvents.h"
#include "platform/ThermalStateSource.h"
#include "platform/Worker.h"
#include "processes/AppGPUUsage.h"
#include "processes/GPUAppRecency.h"
#include "sampling/AlertLevel.h"
#include "sampling/CPUSampler.h"
#include "sampling/CoreCluster.h"
#include "sampling/CoreSampler.h"
#include "sampling/DrainNotifier.h"
#include "sampling/FanSensorReader.h"
#include "sampling/FanStatus.h"
#include "sampling/GPUUsage.h"
#include "sampling/MemorySampler.h"
#include "sampling/MenuBarImage.h"
#include "sampling/MenuBarImageRenderer.h"
#include "sampling/MenuBarReading.h"
#include "sampling/RingBuffer.h"
#include "sampling/SustainedLoad.h"
#include "sampling/SwapActivity.h"
#include "sampling/ThermalReading.h"
#include "sampling/ThermalSensorReader.h"

namespace tw {

class AppUsageCollector;
class HistoryRecorder;
class Platform;
class Settings;

// What the monitor reads from the machine, and the clock and scheduler its loop runs on. The machine
// is read on threads the monitor makes with `makeWorker`, never on the main thread. The processes
// and a worker to read them on serve the collector it makes when it is given none, and the system's
// sleep, wake and clock changes reach that collector's attention tracking.
struct SamplingSources {
  const Clock& clock;
  Scheduler& scheduler;
  CPUTicksSource& cpuTicks;
  MemorySource& memory;
  HardwareSource& hardware;
  PowerSource& power;
  ThermalStateSource& thermalState;
  GPUSource& gpu;
  DieSensors& dieSensors;
  FanSensors& fans;
  ProcessSource& processes;
  SystemEvents& events;
  NotificationCenter& notifications;
  std::function<std::unique_ptr<Worker>(const std::string& name)> makeWorker;

  static SamplingSources of(Platform& platform);
};

// The hub of the live readings. It ticks at once and then every 1, 2 or 5 seconds (the setting is
// read again before each wait), publishes every reading, and keeps the menu-bar label. A property is
// published only when its value changes; the three histories notify on every append. Main thread
// only; its loop and sensor requests stop touching it once it is gone.
class SystemMonitor final : public QObject {
  Q_OBJECT

 public:
  // What the menu-bar item was last drawn from.
  struct LabelState {
    std::vector<MenuBarReading> readings;
    bool showGauges = false;
    AlertLevel thermalAlert = AlertLevel::none;

    friend bool operator==(const LabelState&, const LabelState&) = default;
  };

  static constexpr std::size_t kHistoryCapacity = 150;

  // With `samplesLive` false nothing is sampled; the first label is still built.
  // `history` receives one sample per tick; none under the test and preview switches.
  // `collector` is the one the recorder of app usage feeds on; without it the monitor makes its own.
  SystemMonitor(bool samplesLive, Settings& settings, const SamplingSources& sources,
                HistoryRecorder* history = nullptr, AppUsageCollector* collector = nullptr, QObject* parent = nullptr);
  ~SystemMonitor() override;

  const std::optional<CPUUsage>& cpu() const { return cpu_; }
  const std::optional<MemoryStats>& memory() const { return memory_; }
  // The busiest graphics device; absent when no device gives a utilisation.
  const std::optional<GPUUsage>& gpu() const { return gpu_; }
  const std::optional<SwapActivity::Reading>& swapActivity() const { return swapActivity_; }
  // Per logical CPU, absent while that CPU is offline.
  const std::vector<std::optional<double>>& coreLoads() const { return coreLoads_; }
  const std::optional<double>& busyCores() const { return busyCores_; }
  // The apps with the most GPU time, kept only while the panel is a viewer; every write notifies.
  const std::vector<AppGPUUsage>& gpuApps() const { return gpuApps_; }
  // The list has been computed since the panel became a viewer (the first tick only takes a baseline).
  bool gpuAppsReady() const { return gpuAppsReady_; }
  const GPUAppRecency::Entries& recentGPUApps() const { return recentGPUApps_; }
  AlertLevel cpuAlert() const { return cpuAlert_; }
  AlertLevel gpuAlert() const { return gpuAlert_; }
  // Seconds since heavy CPU load began, 0 while not heavy; the mean busy cores of its window.
  double cpuSustainedFor() const { return cpuSustainedFor_; }
  const std::optional<double>& cpuSustainedCores() const { return cpuSustainedCores_; }
  const RingBuffer<double>& cpuHistory() const { return cpuHistory_; }
  const RingBuffer<double>& gpuHistory() const { return gpuHistory_; }
  const RingBuffer<double>& memoryHistory() const { return memoryHistory_; }
  Settings& settings() const { return settings_; }
  HistoryRecorder* history() const { return history_; }
  AppUsageCollector& appCollector() const { return *appCollector_; }
  const HardwareInfo& hardware() const { return hardware_; }
  const std::vector<CoreCluster>& coreClusters() const { return coreClusters_; }
  const std::optional<double>& uptime() const { return uptime_; }
  const std::optional<ThermalState>& thermalState() const { return thermalState_; }
  const std::optional<ThermalReading>& thermalReading() const { return thermalReading_; }
  const std::optional<FanStatus>& fanStatus() const { return fanStatus_; }
  bool onBattery() const { return onBattery_; }
  // None until a renderer drew one, and after a render pass that yielded nothing.
  const std::optional<MenuBarImage>& menuBarImage() const { return menuBarImage_; }
  const QString& menuBarAccessibilityLabel() const { return menuBarAccessibilityLabel_; }
  // The drawing lives with the views: start-up hands the renderer over, and the label is drawn
  // at once. Without one, only the spoken label is kept.
  void setMenuBarRenderer(std::unique_ptr<MenuBarImageRenderer> renderer);
  const std::optional<LabelState>& lastLabelState() const { return lastLabelState_; }

  // The die temperature while the thermal reading is at most 7.5 seconds old (and not dated ahead).
  std::optional<double> freshTemperature() const;

  // The panel sets its visibility, then asks the monitor to follow it: while visible, the panel
  // is a viewer of the collector.
  bool isPanelVisible() const { return isPanelVisible_; }
  void setPanelVisible(bool visible) { isPanelVisible_ = visible; }
  void updatePanelViewer();
  bool isPanelViewer() const { return isPanelViewer_; }

  // One sampling pass; the loop runs it once per interval. It asks for the machine's readings in one
  // round off the main thread, each source read on its own (every die sensor and fan controller among
  // them when the sensors are due), and goes on once the kernel's counters have answered: at once when
  // an earlier pass's counters are still being read. The GPU figure, the thermal state, the power
  // source, the temperature and the fans are their latest answers while fresh: a source that has not
  // answered is unknown and holds no other.
  void tick();
  // What a tick at uptime `u` hands to history, now.
  HistorySample makeHistorySample(double u) const;
  // Rebuilds the label when what it shows changed.
  void rebuildLabel();

 signals:
  void cpuChanged();
  void memoryChanged();
  void gpuChanged();
  void swapActivityChanged();
  void coreLoadsChanged();
  void busyCoresChanged();
  void gpuAppsChanged();
  void gpuAppsReadyChanged();
  void cpuAlertChanged();
  void gpuAlertChanged();
  void cpuSustainedForChanged();
  void cpuSustainedCoresChanged();
  void cpuHistoryChanged();
  void gpuHistoryChanged();
  void memoryHistoryChanged();
  void uptimeChanged();
  void thermalStateChanged();
  void thermalReadingChanged();
  void fanStatusChanged();
  void onBatteryChanged();
  void menuBarImageChanged();
  void menuBarAccessibilityLabelChanged();

 private:
  template <class T>
  void publish(T& field, T value, void (SystemMonitor::*changed)());

  // What a pass reads of the kernel's counters; nothing when they were not read.
  struct Counters {
    CPUTicksReading cpu;
    std::optional<MemoryStats> memory;
  };
  // When a pass began, on each clock: its figures are of that moment, however late it goes on.
  struct Moment {
    double uptime = 0;
    double continuous = 0;
    Date date;
  };
  // A pass that waits for its counters, asked in `round`.
  struct PendingPass {
    Moment began;
    std::uint64_t round = 0;
    Scheduler::TaskId waitEnds = 0;
  };

  void startSampling();
  // Sleep, wake and clock changes reach the collector's attention tracking.
  void observeSystemEvents(SystemEvents& events);
  void scheduleTick(double delaySeconds);
  double intervalSeconds() const;
  // The rest of a pass, in the order of the readings, with its counters.
  void finishTick(const Moment& began, const Counters& counters);
  HistorySample historySample(const Moment& moment) const;
  // Adds the sensors' reads to `reads` when a request is due.
  void requestSensors(ReadingRounds::Sources& reads);
  // Answers came back: sensors just found are read at once, the sensors' figures follow their
  // answers, and a pass waiting for its counters goes on once they are in.
  void answersArrived();
  // Keeps what the rounds still running have read, and goes on with it.
  void collectAnswers();
  // Collects when a round's wait ends what the round asked last has read, should one of its reads
  // not answer.
  void waitForAnswers();
  void dropPendingPass();
  void appendHistories();
  void evaluateAlerts(double u);
  // Reads the GPU's clients on the GPU worker, unless a reading runs; the result is applied on the
  // main thread for the uptime `u` it was started at.
  void updateGPUApps(double u);
  void applyGPUClients(GPUClients clients, double u);
  LabelState currentLabelState() const;

  Settings& settings_;
  HistoryRecorder* history_;
  std::unique_ptr<AppUsageCollector> ownCollector_;
  AppUsageCollector* appCollector_;
  const Clock& clock_;
  Scheduler& scheduler_;
  ProcessSource& processes_;
  ThermalSensorReader thermalSensors_;
  FanSensorReader fans_;

  std::optional<CPUUsage> cpu_;
  std::optional<MemoryStats> memory_;
  std::optional<GPUUsage> gpu_;
  std::optional<SwapActivity::Reading> swapActivity_;
  std::vector<std::optional<double>> coreLoads_;
  std::optional<double> busyCores_;
  std::vector<AppGPUUsage> gpuApps_;
  bool gpuAppsReady_ = false;
  AlertLevel cpuAlert_ = AlertLevel::none;
  AlertLevel gpuAlert_ = AlertLevel::none;
  double cpuSustainedFor_ = 0;
  std::optional<double> cpuSustainedCores_;
  RingBuffer<double> cpuHistory_{kHistoryCapacity};
  RingBuffer<double> gpuHistory_{kHistoryCapacity};
  RingBuffer<double> memoryHistory_{kHistoryCapacity};
  HardwareInfo hardware_;
  std::vector<CoreCluster> coreClusters_;
  std::optional<double> uptime_;
  std::optional<ThermalState> thermalState_;
  std::optional<ThermalReading> thermalReading_;
  std::optional<FanStatus> fanStatus_;
  bool onBattery_ = false;
  std::optional<MenuBarImage> menuBarImage_;
  QString menuBarAccessibilityLabel_ = QStringLiteral("Tidewatcher");
  std::unique_ptr<MenuBarImageRenderer> menuBarRenderer_;

  CPUSampler cpuSampler_;
  CoreSampler coreSampler_;
  MemorySampler memorySampler_;
  GPUSampler gpuSampler_;
  std::optional<Scheduler::TaskId> samplingTask_;
  SwapActivity swapWindow_;
  SustainedLoad heavyLoad_;
  SustainedLoad veryHeavyLoad_;
  SustainedLoad gpuLoad_ = SustainedLoad::heavyGPU();
  DrainNotifier drainNotifier_;
  std::optional<LabelState> lastLabelState_;
  std::optional<Date> lastThermalRequest_;
  bool samplesLive_ = false;
  bool isPanelVisible_ = false;
  bool isPanelViewer_ = false;
  // The previous per-client GPU times and the uptime they were read at.
  struct ClientTimes {
    ClientGPUTimes times;
    double uptime = 0;
  };
  std::optional<ClientTimes> lastClientTimes_;
  GPUAppRecency::Entries recentGPUApps_;
  // Rises whenever the panel stops or starts being a viewer: a reading started before is dropped.
  std::uint64_t gpuViewing_ = 0;
  bool gpuClientsInFlight_ = false;
  // The uptime of the last search of every process for GPU clients.
  std::optional<double> lastGPUClientSearch_;
  std::optional<PendingPass> pendingPass_;
  // The wait for the looks and reads asked between passes.
  std::optional<Scheduler::TaskId> answersWait_;
  // The sources every pass reads. Their reads use the platform's sources and copies of the samplers,
  // never the monitor: one left running at the end outlives it.
  std::shared_ptr<Reading<Counters>> counters_;
  std::shared_ptr<Reading<std::optional<GPUUsage>>> gpuDevices_;
  std::shared_ptr<Reading<std::optional<ThermalState>>> thermalZones_;
  std::shared_ptr<Reading<std::optional<bool>>> powerSource_;
  // Last, so that their ends, which wait for a reading at most QuitBoundWorker::quitLimit, come first.
  QuitBoundWorker gpuWorker_;
  ReadingRounds readings_;
};

}  // namespace tw
