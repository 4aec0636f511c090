/*
 * Drives a SystemMonitor by hand, tick by tick, and checks what it publishes: current figures,
 * histories, notify signals, history samples, sensor readings and the spoken menu bar label. The
 * fixture owns a fake platform with a manual clock and scheduler. A test sets the fakes and stored
 * defaults, calls start(), then runs ticks with runDue() for work due now or advance() for work
 * over a span of seconds. Uptime starts at 1000 and ticks come two seconds apart unless a setting
 * says otherwise, so expected times and counts can be worked out exactly.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>

#include "monitor/SystemMonitor.h"
#include "platform/fake/FakePlatform.h"
#include "settings/Settings.h"
#include "support/ReadingThreads.h"
#include "support/TempFolder.h"

namespace tw {
namespace {

constexpr std::uint32_t kPage = 4096;
constexpr std::uint64_t kGiB = 1ull << 30;
// 16 GiB is 2^34 bytes, too large for 32 bits, so the product relies on kGiB being 64-bit. The
// quotient, 4194304 pages, fits again.
constexpr std::uint32_t kTotalPages = 16 * kGiB / kPage;

// Counters of one CPU after `busy` and `idle` ticks, busy time split between user and system.
CPUTicks ticks(std::uint32_t user, std::uint32_t system, std::uint32_t idle) { return {user, system, idle, 0}; }

// App and wired pages make up `usedFraction` of 16 GiB; the rest is free.
MemoryReading memoryUsing(double usedFraction, MemoryPressure pressure = MemoryPressure::normal) {
  // For 0.5 this gives 2097152 used pages: 262144 wired, 1835008 internal and 2097152 free.
  // Internal pages are what remains after the wired ones, so rounding in the division by 8 cannot
  // change the total.
  const auto used = static_cast<std::uint32_t>(usedFraction * kTotalPages);
  VirtualMemoryCounts counts;
  counts.wiredPages = used / 8;
  counts.internalPages = used - counts.wiredPages;
  counts.freePages = kTotalPages - used;
  MemoryReading reading;
  reading.counts = counts;
  reading.pressure = pressure;
  reading.swap = SwapUsage{512ull << 20, 2 * kGiB};
  reading.swapPages = SwapPageCounts{100, 200};
  return reading;
}

std::vector<double> values(const RingBuffer<double>& buffer) { return buffer.values(); }

class SystemMonitorTest : public ::testing::Test {
 protected:
  // Sets a baseline without starting the monitor, so that a test can still replace any reading or
  // stored default before the first tick sees it.
  SystemMonitorTest() {
    platform.fakeHardware().setHardwareInfo(HardwareInfo{QStringLiteral("Test Chip"), 4, {}});
    platform.fakeMemory().setPageSize(kPage);
    platform.fakeMemory().setPhysicalMemory(16 * kGiB);
    platform.fakeMemory().setReading(memoryUsing(0.5));
    setCPU(ticks(0, 0, 0));
  }

  SystemMonitor& start(bool samplesLive = true) {
    // Settings are built here, not in the constructor, so values a test has put into
    // userDefaults() beforehand are there when they are created. They must exist before the
    // monitor, which is handed them.
    settings = std::make_unique<Settings>(platform.userDefaults(), platform.notifications());
    SamplingSources sampling = SamplingSources::of(platform);
    // Workers come from the fixture's ReadingThreads, which in turn asks the platform for each one
    // by name.
    sampling.makeWorker = threads.maker();
    monitor = std::make_unique<SystemMonitor>(samplesLive, *settings, sampling);
    return *monitor;
  }

  // Every one of the four CPUs at the same counters.
  void setCPU(CPUTicks perCore) {
    // The machine-wide counters are the sum over the four CPUs, so the overall use and the
    // per-core loads are expected to agree.
    CPUTicks machine{perCore.user * 4, perCore.system * 4, perCore.idle * 4, perCore.nice * 4};
    platform.fakeCPUTicks().setReading({machine, std::vector<std::optional<CPUTicks>>(4, perCore)});
  }

  ManualClock& clock() { return platform.manualClock(); }
  ManualScheduler& scheduler() { return platform.manualScheduler(); }

  // Counts the emissions of one notify signal from now on.
  std::shared_ptr<int> count(void (SystemMonitor::*signal)()) {
    // The counter is shared with the connected lambda because the monitor outlives the test body's
    // locals; a captured reference could dangle if a signal came during teardown.
    auto emitted = std::make_shared<int>(0);
    QObject::connect(monitor.get(), signal, monitor.get(), [emitted] { ++*emitted; });
    return emitted;
  }

  FakeDieSensors& dieSensors() { return platform.fakeDieSensors(); }
  FakeFanSensors& fans() { return platform.fakeFans(); }

  // Declaration order matters here. The platform needs data.path(), and destruction runs in
  // reverse: the monitor goes before the settings it was given, then the reading threads, then the
  // platform whose workers they use, and the folder last.
  test::TempFolder data;
  FakePlatform platform{data.path(), Date{1'700'000'000}, 1000};
  test::ReadingThreads threads{[this](const std::string& name) { return platform.makeWorker(name); }};
  std::unique_ptr<Settings> settings;
  std::unique_ptr<SystemMonitor> monitor;
};

TEST_F(SystemMonitorTest, BeforeTheFirstTickTheLabelIsBuiltFromReadingsWithoutValues) {
  SystemMonitor& m = start();
  EXPECT_EQ(m.menuBarAccessibilityLabel(), "CPU unavailable, GPU unavailable, RAM unavailable");
  EXPECT_FALSE(m.uptime());
  EXPECT_EQ(m.hardware().chip, "Test Chip");
  ASSERT_EQ(m.coreClusters().size(), 1u);
  // The fixture's HardwareInfo names four CPUs and leaves its last field empty, which results in
  // one cluster spanning all four.
  EXPECT_EQ(m.coreClusters().front(), (CoreCluster{QStringLiteral("Cores"), {0, 4}}));
  // The first tick and the collector's first pass.
  EXPECT_EQ(scheduler().pendingCount(), 2u) << "the first tick waits for the main thread, no longer";
}

TEST_F(SystemMonitorTest, FirstTickHasNoCPUUseAndTheSecondHas) {
  platform.fakeThermalState().setThermalState(ThermalState::fair);
  platform.fakePowerSource().setOnBattery(true);
  setCPU(ticks(100, 50, 850));
  SystemMonitor& m = start();
  scheduler().runDue();

  // CPU use is the difference between two counter readings, so one tick yields no use, no loads
  // and no history value, whereas memory is known from a single reading.
  EXPECT_FALSE(m.cpu());
  EXPECT_TRUE(m.coreLoads().empty());
  EXPECT_FALSE(m.busyCores());
  EXPECT_TRUE(values(m.cpuHistory()).empty());
  ASSERT_TRUE(m.memory());
  EXPECT_DOUBLE_EQ(m.memory()->usedFraction(), 0.5);
  EXPECT_EQ(values(m.memoryHistory()), (std::vector<double>{0.5}));
  EXPECT_FALSE(m.gpu());
  EXPECT_TRUE(values(m.gpuHistory()).empty());
  EXPECT_EQ(m.uptime(), 1000.0);
  EXPECT_EQ(m.thermalState(), ThermalState::fair);
  EXPECT_TRUE(m.onBattery());
  EXPECT_FALSE(m.swapActivity());
  EXPECT_EQ(dieSensors().finds, 1) << "the sensors are looked for";
  EXPECT_EQ(fans().finds, 1);
  const HistorySample first = m.makeHistorySample(1000);
  // The sample carries the raw machine counters, four times the per-CPU ones, so it has them even
  // while cpu() is still empty.
  EXPECT_EQ(first.cpuTicks, (CPUTicks{400, 200, 3400, 0}));
  EXPECT_FALSE(first.temperature);
  EXPECT_EQ(m.menuBarAccessibilityLabel(), "CPU unavailable, GPU unavailable, RAM 50% used");

  // Over the next two seconds each CPU spends 60 ticks on user, 20 on system, 120 idle.
  setCPU(ticks(160, 70, 970));
  scheduler().advance(2);
  ASSERT_TRUE(m.cpu());
  EXPECT_DOUBLE_EQ(m.cpu()->user, 0.3);
  EXPECT_DOUBLE_EQ(m.cpu()->system, 0.1);
  EXPECT_EQ(m.coreLoads(), (std::vector<std::optional<double>>{0.4, 0.4, 0.4, 0.4}));
  EXPECT_DOUBLE_EQ(m.busyCores().value_or(0), 1.6);
  EXPECT_EQ(values(m.cpuHistory()), (std::vector<double>{0.4}));
  EXPECT_EQ(m.uptime(), 1002.0);
  EXPECT_EQ(m.menuBarAccessibilityLabel(), "CPU 40%, GPU unavailable, RAM 50% used");
}

TEST_F(SystemMonitorTest, AChangedIntervalTakesEffectAtTheNextWait) {
  SystemMonitor& m = start();
  std::vector<double> tickUptimes;
  // Uptime differs at each tick, so its change signal serves as a log of when ticks ran.
  QObject::connect(&m, &SystemMonitor::uptimeChanged, &m, [&] { tickUptimes.push_back(*m.uptime()); });
  scheduler().runDue();
  scheduler().advance(1);
  settings->setUpdateInterval(UpdateInterval::fiveSeconds);  // while the first wait runs
  scheduler().advance(11);
  // The wait begun at 1000 still ends at 1002 although the setting changed at 1001. Waits of five
  // seconds follow, giving 1007 and 1012.
  EXPECT_EQ(tickUptimes, (std::vector<double>{1000, 1002, 1007, 1012}));
}

TEST_F(SystemMonitorTest, UnreadableFiguresBlankOnlyThemselvesAndTheLoopGoesOn) {
  SystemMonitor& m = start();
  setCPU(ticks(10, 0, 90));
  scheduler().runDue();
  // Forty seconds are enough for a swap activity figure, which needs a 30-second window. The CPU
  // counters stand still meanwhile, and those ticks add nothing to the CPU history.
  scheduler().advance(40);
  ASSERT_TRUE(m.swapActivity());
  // Each CPU gains 20 user and 80 idle ticks, a load of 0.2. This is the one value the CPU history
  // holds when its size is checked below.
  setCPU(ticks(30, 0, 170));
  scheduler().advance(2);
  ASSERT_TRUE(m.cpu());
  const std::vector<std::optional<double>> loads = m.coreLoads();
  // Remembered so that the blank tick can be shown to add no entry, not even a zero.
  const std::size_t memoryValues = values(m.memoryHistory()).size();

  // Nothing from /proc/stat, no memory figures and no power source for one tick.
  platform.fakeCPUTicks().setReading({});
  MemoryReading noCounts = memoryUsing(0.5);
  noCounts.counts.reset();
  platform.fakeMemory().setReading(noCounts);
  platform.fakePowerSource().setOnBattery(std::nullopt);
  scheduler().advance(2);
  EXPECT_FALSE(m.cpu());
  EXPECT_EQ(m.coreLoads(), loads) << "the last per-core loads stay";
  EXPECT_TRUE(m.busyCores());
  EXPECT_FALSE(m.memory());
  EXPECT_FALSE(m.swapActivity());
  EXPECT_FALSE(m.onBattery());
  EXPECT_EQ(values(m.cpuHistory()).size(), 1u);
  EXPECT_EQ(values(m.memoryHistory()).size(), memoryValues);
  const HistorySample blank = m.makeHistorySample(*m.uptime());
  EXPECT_FALSE(blank.cpuTicks);
  EXPECT_FALSE(blank.memory);
  EXPECT_FALSE(blank.swapCounters);
  EXPECT_FALSE(blank.swapOccupied);
  EXPECT_EQ(m.menuBarAccessibilityLabel(), "CPU unavailable, GPU unavailable, RAM unavailable");

  // The next good read measures the whole gap since the last good one; the swap window starts over.
  setCPU(ticks(80, 0, 320));
  platform.fakeMemory().setReading(memoryUsing(0.5));
  scheduler().advance(2);
  ASSERT_TRUE(m.cpu());
  EXPECT_DOUBLE_EQ(m.cpu()->user, 0.25);
  EXPECT_TRUE(m.memory());
  // The window began again with the good read two seconds after the blank one. After 28 seconds it
  // is still too short; two more complete the 30.
  scheduler().advance(28);
  EXPECT_FALSE(m.swapActivity());
  scheduler().advance(2);
  ASSERT_TRUE(m.swapActivity());
  EXPECT_EQ(m.swapActivity()->seconds, 30);
}

TEST_F(SystemMonitorTest, AMemoryReadingOfNoTotalAddsZeroToTheHistory) {
  platform.fakeMemory().setPhysicalMemory(0);
  SystemMonitor& m = start();
  scheduler().runDue();
  // A used share cannot be divided out of a total of zero, so the history must receive a plain 0.0
  // rather than a NaN or a gap.
  EXPECT_EQ(values(m.memoryHistory()), (std::vector<double>{0.0}));
}

TEST_F(SystemMonitorTest, OnlyChangedValuesNotifyButHistoriesAlwaysDo) {
  start();
  // The first tick runs before the counters are connected, so the initial changes from empty to
  // known values are not counted.
  scheduler().runDue();
  const auto memory = count(&SystemMonitor::memoryChanged);
  const auto battery = count(&SystemMonitor::onBatteryChanged);
  const auto thermalState = count(&SystemMonitor::thermalStateChanged);
  const auto memoryHistory = count(&SystemMonitor::memoryHistoryChanged);
  const auto uptime = count(&SystemMonitor::uptimeChanged);
  // Six seconds hold three ticks. Memory reads the same each time, so its own signal stays silent
  // while its history still grows by one value per tick.
  scheduler().advance(6);
  EXPECT_EQ(*memory, 0);
  EXPECT_EQ(*battery, 0);
  EXPECT_EQ(*thermalState, 0);
  EXPECT_EQ(*memoryHistory, 3);
  EXPECT_EQ(*uptime, 3);

  platform.fakePowerSource().setOnBattery(true);
  scheduler().advance(2);
  EXPECT_EQ(*battery, 1);
}

// Ticks every second; the sensors are asked at most every 5 seconds, and one whose read has not
// answered is not asked again while it waits.
TEST_F(SystemMonitorTest, SensorRequestsAreSpacedAndASensorIsNeverAskedTwiceAtOnce) {
  // Stored before start() so that the first wait is already one second long.
  platform.userDefaults().setValue(QStringLiteral("updateInterval"), 1);
  dieSensors().sensors = {{"package", 48.5}};
  fans().setFans({{{1200.0}}});
  SystemMonitor& m = start();
  scheduler().runDue();
  EXPECT_EQ(dieSensors().finds, 1);
  EXPECT_EQ(dieSensors().reads["package"], 1) << "read as soon as found";
  EXPECT_EQ(m.thermalReading(), (ThermalReading{48.5, clock().now(), 1, 1}));
  EXPECT_EQ(m.fanStatus(), FanStatus::of(FanReading{{1200.0}, clock().now()}));

  // The first read was at second 0. At second 4 the spacing of five has not passed; at second 5 it
  // has.
  scheduler().advance(4);
  EXPECT_EQ(dieSensors().reads["package"], 1);
  scheduler().advance(1);
  EXPECT_EQ(dieSensors().reads["package"], 2);

  // A slow read is not asked again until it has answered; the fans are read meanwhile.
  dieSensors().gated = {"package"};
  dieSensors().gate.close();
  // The last request was made just now, so the next falls five seconds ahead. Its time is noted
  // here because the answer arrives later and must carry the time of asking.
  const Date slowAsked = clock().now() + 5;
  // The request at second 5 of this span blocks on the gate. The span ends before the fans' next
  // turn, so both counts are 3.
  scheduler().advance(9);
  EXPECT_EQ(dieSensors().reads["package"], 3);
  EXPECT_EQ(fans().reads[FakeFanSensors::fanName(0, 0)], 3);
  dieSensors().sensors = {{"package", 50.0}};
  dieSensors().gate.open();
  scheduler().runDue();
  EXPECT_EQ(m.thermalReading(), (ThermalReading{50.0, slowAsked, 1, 1})) << "dated when it was asked for";
  // One second after the gate opens, five have passed since the slow request was made, so the
  // sensor is due again at once.
  scheduler().advance(1);
  EXPECT_EQ(dieSensors().reads["package"], 4);

  dieSensors().sensors = {{"package", std::nullopt}};
  scheduler().advance(5);
  EXPECT_FALSE(m.thermalReading()) << "a failed read clears the shown reading";
}

TEST_F(SystemMonitorTest, AfterALongPauseOrAClockSetBackTheSensorsAreRediscovered) {
  dieSensors().sensors = {{"package", 48.5}};
  fans().setFans({{{1200.0}}});
  start();
  scheduler().runDue();
  EXPECT_EQ(dieSensors().finds, 1);

  // Asleep for 35 seconds: the overdue tick runs on wake and asks for rediscovery.
  clock().sleep(35);
  scheduler().runDue();
  EXPECT_EQ(dieSensors().finds, 2);
  EXPECT_EQ(fans().finds, 2);

  // Exactly 30 seconds later is not yet a long pause.
  clock().sleep(30);
  scheduler().runDue();
  EXPECT_EQ(dieSensors().finds, 2);
  EXPECT_EQ(dieSensors().reads["package"], 3);

  // The wall clock set back by an hour: asked at once, with rediscovery.
  clock().stepWall(-3600);
  // The tick comes two seconds after the last request, inside the five-second spacing. The fourth
  // read therefore shows that a clock set back overrides the spacing instead of stalling the
  // sensors until it catches up.
  scheduler().advance(2);
  EXPECT_EQ(dieSensors().finds, 3);
  EXPECT_EQ(fans().finds, 3);
  EXPECT_EQ(dieSensors().reads["package"], 4);
}

TEST_F(SystemMonitorTest, FreshTemperatureIsAReadingAtMostSevenAndAHalfSecondsOld) {
  dieSensors().sensors = {{"package", 55.0}};
  SystemMonitor& m = start();
  scheduler().runDue();
  struct Case {
    double age;
    bool fresh;
  };
  for (const Case c : {Case{0, true}, Case{7.5, true}, Case{7.6, false}, Case{-1, false}, Case{60, false}}) {
    // With ticks two seconds apart, the third is the first to reach the five-second spacing.
    scheduler().advance(6);  // the next request
    // The wall clock moves on without a tick: the reading ages, or was taken ahead of the clock.
    clock().stepWall(c.age - (clock().now() - m.thermalReading()->date));
    EXPECT_EQ(m.freshTemperature(), c.fresh ? std::optional<double>(55.0) : std::nullopt) << "age " << c.age;
    EXPECT_EQ(m.makeHistorySample(1000).temperature, m.freshTemperature());
  }
}

TEST_F(SystemMonitorTest, TheHistorySampleCarriesEveryFigureOfTheTick) {
  platform.userDefaults().setValue(QStringLiteral("updateInterval"), 5);
  MemoryReading reading = memoryUsing(0.75, MemoryPressure::warning);
  reading.counts->compressorPages = 1000;
  // Pages move from internal to compressor without changing the sum, so the used share stays at
  // 0.75 while the compressed figure becomes 1000 pages.
  reading.counts->internalPages -= 1000;
  platform.fakeMemory().setReading(reading);
  platform.fakeThermalState().setThermalState(ThermalState::serious);
  setCPU(ticks(5, 6, 7));
  dieSensors().sensors = {{"package", 61.25}, {"core 0", 58.0}};
  SystemMonitor& m = start();
  scheduler().runDue();
  // The hottest sensor supplies the temperature, 61.25 rather than 58.0, and both counts are 2.
  EXPECT_EQ(m.thermalReading(), (ThermalReading{61.25, clock().now(), 2, 2}));
  // Moves the clock past the tick, so the expected date shows that a sample is stamped when it is
  // made. Its uptime is the argument passed in, hence still 1000.
  clock().advance(0.5);

  HistorySample expected;
  expected.date = clock().now();
  expected.uptime = 1000;
  expected.continuous = clock().continuous();
  expected.interval = 5;
  expected.cpuTicks = CPUTicks{20, 24, 28, 0};
  expected.memory = HistorySample::Memory{MemoryPressure::warning, m.memory()->usedFraction(), 1000ull * kPage};
  expected.swapCounters = SwapCounters{100ull * kPage, 200ull * kPage};
  expected.swapOccupied = 512ull << 20;
  expected.thermal = ThermalLevel::serious;
  expected.temperature = 61.25;
  EXPECT_EQ(m.makeHistorySample(1000), expected);
  // The expected share above was copied from the monitor, so its actual value is checked
  // separately here.
  EXPECT_NEAR(expected.memory->usedFraction, 0.75, 1e-6);
}

TEST_F(SystemMonitorTest, TheThermalLevelFollowsTheThermalState) {
  const std::vector<std::pair<ThermalState, ThermalLevel>> cases{
      {ThermalState::nominal, ThermalLevel::nominal}, {ThermalState::fair, ThermalLevel::fair},
      {ThermalState::serious, ThermalLevel::serious}, {ThermalState::critical, ThermalLevel::critical},
      {ThermalState::unknown, ThermalLevel::unknown},
  };
  SystemMonitor& m = start();
  EXPECT_EQ(m.makeHistorySample(1000).thermal, ThermalLevel::unknown) << "before any tick";
  // Unknown comes last, after critical, so that it is reached by a real change and not just left
  // over from before the first tick.
  for (const auto& [state, level] : cases) {
    platform.fakeThermalState().setThermalState(state);
    scheduler().advance(2);
    EXPECT_EQ(m.makeHistorySample(1000).thermal, level);
  }
}

TEST_F(SystemMonitorTest, TheLabelIsRebuiltOnlyWhenWhatItShowsChanges) {
  SystemMonitor& m = start();
  setCPU(ticks(0, 0, 0));
  scheduler().runDue();
  // 12.3% busy, then 12.4%: both round to 0.12.
  setCPU(ticks(123, 0, 877));
  scheduler().advance(2);
  ASSERT_EQ(m.menuBarAccessibilityLabel(), "CPU 12%, GPU unavailable, RAM 50% used");
  const SystemMonitor::LabelState drawn = *m.lastLabelState();
  const auto labels = count(&SystemMonitor::menuBarAccessibilityLabelChanged);
  // The gain is 124 user and 876 idle ticks, or 12.4% of 1000.
  setCPU(ticks(247, 0, 1753));
  scheduler().advance(2);
  EXPECT_EQ(m.lastLabelState(), drawn);
  EXPECT_EQ(*labels, 0);

  // The gauges are drawn, not spoken: the label state changes, the spoken text does not.
  settings->setShowGauges(false);
  EXPECT_FALSE(m.lastLabelState()->showGauges);
  EXPECT_EQ(*labels, 0);

  // Hiding a metric rebuilds at once, without waiting for a tick.
  settings->setMetricShown(Metric::gpu, false);
  EXPECT_EQ(m.menuBarAccessibilityLabel(), "CPU 12%, RAM 50% used");
  EXPECT_EQ(*labels, 1);
}

TEST_F(SystemMonitorTest, TheLabelSpeaksPressureAndHeat) {
  SystemMonitor& m = start();
  platform.fakeMemory().setReading(memoryUsing(0.9, MemoryPressure::critical));
  platform.fakeThermalState().setThermalState(ThermalState::serious);
  scheduler().runDue();
  EXPECT_EQ(m.menuBarAccessibilityLabel(),
            "CPU unavailable, GPU unavailable, RAM 90% used, memory pressure critical, Computer is hot");
  // A serious thermal state is spoken as hot and maps to the warning level; the critical state
  // below changes the wording to very hot.
  EXPECT_EQ(m.lastLabelState()->thermalAlert, AlertLevel::warning);

  platform.fakeThermalState().setThermalState(ThermalState::critical);
  scheduler().advance(2);
  EXPECT_TRUE(m.menuBarAccessibilityLabel().endsWith(", Computer is very hot"));
}

TEST_F(SystemMonitorTest, WithRAMHiddenItsPressureChangesNothingInTheLabel) {
  platform.userDefaults().setValue(QStringLiteral("show.ram"), false);
  SystemMonitor& m = start();
  scheduler().runDue();
  const SystemMonitor::LabelState before = *m.lastLabelState();
  platform.fakeMemory().setReading(memoryUsing(0.95, MemoryPressure::critical));
  scheduler().advance(2);
  EXPECT_EQ(m.lastLabelState(), before);
  EXPECT_EQ(m.menuBarAccessibilityLabel(), "CPU unavailable, GPU unavailable");
}

TEST_F(SystemMonitorTest, ThePanelCountsAsOneViewerWhileVisible) {
  SystemMonitor& m = start();
  m.setPanelVisible(true);
  m.updatePanelViewer();
  // A repeated update with the panel still visible must leave it registered as it was.
  m.updatePanelViewer();
  EXPECT_TRUE(m.isPanelViewer());
  m.setPanelVisible(false);
  m.updatePanelViewer();
  EXPECT_FALSE(m.isPanelViewer());
}

TEST_F(SystemMonitorTest, WithoutLiveSamplingNothingRunsButTheLabelIsBuilt) {
  SystemMonitor& m = start(/*samplesLive=*/false);
  scheduler().advance(10);
  EXPECT_FALSE(m.uptime());
  // Not even the first tick is queued, unlike the live monitor, which has two calls pending
  // straight after start().
  EXPECT_EQ(scheduler().pendingCount(), 0u);
  EXPECT_EQ(m.menuBarAccessibilityLabel(), "CPU unavailable, GPU unavailable, RAM unavailable");
}

