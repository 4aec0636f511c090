#include <gtest/gtest.h>

#include <QCoreApplication>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FakeSensorWorkers.h"
#include "history/RawSQLite.h"
#include "history/recording/HistoryRecorder.h"
#include "history/store/HistoryStore.h"
#include "monitor/SystemMonitor.h"
#include "platform/QuitBoundWorker.h"
#include "platform/fake/FakePlatform.h"
#include "processes/AppUsageCollector.h"
#include "settings/Settings.h"
#include "support/HeldWorker.h"
#include "support/StuckWorker.h"
#include "support/TempFolder.h"

namespace tw {
namespace {

constexpr std::uint32_t kPage = 4096;
constexpr std::uint64_t kGiB = 1ull << 30;

// Each source of the tick, by the name of the worker it is read on, and what the monitor shows of it.
struct Source {
  const char* worker;
  // The figure as the machine gives it: known once the source answers.
  std::function<bool(const SystemMonitor&)> shown;
  // The figure blank, and no alert from it.
  std::function<bool(const SystemMonitor&)> unknown;
};

const std::vector<Source>& sources() {
  const auto sample = [](const SystemMonitor& m) { return m.makeHistorySample(*m.uptime()); };
  static const std::vector<Source> all = {
      {"thermal-zones", [](const SystemMonitor& m) { return m.thermalState() == ThermalState::serious; },
       [sample](const SystemMonitor& m) {
         return m.thermalState() == ThermalState::unknown && sample(m).thermal == ThermalLevel::unknown &&
                m.lastLabelState()->thermalAlert == AlertLevel::none;
       }},
      {"gpu-devices", [](const SystemMonitor& m) { return m.gpu() && m.gpu()->utilization == 0.4; },
       [sample](const SystemMonitor& m) { return !m.gpu() && !sample(m).gpuUtilization; }},
      {"power-source", [](const SystemMonitor& m) { return m.onBattery(); },
       [](const SystemMonitor& m) { return !m.onBattery(); }},
      {"counters", [](const SystemMonitor& m) { return m.cpu() && m.memory(); },
       [sample](const SystemMonitor& m) { return !m.cpu() && !m.memory() && !sample(m).cpuTicks; }},
  };
  return all;
}

// The program's core on a hot machine on battery, half busy, whose sources answer at once but for
// the one read on the worker `slow`, which answers only when the test lets it, as a read that waits
// on its driver does. It ticks every 2 seconds from second 20 of a minute and records history.
class Machine {
 public:
  explicit Machine(const std::string& slow) {
    platform.fakeHardware().setHardwareInfo(HardwareInfo{QStringLiteral("Test Chip"), 4, {}});
    platform.fakeMemory().setPageSize(kPage);
    platform.fakeMemory().setPhysicalMemory(16 * kGiB);
    VirtualMemoryCounts counts;
    counts.internalPages = 1'000'000;
    counts.freePages = 2'000'000;
    platform.fakeMemory().setReading(MemoryReading{counts, std::nullopt, MemoryPressure::normal, {}, {}});
    platform.fakeGPU().deviceStatistics = {GPUStatistics{40.0, std::nullopt, std::nullopt, std::nullopt}};
    platform.fakeThermalState().setThermalState(ThermalState::serious);
    platform.fakePowerSource().setOnBattery(true);
    platform.manualScheduler().setBeforeEachTask([this] { setCPU(platform.clock().uptime()); });

    settings = std::make_unique<Settings>(platform.userDefaults(), platform.notifications());
    recorder = HistoryRecorder::make(*settings, platform, LaunchContext{});
    SamplingSources sampling = SamplingSources::of(platform);
    sampling.makeWorker = [this, slow,
                           others = sampling.makeWorker](const std::string& name) -> std::unique_ptr<Worker> {
      if (name != slow) return others(name);
      auto worker = std::make_unique<test::HeldWorker>();
      worker->hold();
      held = worker.get();
      return worker;
    };
    monitor = std::make_unique<SystemMonitor>(
        true, *settings, sampling,
        SensorWorkers{std::make_shared<test::FakeThermalSensorWorker>(), std::make_shared<test::FakeFanSensorWorker>()},
        recorder.get(), &recorder->apps().collector());
    platform.manualScheduler().runDue();
  }

  // Every CPU half busy since boot.
  void setCPU(double uptime) {
    const auto half = static_cast<std::uint32_t>(uptime * 50);
    const CPUTicks perCore{half, 0, half, 0};
    platform.fakeCPUTicks().setReading(
        {CPUTicks{half * 4, 0, half * 4, 0}, std::vector<std::optional<CPUTicks>>(4, perCore)});
  }

  // Lets the held read answer now; reads asked later wait again.
  void answer() {
    held->release();
    held->hold();
  }

  void advance(double seconds) { platform.manualScheduler().advance(seconds); }

  // The minutes stored once everything open has been written: their number and seconds.
  std::pair<std::int64_t, double> storedMinutes() {
    recorder->flush();
    platform.manualScheduler().runDue();
    test::RawSQLite file(HistoryStore::directory(platform) + QStringLiteral("/UsageHistory.sqlite"));
    return {*file.integer(QStringLiteral("SELECT count(*) FROM minutes")),
            *file.real(QStringLiteral("SELECT sum(observed_s) FROM minutes"))};
  }

