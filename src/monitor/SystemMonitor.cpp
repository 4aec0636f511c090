#include "monitor/SystemMonitor.h"

#include <QPointer>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "history/recording/HistoryRecorder.h"
#include "platform/Platform.h"
#include "processes/AppUsageCollector.h"
#include "processes/AppUsageWorker.h"
#include "settings/Settings.h"

namespace tw {
namespace {

// Sensors are read at most this often, and asked to rediscover after a longer pause.
constexpr double kSensorSpacing = 5;
constexpr double kSensorRediscoveryAfter = 30;
// A reading counts while it is at most this old, one sensor read and a half.
constexpr double kFreshReadingAge = 7.5;
// How long a pass waits for its whole round: past it, the counters go on once read, whatever read
// after them has not answered.
constexpr double kRoundWait = 0.25;
// Sustained load alerts after this long; critical after the long one only on battery.
constexpr double kAlertAfter = 120;
constexpr double kCriticalOnBatteryAfter = 300;
constexpr double kUnknownLogicalCores = 8;
// The GPU list: at most three apps, each with at least 1 % of the GPU, and those seen in the last 30 s.
constexpr std::size_t kGPUAppLimit = 3;
constexpr double kMinimumGPUShare = 0.01;
constexpr double kRecentGPUAppWindow = 30;
// Processes that held no GPU client at the last search are searched again this often: a new
// client waits at most this long to be listed.
constexpr double kGPUClientSearchSpacing = 15;

// Two decimals, halves away from zero: the menu-bar item is redrawn only when these change.
double roundedToHundredths(double value) { return std::round(value * 100) / 100; }

ThermalLevel thermalLevel(const std::optional<ThermalState>& state) {
  if (!state) return ThermalLevel::unknown;
  switch (*state) {
    case ThermalState::nominal: return ThermalLevel::nominal;
    case ThermalState::fair: return ThermalLevel::fair;
    case ThermalState::serious: return ThermalLevel::serious;
    case ThermalState::critical: return ThermalLevel::critical;
    case ThermalState::unknown: return ThermalLevel::unknown;
  }
  return ThermalLevel::unknown;
}

AlertLevel thermalAlert(const std::optional<ThermalState>& state) {
  if (state == ThermalState::serious) return AlertLevel::warning;
  if (state == ThermalState::critical) return AlertLevel::critical;
  return AlertLevel::none;
}

AlertLevel pressureAlert(MemoryPressure pressure) {
  switch (pressure) {
    case MemoryPressure::warning: return AlertLevel::warning;
    case MemoryPressure::critical: return AlertLevel::critical;
    case MemoryPressure::normal:
    case MemoryPressure::unknown: return AlertLevel::none;
  }
  return AlertLevel::none;
}

}  // namespace

SamplingSources SamplingSources::of(Platform& platform) {
  return {platform.clock(),
          platform.scheduler(),
          platform.cpuTicks(),
          platform.memory(),
          platform.hardware(),
          platform.powerSource(),
          platform.thermalStateSource(),
          platform.gpu(),
          platform.dieSensors(),
          platform.fans(),
          platform.processes(),
          platform.systemEvents(),
          platform.notifications(),
          [&platform](const std::string& name) { return platform.makeWorker(name); }};
}

SystemMonitor::SystemMonitor(bool samplesLive, Settings& settings, const SamplingSources& sources,
                             HistoryRecorder* history, AppUsageCollector* collector, QObject* parent)
    : QObject(parent),
      settings_(settings),
      history_(history),
      ownCollector_(collector ? nullptr
                              : std::make_unique<AppUsageCollector>(sources.clock, sources.scheduler, sources.processes,
                                                                    sources.makeWorker(AppUsageWorker::queueName))),
      appCollector_(collector ? collector : ownCollector_.get()),
      clock_(sources.clock),
      scheduler_(sources.scheduler),
      processes_(sources.processes),
      thermalSensors_(
          sources.dieSensors, [&clock = sources.clock] { return clock.uptime(); }, kFreshReadingAge),
      fans_(
          sources.fans, [&clock = sources.clock] { return clock.uptime(); }, kFreshReadingAge),
      hardware_(sources.hardware.hardwareInfo()),
      memorySampler_(sources.memory),
      gpuSampler_(sources.gpu),
      heavyLoad_(SustainedLoad::heavyCPU(hardware_.logicalCores.value_or(kUnknownLogicalCores))),
      veryHeavyLoad_(SustainedLoad::veryHeavyCPU(hardware_.logicalCores.value_or(kUnknownLogicalCores))),
      drainNotifier_(sources.notifications),
      counters_(std::make_shared<Reading<Counters>>([ticks = &sources.cpuTicks, memory = memorySampler_]() mutable {
        return Counters{ticks->read(), memory.sample()};
      })),
      gpuDevices_(std::make_shared<Reading<std::optional<GPUUsage>>>(
          [sampler = gpuSampler_]() mutable { return GPUSampler::busiest(sampler.sample()); })),
      thermalZones_(std::make_shared<Reading<std::optional<ThermalState>>>(
          [source = &sources.thermalState] { return source->thermalState(); })),
      powerSource_(
          std::make_shared<Reading<std::optional<bool>>>([source = &sources.power] { return source->isOnBattery(); })),
      gpuWorker_(sources.makeWorker("gpu-clients")),
      readings_("readings", sources.makeWorker, this, [this] { answersArrived(); }) {
  coreClusters_ = CoreCluster::layout(hardware_.coreTypes, hardware_.logicalCores.value_or(0));
  settings_.setOnDisplayChange([guard = QPointer<SystemMonitor>(this)] {
    if (guard) guard->rebuildLabel();
  });
  // The first label is built from readings without values.
  rebuildLabel();
  samplesLive_ = samplesLive;
  appCollector_->setOnAttentionChange([guard = QPointer<SystemMonitor>(this)] {
    if (guard) guard->rebuildLabel();
  });
  if (samplesLive_) {
    observeSystemEvents(sources.events);
    startSampling();
    appCollector_->enableAttention();
  }
}

SystemMonitor::~SystemMonitor() {
  if (samplingTask_) scheduler_.cancel(*samplingTask_);
  if (answersWait_) scheduler_.cancel(*answersWait_);
  dropPendingPass();
}

template <class T>
void SystemMonitor::publish(T& field, T value, void (SystemMonitor::*changed)()) {
  if (field == value) return;
  field = std::move(value);
  emit(this->*changed)();
}

void SystemMonitor::startSampling() { scheduleTick(0); }

void SystemMonitor::observeSystemEvents(SystemEvents& events) {
  // The collector is the context: once it is gone the handlers do nothing.
  AppUsageCollector* collector = appCollector_;
  events.observe(collector,
                 {[collector](const SleepDelay&) { collector->machineWillSleep(); },
                  [collector] { collector->machineDidWake(); }, [collector] { collector->clockDidChange(); }});
}

// The first tick runs as soon as the main thread gets to it; the interval is read again after
// every tick, so a change takes effect at the next wait.
void SystemMonitor::scheduleTick(double delaySeconds) {
  samplingTask_ = scheduler_.schedule(delaySeconds, this, [this] {
    tick();
    scheduleTick(intervalSeconds());
  });
}

double SystemMonitor::intervalSeconds() const { return rawValue(settings_.updateInterval()); }

// The sources are read in one round, on one thread, which answers once: a tick costs one thread wake
// and one hand-back however many sources it reads. A source that waits on its driver (a thermal zone's
// embedded controller, a battery's firmware, a fan chip on a stuck bus) holds only its own figure: it
// stays in flight, is not asked again until it answers, and the other sources go on being read.
void SystemMonitor::tick() {
  const Moment began{clock_.uptime(), clock_.continuous(), clock_.now()};
  // First, so that the worker reads while the rest of the tick runs.
  if (isPanelViewer_) updateGPUApps(began.uptime);
  // A pass still waiting for its counters is dropped. What earlier rounds hold queued behind a read
  // that has not returned is taken back and asked for now, on another thread.
  dropPendingPass();
  collectAnswers();
  const ReadingRounds::Sources takenBack = readings_.takeBack();
  const bool counting = !counters_->inFlight();
  ReadingRounds::Sources reads{counters_, gpuDevices_, thermalZones_, powerSource_};
  requestSensors(reads);
  reads.insert(reads.end(), takenBack.begin(), takenBack.end());
  const std::optional<std::uint64_t> round = readings_.ask(reads, began.continuous, began.date);
  // An earlier pass's counters are still being read: this pass goes on without any.
  if (!counting || !round) {
    finishTick(began, Counters{});
    return;
  }
  const Scheduler::TaskId waitEnds = scheduler_.schedule(kRoundWait, this, [this] { collectAnswers(); });
  pendingPass_ = PendingPass{began, *round, waitEnds};
}

void SystemMonitor::answersArrived() {
  ReadingRounds::Sources found = thermalSensors_.found();
  const ReadingRounds::Sources fans = fans_.found();
  found.insert(found.end(), fans.begin(), fans.end());
  // Chips just listed are looked at, and sensors just found read, at once; their figures follow once
  // they answer. A chip that does not answer holds the rest of its round: what answered before it is
  // kept when the round's wait ends, not a pass later.
  if (!found.empty()) {
    if (readings_.ask(found, clock_.continuous(), clock_.now())) waitForAnswers();
  } else {
    // A failed read, or one that has not answered for long, clears the shown reading.
    const double now = clock_.continuous();
    publish(thermalReading_, thermalSensors_.reading(now), &SystemMonitor::thermalReadingChanged);
    publish(fanStatus_, std::optional<FanStatus>(fans_.status(now)), &SystemMonitor::fanStatusChanged);
  }
  if (pendingPass_ && counters_->answered() && counters_->answered()->round == pendingPass_->round) {
    const Moment began = pendingPass_->began;
    dropPendingPass();
    finishTick(began, *counters_->latest());
  }
}

void SystemMonitor::collectAnswers() {
  if (readings_.collect()) answersArrived();
}

void SystemMonitor::waitForAnswers() {
  if (answersWait_) scheduler_.cancel(*answersWait_);
  answersWait_ = scheduler_.schedule(kRoundWait, this, [this] {
    answersWait_.reset();
    collectAnswers();
  });
}

void SystemMonitor::dropPendingPass() {
  if (!pendingPass_) return;
  scheduler_.cancel(pendingPass_->waitEnds);
  pendingPass_.reset();
}

void SystemMonitor::finishTick(const Moment& began, const Counters& counters) {
  const double u = began.uptime;
  publish(cpu_, cpuSampler_.sample(counters.cpu.machine), &SystemMonitor::cpuChanged);
  // Without new per-core loads the last ones stay.
  if (auto loads = coreSampler_.sample(counters.cpu.perCPU)) {
    const double busy = std::accumulate(loads->begin(), loads->end(), 0.0,
                                        [](double sum, std::optional<double> load) { return sum + load.value_or(0); });
    publish(coreLoads_, std::move(*loads), &SystemMonitor::coreLoadsChanged);
    publish(busyCores_, std::optional<double>(busy), &SystemMonitor::busyCoresChanged);
  }
  publish(memory_, counters.memory, &SystemMonitor::memoryChanged);
  const double now = clock_.continuous();
  publish(gpu_, gpuDevices_->fresh(now, kFreshReadingAge).value_or(std::nullopt), &SystemMonitor::gpuChanged);
  publish(uptime_, std::optional<double>(u), &SystemMonitor::uptimeChanged);
  // Zones that have not answered leave the state unknown, not absent: the machine may well have them.
  publish(thermalState_, thermalZones_->fresh(now, kFreshReadingAge).value_or(ThermalState::unknown),
          &SystemMonitor::thermalStateChanged);
  publish(onBattery_, powerSource_->fresh(now, kFreshReadingAge).value_or(std::nullopt).value_or(false),
          &SystemMonitor::onBatteryChanged);
  appendHistories();
  swapWindow_.add(memory_ ? memory_->swapCounters : std::nullopt, began.date, u, intervalSeconds());
  publish(swapActivity_, swapWindow_.reading(), &SystemMonitor::swapActivityChanged);
  if (history_) history_->record(historySample(began));
  evaluateAlerts(u);
  rebuildLabel();
}

// Client GPU times are read only while the panel looks, off the main thread since finding them
// reads every descriptor; a share needs two readings, so the first one after the panel appears
// only takes the baseline.
void SystemMonitor::updateGPUApps(double u) {
  if (gpuClientsInFlight_) return;
  const bool search = !lastGPUClientSearch_ || u - *lastGPUClientSearch_ >= kGPUClientSearchSpacing;
  if (search) lastGPUClientSearch_ = u;
  gpuClientsInFlight_ = true;
  // The reading has its own sampler: one left running at the end outlives the monitor.
  gpuWorker_->run(
      [sampler = gpuSampler_, processes = &processes_, search] { return sampler.clients(*processes, search); }, this,
      [this, u, viewing = gpuViewing_](GPUClients clients) {
        gpuClientsInFlight_ = false;
        if (viewing == gpuViewing_) applyGPUClients(std::move(clients), u);
      });
}

void SystemMonitor::applyGPUClients(GPUClients clients, double u) {
  if (lastClientTimes_) {
    const GPUShares shares = GPUSampler::shares(lastClientTimes_->times, clients.times, u - lastClientTimes_->uptime);
    // The latest process pass says which app a process belongs to; a process it did not count
    // under an app works for its nearest ancestor's.
    const std::vector<AppUsageCollector::Reading>& readings = appCollector_->recentReadings();
    const GPUAppRecency::Owners owners =
        readings.empty() ? GPUAppRecency::Owners{} : GPUAppRecency::owningApplications(readings.back().sample);
    const std::vector<AppGPUUsage> rows =
        GPUAppRecency::apps(shares, clients.lineages, owners, kGPUAppLimit, kMinimumGPUShare);
    gpuApps_ = GPUAppRecency::merge(rows, recentGPUApps_, kGPUAppLimit, u, kRecentGPUAppWindow);
    emit gpuAppsChanged();
    publish(gpuAppsReady_, true, &SystemMonitor::gpuAppsReadyChanged);
  }
  lastClientTimes_ = ClientTimes{std::move(clients.times), u};
}

void SystemMonitor::evaluateAlerts(double u) {
  if (busyCores_) {
    heavyLoad_.add(*busyCores_, u);
    veryHeavyLoad_.add(*busyCores_, u);
  }
  if (gpu_) gpuLoad_.add(gpu_->utilization, u);
  const double sustainedFor = heavyLoad_.highSince() ? u - *heavyLoad_.highSince() : 0;
  publish(cpuSustainedFor_, sustainedFor, &SystemMonitor::cpuSustainedForChanged);
  publish(cpuSustainedCores_, heavyLoad_.mean(), &SystemMonitor::cpuSustainedCoresChanged);
  AlertLevel cpu = AlertLevel::none;
  if ((veryHeavyLoad_.highSince() && u - *veryHeavyLoad_.highSince() >= kAlertAfter) ||
      (sustainedFor >= kCriticalOnBatteryAfter && onBattery_))
    cpu = AlertLevel::critical;
  else if (sustainedFor >= kAlertAfter)
    cpu = AlertLevel::warning;
  publish(cpuAlert_, cpu, &SystemMonitor::cpuAlertChanged);
  const bool gpuHeavy = gpuLoad_.highSince() && u - *gpuLoad_.highSince() >= kAlertAfter;
  publish(gpuAlert_, gpuHeavy ? AlertLevel::warning : AlertLevel::none, &SystemMonitor::gpuAlertChanged);
  drainNotifier_.update(cpuAlert_, onBattery_, settings_.notifyWhenDraining());
}

void SystemMonitor::appendHistories() {
  if (cpu_) {
    cpuHistory_.append(cpu_->user + cpu_->system);
    emit cpuHistoryChanged();
  }
  if (gpu_) {
    gpuHistory_.append(gpu_->utilization);
    emit gpuHistoryChanged();
  }
  if (memory_) {
    memoryHistory_.append(memory_->usedFraction());
    emit memoryHistoryChanged();
  }
}

void SystemMonitor::requestSensors(ReadingRounds::Sources& reads) {
  const Date now = clock_.now();
  if (lastThermalRequest_ && now >= *lastThermalRequest_ && now - *lastThermalRequest_ < kSensorSpacing) return;
  // After the clock was set back, or a long pause such as sleep, the sensors may have changed.
  const bool rediscover =
      lastThermalRequest_ && (now < *lastThermalRequest_ || now - *lastThermalRequest_ > kSensorRediscoveryAfter);
  lastThermalRequest_ = now;
  const ReadingRounds::Sources dieSensors = thermalSensors_.request(rediscover);
  const ReadingRounds::Sources fans = fans_.request(rediscover, now);
  reads.insert(reads.end(), dieSensors.begin(), dieSensors.end());
  reads.insert(reads.end(), fans.begin(), fans.end());
}

std::optional<double> SystemMonitor::freshTemperature() const {
  if (!thermalReading_) return std::nullopt;
  const double age = clock_.now() - thermalReading_->date;
  if (age >= 0 && age <= kFreshReadingAge) return thermalReading_->celsius;
  return std::nullopt;
}

HistorySample SystemMonitor::makeHistorySample(double u) const {
  return historySample(Moment{u, clock_.continuous(), clock_.now()});
}

HistorySample SystemMonitor::historySample(const Moment& moment) const {
  HistorySample sample;
  sample.date = moment.date;
  sample.continuous = moment.continuous;
  sample.uptime = moment.uptime;
  sample.interval = intervalSeconds();
  sample.cpuTicks = cpuSampler_.lastTicks();
  if (gpu_) sample.gpuUtilization = gpu_->utilization;
  if (memory_) {
    sample.memory = HistorySample::Memory{memory_->pressure, memory_->usedFraction(), memory_->breakdown.compressed};
    sample.swapCounters = memory_->swapCounters;
    if (memory_->swap) sample.swapOccupied = memory_->swap->used;
  }
  sample.thermal = thermalLevel(thermalState_);
  sample.temperature = freshTemperature();
  return sample;
}

SystemMonitor::LabelState SystemMonitor::currentLabelState() const {
  LabelState state;
  const auto noticed = [this](AttentionNotice::Kind kind) {
    const std::vector<AttentionNotice>& notices = appCollector_->attentionNotices();
    return std::any_of(notices.begin(), notices.end(),
                       [kind](const AttentionNotice& notice) { return notice.kind == kind; });
  };
  for (const Metric metric : allMetrics) {
    if (!settings_.shownMetrics().contains(metric)) continue;
    MenuBarReading reading{metric, std::nullopt, AlertLevel::none, false};
    switch (metric) {
      case Metric::cpu:
        if (cpu_) reading.value = roundedToHundredths(cpu_->user + cpu_->system);
        reading.alert = cpuAlert_;
        reading.attention = noticed(AttentionNotice::Kind::cpu);
        break;
      case Metric::gpu:
        if (gpu_) reading.value = roundedToHundredths(gpu_->utilization);
        reading.alert = gpuAlert_;
        break;
      case Metric::ram:
        if (memory_) {
          reading.value = roundedToHundredths(memory_->usedFraction());
          reading.alert = pressureAlert(memory_->pressure);
        }
        reading.attention = noticed(AttentionNotice::Kind::memory);
        break;
    }
    state.readings.push_back(reading);
  }
  state.showGauges = settings_.showGauges();
  state.thermalAlert = thermalAlert(thermalState_);
  return state;
}

void SystemMonitor::setMenuBarRenderer(std::unique_ptr<MenuBarImageRenderer> renderer) {
  menuBarRenderer_ = std::move(renderer);
  rebuildLabel();
}

// A missing picture is drawn again at the next rebuild, whether or not the readings changed.
void SystemMonitor::rebuildLabel() {
  LabelState state = currentLabelState();
  if (lastLabelState_ == state && (menuBarImage_ || !menuBarRenderer_)) return;
  QString label = tw::menuBarAccessibilityLabel(state.readings, state.thermalAlert);
  if (menuBarRenderer_) menuBarImage_ = menuBarRenderer_->render(state.readings, state.showGauges, state.thermalAlert);
  lastLabelState_ = std::move(state);
  if (menuBarRenderer_) emit menuBarImageChanged();
  publish(menuBarAccessibilityLabel_, std::move(label), &SystemMonitor::menuBarAccessibilityLabelChanged);
}

void SystemMonitor::updatePanelViewer() {
  // Only a switch counts, so showing the panel twice makes it one viewer.
  if (isPanelVisible_ == isPanelViewer_) return;
  isPanelViewer_ = isPanelVisible_;
  ++gpuViewing_;
  if (isPanelViewer_) {
    appCollector_->addViewer();
    updateGPUApps(clock_.uptime());
    return;
  }
  appCollector_->removeViewer();
  lastClientTimes_.reset();
  lastGPUClientSearch_.reset();
  recentGPUApps_.clear();
  gpuApps_.clear();
  emit gpuAppsChanged();
  publish(gpuAppsReady_, false, &SystemMonitor::gpuAppsReadyChanged);
}

}  // namespace tw
