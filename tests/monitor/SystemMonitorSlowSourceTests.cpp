#include <gtest/gtest.h>

#include <QCoreApplication>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "history/RawSQLite.h"
#include "history/recording/HistoryRecorder.h"
#include "history/store/HistoryStore.h"
#include "monitor/SystemMonitor.h"
#include "platform/QuitBoundWorker.h"
#include "platform/fake/FakePlatform.h"
#include "processes/AppUsageCollector.h"
#include "settings/Settings.h"
#include "support/ReadingThreads.h"
#include "support/StuckWorker.h"
#include "support/TempFolder.h"

namespace tw {
namespace {

constexpr std::uint32_t kPage = 4096;
constexpr std::uint64_t kGiB = 1ull << 30;
const std::string kSecondFan = FakeFanSensors::fanName(1, 0);

std::optional<std::vector<std::optional<double>>> fanSpeeds(const SystemMonitor& m) {
  if (!m.fanStatus()) return std::nullopt;
  return m.fanStatus()->freshRPM(m.makeHistorySample(*m.uptime()).date);
}

// Each source the monitor reads, the gate of the fake platform that holds its read, and what the
// monitor shows of it.
struct Source {
  const char* name;
  // Read in every pass's round, before the sensors are looked for; else a sensor.
  bool everyPass;
  // Closes the gate that holds this source's reads, and answers it.
  std::function<ReadGate&(FakePlatform&)> hold;
  // The figure as the machine gives it: known once the source answers.
  std::function<bool(const SystemMonitor&)> shown;
  // The figure blank (or, for one of several sensors, left out), and no alert from it.
  std::function<bool(const SystemMonitor&)> unknown;
};

const std::vector<Source>& sources() {
  const auto sample = [](const SystemMonitor& m) { return m.makeHistorySample(*m.uptime()); };
  static const std::vector<Source> all = {
      {"thermal zones", true, [](FakePlatform& p) -> ReadGate& { return p.fakeThermalState().gate; },
       [](const SystemMonitor& m) { return m.thermalState() == ThermalState::serious; },
       [sample](const SystemMonitor& m) {
         return m.thermalState() == ThermalState::unknown && sample(m).thermal == ThermalLevel::unknown &&
                m.lastLabelState()->thermalAlert == AlertLevel::none;
       }},
      {"GPU devices", true, [](FakePlatform& p) -> ReadGate& { return p.fakeGPU().devicesGate; },
       [](const SystemMonitor& m) { return m.gpu() && m.gpu()->utilization == 0.4; },
       [sample](const SystemMonitor& m) { return !m.gpu() && !sample(m).gpuUtilization; }},
      {"power source", true, [](FakePlatform& p) -> ReadGate& { return p.fakePowerSource().gate; },
       [](const SystemMonitor& m) { return m.onBattery(); }, [](const SystemMonitor& m) { return !m.onBattery(); }},
      {"counters", true, [](FakePlatform& p) -> ReadGate& { return p.fakeCPUTicks().gate; },
       [](const SystemMonitor& m) { return m.cpu() && m.memory(); },
       [sample](const SystemMonitor& m) { return !m.cpu() && !m.memory() && !sample(m).cpuTicks; }},
      {"a die sensor", false,
       [](FakePlatform& p) -> ReadGate& {
         p.fakeDieSensors().gated = {"package"};
         return p.fakeDieSensors().gate;
       },
       [sample](const SystemMonitor& m) {
         return sample(m).temperature == 45.0 && m.thermalReading()->validSensors == 2;
       },
       [sample](const SystemMonitor& m) {
         return sample(m).temperature == 41.0 && m.thermalReading()->validSensors == 1 &&
                m.thermalReading()->dieSensors == 2;
       }},
      {"a fan controller", false,
       [](FakePlatform& p) -> ReadGate& {
         p.fakeFans().gated = {kSecondFan};
         return p.fakeFans().gate;
       },
       [](const SystemMonitor& m) {
         return fanSpeeds(m) == std::vector<std::optional<double>>{1200.0, 800.0};
       },
       [](const SystemMonitor& m) {
         return fanSpeeds(m) == std::vector<std::optional<double>>{1200.0, std::nullopt};
       }},
  };
  return all;
}

// The program's core on a hot machine on battery, half busy, with two die sensors and two fan
// controllers, whose sources answer at once but for `slow`, whose reads wait until the test lets them,
// as a read that waits on its driver does. It ticks every 2 seconds from second 20 of a minute and
// records history.
class Machine {
 public:
  explicit Machine(const Source* slow) {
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
    platform.fakeDieSensors().sensors = {{"package", 45.0}, {"core 0", 41.0}};
    platform.fakeFans().setFans({{{1200.0}, {800.0}}});
    platform.manualScheduler().setBeforeEachTask([this] { setCPU(platform.clock().uptime()); });
    if (slow) {
      gate = &slow->hold(platform);
      gate->close();
    }

    settings = std::make_unique<Settings>(platform.userDefaults(), platform.notifications());
    recorder = HistoryRecorder::make(*settings, platform, LaunchContext{});
    SamplingSources sampling = SamplingSources::of(platform);
    sampling.makeWorker = threads.maker();
    monitor = std::make_unique<SystemMonitor>(true, *settings, sampling, recorder.get(), &recorder->apps().collector());
    platform.manualScheduler().runDue();
  }
  ~Machine() {
    if (gate) gate->open();
    monitor.reset();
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
    gate->open();
    gate->close();
  }