  test::TempFolder data;
  FakePlatform platform{data.path(), Date{1'700'000'000}, 1000};
  std::unique_ptr<Settings> settings;
  std::unique_ptr<HistoryRecorder> recorder;
  test::HeldWorker* held = nullptr;
  std::unique_ptr<SystemMonitor> monitor;
};

// A source that never answers stops only its own figure: the ticks go on with every other figure,
// every minute is recorded, nothing is asked again while the read waits, and its answer shows once
// it comes.
TEST(SlowSourceTest, ASourceThatDoesNotAnswerBlanksOnlyItsOwnFigure) {
  for (const Source& source : sources()) {
    SCOPED_TRACE(source.worker);
    Machine machine(source.worker);
    ASSERT_NE(machine.held, nullptr) << "read on a worker of its own";
    const SystemMonitor& monitor = *machine.monitor;
    int ticks = 0;
    QObject::connect(&monitor, &SystemMonitor::uptimeChanged, &monitor, [&] { ++ticks; });
    machine.advance(180);

    EXPECT_EQ(ticks, 90);
    EXPECT_TRUE(source.unknown(monitor));
    for (const Source& other : sources()) {
      if (other.worker == source.worker) continue;
      EXPECT_TRUE(other.shown(monitor)) << other.worker;
    }
    EXPECT_EQ(machine.held->queued(), 1u) << "one read in flight, none behind it";
    // From second 20: the rest of that minute, two whole ones and 20 s of the next. The first tick,
    // whose counters never came, is no sample.
    const double recorded = std::string(source.worker) == "counters" ? 178 : 180;
    EXPECT_EQ(machine.storedMinutes(), (std::pair<std::int64_t, double>{4, recorded}));

    machine.held->release();
    machine.advance(4);
    EXPECT_TRUE(source.shown(monitor));
  }
}

// A zone whose driver takes 2 s a read: the state is unknown only until the first answer, and then
// every tick shows the latest one.
TEST(SlowSourceTest, AZoneThatAnswersLateShowsItsStateFromItsFirstAnswer) {
  Machine machine("thermal-zones");
  ASSERT_NE(machine.held, nullptr) << "read on a worker of its own";
  EXPECT_EQ(machine.monitor->thermalState(), ThermalState::unknown);
  std::vector<std::optional<ThermalState>> states;
  for (int tick = 0; tick < 5; ++tick) {
    machine.advance(2);
    machine.answer();
    states.push_back(machine.monitor->thermalState());
  }
  EXPECT_EQ(states, (std::vector<std::optional<ThermalState>>{ThermalState::unknown, ThermalState::serious,
                                                              ThermalState::serious, ThermalState::serious,
                                                              ThermalState::serious}));
  machine.platform.fakeThermalState().setThermalState(std::nullopt);
  machine.advance(2);
  machine.answer();
  machine.advance(2);
  EXPECT_EQ(machine.monitor->thermalState(), std::nullopt) << "a machine without zones shows no state";
}

// An answer counts as long as a sensor reading does, 7.5 s from when it was asked for; a zone that
// stops answering then leaves the state unknown.
TEST(SlowSourceTest, AnAnswerOlderThanASensorReadingIsUnknown) {
  Machine machine("thermal-zones");
  ASSERT_NE(machine.held, nullptr) << "read on a worker of its own";
  machine.answer();
  std::vector<std::optional<ThermalState>> states;
  for (int tick = 0; tick < 5; ++tick) {
    machine.advance(2);
    states.push_back(machine.monitor->thermalState());
  }
  // Asked for at 0 s: fresh at 2, 4 and 6 s.
  EXPECT_EQ(states, (std::vector<std::optional<ThermalState>>{ThermalState::serious, ThermalState::serious,
                                                              ThermalState::serious, ThermalState::unknown,
                                                              ThermalState::unknown}));
}

// A read stuck at the end, on any of the monitor's workers (the panel shows, so the GPU's clients are
// read too), never holds the quit: the monitor's end waits for it at most the limit and leaves it
// running; once it returns it still has its source, and its answer is dropped.
TEST(SlowSourceQuitTest, AReadStuckAtTheEndIsLeftRunning) {
  std::vector<std::string> workers{"gpu-clients"};
  for (const Source& source : sources()) workers.emplace_back(source.worker);
  for (const std::string& name : workers) {
    SCOPED_TRACE(name);
    test::TempFolder data;
    FakePlatform platform{data.path(), Date{1'700'000'000}, 1000};
    Settings settings(platform.userDefaults(), platform.notifications());
    bool workerGone = false;
    test::StuckWorker* stuck = nullptr;
    SamplingSources sampling = SamplingSources::of(platform);
    sampling.makeWorker = [&, others = sampling.makeWorker](const std::string& worker) -> std::unique_ptr<Worker> {
      if (worker != name) return others(worker);
      auto made = std::make_unique<test::StuckWorker>(workerGone);
      stuck = made.get();
      return made;
    };
    auto monitor = std::make_unique<SystemMonitor>(true, settings, sampling, SensorWorkers::unavailable());
    ASSERT_NE(stuck, nullptr);
    monitor->setPanelVisible(true);
    monitor->updatePanelViewer();
    platform.manualScheduler().advance(10);
    EXPECT_TRUE(monitor->uptime()) << "the ticks went on";
    monitor.reset();
    ASSERT_FALSE(workerGone);
    EXPECT_EQ(stuck->limits(), std::vector<std::chrono::milliseconds>{QuitBoundWorker::quitLimit});

    const int clientReads = platform.fakeGPU().clientReads;
    const std::unique_ptr<test::StuckWorker> left(stuck);
    left->runStuckJobs();
    if (name == "gpu-clients") {
      EXPECT_EQ(platform.fakeGPU().clientReads, clientReads + 1);
    }
    while (Worker::hasUndeliveredCalls()) QCoreApplication::processEvents();
  }
}

}  // namespace
}  // namespace tw