TEST_F(SystemMonitorTest, ReleasingTheMonitorStopsItsLoopAndDropsTheSensorAnswer) {
  dieSensors().sensors = {{"package", 48.5}};
  fans().setFans({{{1200.0}}});
  dieSensors().gated = {"package"};
  dieSensors().gate.close();
  start();
  scheduler().runDue();
  // Makes sure a read is really in progress and held at the gate when the monitor goes away;
  // otherwise the rest would prove nothing.
  ASSERT_EQ(dieSensors().gate.waiting(), 1u);
  monitor.reset();
  EXPECT_EQ(scheduler().pendingCount(), 0u);
  scheduler().advance(10);
  // The held read now finishes with no monitor to receive it. The loop below then runs the event
  // queue until no worker call is left, so a late answer would have arrived before the counts are
  // checked.
  dieSensors().gate.open();
  while (Worker::hasUndeliveredCalls()) QCoreApplication::processEvents();
  EXPECT_EQ(dieSensors().finds, 1) << "nothing goes on for a monitor that is gone";
  EXPECT_EQ(fans().reads[FakeFanSensors::fanName(0, 0)], 1);

  // The settings outlive the monitor; their display callback no longer reaches it.
  settings->setShowGauges(false);
}

}  // namespace
}  // namespace tw