  void advance(double seconds) { platform.manualScheduler().advance(seconds); }

  // The minutes stored once everything open has been written: their number, seconds, and seconds
  // with a temperature.
  std::tuple<std::int64_t, double, double> storedMinutes() {
    recorder->flush();
    platform.manualScheduler().runDue();
    test::RawSQLite file(HistoryStore::directory(platform) + QStringLiteral("/UsageHistory.sqlite"));
    return {*file.integer(QStringLiteral("SELECT count(*) FROM minutes")),
            *file.real(QStringLiteral("SELECT sum(observed_s) FROM minutes")),
            *file.real(QStringLiteral("SELECT sum(temp_s) FROM minutes"))};
  }

  test::TempFolder data;
  FakePlatform platform{data.path(), Date{1'700'000'000}, 1000};
  test::ReadingThreads threads{[this](const std::string& name) { return platform.makeWorker(name); }};
  ReadGate* gate = nullptr;
  std::unique_ptr<Settings> settings;
  std::unique_ptr<HistoryRecorder> recorder;
  std::unique_ptr<SystemMonitor> monitor;
};

// A source that never answers stops only its own figure: the ticks go on with every other figure,
// every minute is recorded, nothing is asked again while the read waits, and its answer shows once
// it comes. A fan that does not answer leaves the temperature shown and stored, and the other way
// round.
TEST(SlowSourceTest, ASourceThatDoesNotAnswerBlanksOnlyItsOwnFigure) {
  Machine answering(nullptr);
  answering.advance(180);
  for (const Source& source : sources()) EXPECT_TRUE(source.shown(*answering.monitor)) << source.name;
  const auto [minutes, seconds, warmSeconds] = answering.storedMinutes();
  // From second 20: the rest of that minute, two whole ones and 20 s of the next.
  EXPECT_EQ(minutes, 4);
  EXPECT_EQ(seconds, 180);
  EXPECT_EQ(warmSeconds, 180);
  EXPECT_EQ(answering.threads.count(), 1u) << "every round on one thread";

  for (const Source& source : sources()) {
    SCOPED_TRACE(source.name);
    Machine machine(&source);
    const SystemMonitor& monitor = *machine.monitor;
    // The passes after the first, which may go on only once its wait for the round ends.
    int ticks = 0;
    QObject::connect(&monitor, &SystemMonitor::uptimeChanged, &monitor, [&] { ticks += *monitor.uptime() > 1000; });
    machine.advance(180);

    // The first tick, whose counters never came, is no sample.
    const bool counters = std::string(source.name) == "counters";
    EXPECT_EQ(ticks, 90);
    EXPECT_TRUE(source.unknown(monitor));
    for (const Source& other : sources()) {
      if (&other == &source) continue;
      EXPECT_TRUE(other.shown(monitor)) << other.name;
    }
    EXPECT_EQ(machine.gate->waiting(), 1u) << "one read in flight, not asked again";
    EXPECT_EQ(machine.threads.count(), 2u) << "the rounds go on on a second thread";
    // Without the first pass's counters its sample never came. The sensors, looked for in the first
    // round behind the read that does not answer, are found a pass late, so the first 2 s have no
    // temperature; with a sensor that does not answer, every second has one.
    const double warm = source.everyPass ? 178 : 180;
    EXPECT_EQ(machine.storedMinutes(), std::make_tuple(std::int64_t{4}, counters ? 178.0 : 180.0, warm));

    machine.gate->open();
    machine.advance(6);
    EXPECT_TRUE(source.shown(monitor));
  }
}

// A chip whose look does not answer (its driver holds the read of its name or of a label) drops out
// alone: the other chip's temperature is found within the first pass, shown and stored in every second,
// and the fans looked for behind it are found a pass later, with one read in flight on a thread of its
// own. The chip's sensors join the others once it answers.
TEST(SlowSourceTest, AChipWhoseLookDoesNotAnswerDropsOutAlone) {
  const Source secondSocket = {
      "a second socket", false,
      [](FakePlatform& p) -> ReadGate& {
        p.fakeDieSensors().sensors.emplace_back("socket1/package", 52.0);
        p.fakeDieSensors().gated = {"socket1"};
        return p.fakeDieSensors().gate;
      },
      [](const SystemMonitor& m) { return m.freshTemperature() == 52.0 && m.thermalReading()->validSensors == 3; },
      [](const SystemMonitor& m) {
        return m.freshTemperature() == 45.0 && m.thermalReading()->validSensors == 2 &&
               m.thermalReading()->dieSensors == 2;
      }};
  Machine machine(&secondSocket);
  const SystemMonitor& monitor = *machine.monitor;
  machine.advance(180);
  EXPECT_TRUE(secondSocket.unknown(monitor));
  EXPECT_EQ(fanSpeeds(monitor), (std::vector<std::optional<double>>{1200.0, 800.0}));
  EXPECT_EQ(machine.gate->waiting(), 1u) << "one look in flight, not asked again";
  EXPECT_EQ(machine.platform.fakeDieSensors().looks["socket1"], 1);
  EXPECT_EQ(machine.threads.count(), 2u) << "the rounds go on on a second thread";
  EXPECT_EQ(machine.storedMinutes(), std::make_tuple(std::int64_t{4}, 180.0, 180.0));

  machine.gate->open();
  machine.advance(6);
  EXPECT_TRUE(secondSocket.shown(monitor));
}

// A zone whose driver takes 2 s a read: the state is unknown only until the first answer, and then
// every tick shows the latest one.
TEST(SlowSourceTest, AZoneThatAnswersLateShowsItsStateFromItsFirstAnswer) {
  Machine machine(&sources()[0]);
  std::vector<std::optional<ThermalState>> states;
  for (int tick = 0; tick < 5; ++tick) {
    machine.advance(2);
    machine.answer();
    machine.platform.manualScheduler().runDue();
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
  Machine machine(&sources()[0]);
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

// Die sensors that all wait longer than a reading counts leave no temperature, and are looked for again
// once a minute of uptime; those still waiting are not asked again, and once they answer the next
// search reads them.
TEST(SlowSourceTest, SensorsThatAllWaitAreLookedForAgainOncePerMinute) {
  Machine machine(&sources()[4]);
  FakeDieSensors& sensors = machine.platform.fakeDieSensors();
  sensors.gated = {"package", "core 0"};
  machine.answer();
  machine.advance(12);
  EXPECT_FALSE(machine.monitor->freshTemperature());
  EXPECT_FALSE(machine.monitor->thermalReading()) << "no sensor answered for more than 7.5 s";
  EXPECT_EQ(sensors.gate.waiting(), 2u);
  machine.advance(108);
  EXPECT_EQ(sensors.finds, 3) << "looked for at 0 s, 60 s and 120 s";
  EXPECT_EQ(sensors.gate.waiting(), 2u) << "not asked again while waiting";
  EXPECT_EQ(sensors.reads["package"], 2);

  sensors.gate.open();
  machine.advance(60);
  EXPECT_EQ(machine.monitor->freshTemperature(), 45.0);
}

// A read stuck at the end, on any of the monitor's threads (the panel shows, so the GPU's clients are
// read too), never holds the quit: the monitor's end waits for it at most the limit and leaves it
// running; once it returns it still has its source, and its answer is dropped.
TEST(SlowSourceQuitTest, AReadStuckAtTheEndIsLeftRunning) {
  {
    SCOPED_TRACE("GPU clients");
    test::TempFolder data;
    FakePlatform platform{data.path(), Date{1'700'000'000}, 1000};
    Settings settings(platform.userDefaults(), platform.notifications());
    bool workerGone = false;
    test::StuckWorker* stuck = nullptr;
    SamplingSources sampling = SamplingSources::of(platform);
    sampling.makeWorker = [&, others = sampling.makeWorker](const std::string& worker) -> std::unique_ptr<Worker> {
      if (worker != "gpu-clients") return others(worker);
      auto made = std::make_unique<test::StuckWorker>(workerGone);
      stuck = made.get();
      return made;
    };
    auto monitor = std::make_unique<SystemMonitor>(true, settings, sampling);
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
    EXPECT_EQ(platform.fakeGPU().clientReads, clientReads + 1);
    while (Worker::hasUndeliveredCalls()) QCoreApplication::processEvents();
  }
  for (const Source& source : sources()) {
    SCOPED_TRACE(source.name);
    Machine machine(&source);
    machine.advance(10);
    EXPECT_TRUE(machine.monitor->uptime()) << "the ticks went on";
    machine.monitor.reset();
    ASSERT_EQ(machine.threads.ended(), 1u) << "the thread that answered ended";
    GatedWorker& left = machine.threads[0];
    EXPECT_EQ(left.limits(), std::vector<std::chrono::milliseconds>{QuitBoundWorker::quitLimit});
    machine.gate->open();
    EXPECT_FALSE(left.isHeld()) << "the read returned";
    while (Worker::hasUndeliveredCalls()) QCoreApplication::processEvents();
  }
}

}  // namespace
}  // namespace tw
