#include <gtest/gtest.h>

#include <memory>

#include "monitor/SystemMonitor.h"
#include "platform/fake/FakePlatform.h"
#include "processes/AppUsageCollector.h"
#include "settings/Settings.h"
#include "support/TempFolder.h"

namespace tw {
namespace {

constexpr std::uint64_t kSecond = 1'000'000'000;

FakeProcess appProcess(std::int32_t pid, const char* id, const char* name) {
  FakeProcess process;
  process.pid = pid;
  process.start = 1'690'000'000'000'000ull + static_cast<std::uint64_t>(pid);
  process.executablePath = QStringLiteral("/usr/bin/") + QString::fromLatin1(name).toLower();
  process.app = DesktopApp{QString::fromLatin1(id), QString::fromLatin1(name), {}, std::nullopt};
  process.memory = ProcessMemory{100 << 20, 100 << 20};
  process.cpuSeconds = 1;
  return process;
}

// A process outside any app, started by another.
FakeProcess helperProcess(std::int32_t pid, std::int32_t parent) {
  FakeProcess process = appProcess(pid, "", "Helper");
  process.app.reset();
  process.parentPid = parent;
  return process;
}

GPUStatistics busy(double percent) { return GPUStatistics{percent, std::nullopt, std::nullopt, std::nullopt}; }

// The GPU client worker: runs a job at once, or holds it while the test keeps the worker busy.
struct GPUWorkerGate {
  bool busy = false;
  std::vector<std::function<void()>> held;

  void finish() {
    busy = false;
    auto jobs = std::move(held);
    held.clear();
    for (auto& job : jobs) job();
  }
};

class GatedWorker final : public Worker {
 public:
  explicit GatedWorker(std::shared_ptr<GPUWorkerGate> gate) : gate_(std::move(gate)) {}
  void post(std::function<void()> job) override {
    if (gate_->busy)
      gate_->held.push_back(std::move(job));
    else
      job();
  }
  bool postAndWait(std::function<void()> job, std::chrono::milliseconds) override {
    job();
    return true;
  }

 private:
  std::shared_ptr<GPUWorkerGate> gate_;
};

// Ticks every 2 seconds on a machine with a game and an editor using the GPU.
class SystemMonitorGPUTest : public ::testing::Test {
 protected:
  SystemMonitorGPUTest() {
    platform.fakeHardware().setHardwareInfo(HardwareInfo{QStringLiteral("Test Chip"), 4, {}});
    platform.fakeProcesses().setProcesses({appProcess(100, "org.example.Game", "Game"),
                                           appProcess(200, "org.example.Editor", "Editor"),
                                           appProcess(300, "org.example.Player", "Player")});
    // Clients that appear between two readings have no share yet, so all three are there from the start.
    gpu().times = {{100, 1}, {200, 1}, {300, 1}};
    settings = std::make_unique<Settings>(platform.userDefaults(), platform.notifications());
    SamplingSources sources = SamplingSources::of(platform);
    sources.makeWorker = [gate = gpuWorker, others = sources.makeWorker](const std::string& name) {
      return name == "gpu-clients" ? std::make_unique<GatedWorker>(gate) : others(name);
    };
    monitor = std::make_unique<SystemMonitor>(true, *settings, sources);
    platform.manualScheduler().advance(0);
  }

  void showPanel(bool visible) {
    monitor->setPanelVisible(visible);
    monitor->updatePanelViewer();
  }

  // Each client's GPU time grows by its share of the 2 seconds to the next tick, which then runs.
  void tick(const std::map<std::int32_t, double>& shares) {
    for (const auto& [pid, share] : shares) gpu().times[pid] += static_cast<std::uint64_t>(share * 2 * kSecond);
    platform.manualScheduler().advance(2);
  }

  std::vector<std::pair<QString, bool>> shown() const {
    std::vector<std::pair<QString, bool>> apps;
    for (const AppGPUUsage& app : monitor->gpuApps()) apps.emplace_back(app.name, app.isRecent);
    return apps;
  }

  FakeGPUSource& gpu() { return platform.fakeGPU(); }

  test::TempFolder data;
  FakePlatform platform{data.path(), Date{1'700'000'000}, 1000};
  std::shared_ptr<GPUWorkerGate> gpuWorker = std::make_shared<GPUWorkerGate>();
  std::unique_ptr<Settings> settings;
  std::unique_ptr<SystemMonitor> monitor;
};

TEST_F(SystemMonitorGPUTest, TheBusiestDeviceIsTheReadingAndItsHistory) {
  EXPECT_EQ(monitor->gpu(), std::nullopt);
  EXPECT_TRUE(monitor->gpuHistory().values().empty());
  EXPECT_EQ(monitor->menuBarAccessibilityLabel(), "CPU unavailable, GPU unavailable, RAM unavailable");

  gpu().deviceStatistics = {busy(20), busy(65), busy(65)};
  tick({});
  ASSERT_TRUE(monitor->gpu());
  EXPECT_DOUBLE_EQ(monitor->gpu()->utilization, 0.65);
  EXPECT_EQ(monitor->gpuHistory().values(), std::vector<double>{0.65});
  EXPECT_EQ(monitor->makeHistorySample(*monitor->uptime()).gpuUtilization, 0.65);

  gpu().deviceStatistics.clear();
  tick({});
  EXPECT_EQ(monitor->gpu(), std::nullopt);
  EXPECT_EQ(monitor->gpuHistory().values().size(), 1u);
}

TEST_F(SystemMonitorGPUTest, GPUAlertAfterTwoMinutesNearlySaturated) {
  struct Step {
    double until;  // seconds after the first tick with a reading
    double percent;
    AlertLevel alert;
  };
  // Back at full load after a mean of 0.79, the 30-second mean reaches 0.9 with the eighth sample.
  const std::vector<Step> steps = {
      {118, 95, AlertLevel::none}, {120, 95, AlertLevel::warning}, {200, 85, AlertLevel::warning},
      {230, 79, AlertLevel::none}, {364, 100, AlertLevel::none},   {366, 100, AlertLevel::warning},
  };
  const double start = platform.clock().uptime() + 2;
  for (const Step& step : steps) {
    gpu().deviceStatistics = {busy(step.percent)};
    while (platform.clock().uptime() - start < step.until) tick({});
    SCOPED_TRACE(step.until);
    EXPECT_EQ(monitor->gpuAlert(), step.alert);
  }
}

TEST_F(SystemMonitorGPUTest, ClientTimesAreReadOnlyWhileThePanelIsAViewer) {
  tick({{100, 0.5}});
  EXPECT_EQ(gpu().clientReads, 0);

  const auto changes = std::make_shared<int>(0);
  QObject::connect(monitor.get(), &SystemMonitor::gpuAppsChanged, monitor.get(), [changes] { ++*changes; });
  showPanel(true);
  // Only the baseline: a share needs two readings.
  EXPECT_EQ(gpu().clientReads, 1);
  EXPECT_TRUE(monitor->gpuApps().empty());
  EXPECT_FALSE(monitor->gpuAppsReady());
  EXPECT_EQ(*changes, 0);

  tick({{100, 0.5}, {200, 0.004}});
  EXPECT_EQ(gpu().clientReads, 2);
  EXPECT_TRUE(monitor->gpuAppsReady());
  EXPECT_EQ(shown(), (std::vector<std::pair<QString, bool>>{{"Game", false}}));
  EXPECT_DOUBLE_EQ(monitor->gpuApps().front().share, 0.5);
  // An equal list still notifies.
  tick({{100, 0.5}});
  EXPECT_EQ(*changes, 2);

  showPanel(false);
  EXPECT_TRUE(monitor->gpuApps().empty());
  EXPECT_FALSE(monitor->gpuAppsReady());
  EXPECT_TRUE(monitor->recentGPUApps().empty());
  EXPECT_EQ(*changes, 3);
  tick({{100, 0.5}});
  tick({{100, 0.5}});
  EXPECT_EQ(gpu().clientReads, 3);

  // Shown again, the list starts over from a new baseline.
  showPanel(true);
  EXPECT_FALSE(monitor->gpuAppsReady());
  tick({{200, 0.25}});
  EXPECT_EQ(shown(), (std::vector<std::pair<QString, bool>>{{"Editor", false}}));
}

TEST_F(SystemMonitorGPUTest, AppsStayOnTheListAsRecentForThirtySeconds) {
  showPanel(true);
  tick({{100, 0.5}, {200, 0.2}});
  ASSERT_EQ(shown(), (std::vector<std::pair<QString, bool>>{{"Game", false}, {"Editor", false}}));

  struct Step {
    std::map<std::int32_t, double> shares;
    std::vector<std::pair<QString, bool>> shown;
  };
  // The game was last measured at the first tick; the editor keeps going until the fourth.
  const std::vector<Step> steps = {
      {{{200, 0.3}, {300, 0.1}}, {{"Editor", false}, {"Player", false}, {"Game", true}}},
      {{{200, 0.3}}, {{"Editor", false}, {"Player", true}, {"Game", true}}},
      {{{200, 0.3}}, {{"Editor", false}, {"Player", true}, {"Game", true}}},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    tick(steps[i].shares);
    EXPECT_EQ(shown(), steps[i].shown);
  }
  // 30 seconds after it was measured the game is still recent; two seconds later it is gone.
  for (int i = 0; i < 12; ++i) tick({});
  EXPECT_EQ(shown(), (std::vector<std::pair<QString, bool>>{{"Editor", true}, {"Player", true}, {"Game", true}}));
  tick({});
  EXPECT_EQ(shown(), (std::vector<std::pair<QString, bool>>{{"Editor", true}, {"Player", true}}));
  EXPECT_EQ(monitor->recentGPUApps().size(), 2u);
}

TEST_F(SystemMonitorGPUTest, ClientsAreReadOnTheWorkerOneReadingAtATime) {
  gpuWorker->busy = true;
  showPanel(true);
  tick({{100, 0.5}});
  tick({{100, 0.5}});
  // Nothing is read on the main thread, and no reading starts while one runs.
  EXPECT_EQ(gpu().clientReads, 0);
  EXPECT_EQ(gpuWorker->held.size(), 1u);
  gpuWorker->finish();
  platform.manualScheduler().runDue();
  EXPECT_EQ(gpu().clientReads, 1);
  EXPECT_FALSE(monitor->gpuAppsReady());  // the baseline
  tick({{100, 0.5}});
  EXPECT_EQ(gpu().clientReads, 2);
  EXPECT_EQ(shown(), (std::vector<std::pair<QString, bool>>{{"Game", false}}));

  // A reading that finishes after the panel closed counts for nothing, even once it is open again.
  gpuWorker->busy = true;
  tick({{100, 0.5}});
  showPanel(false);
  gpuWorker->finish();
  platform.manualScheduler().runDue();
  showPanel(true);
  platform.manualScheduler().runDue();
  EXPECT_EQ(gpu().clientReads, 4);
  EXPECT_FALSE(monitor->gpuAppsReady());
  EXPECT_TRUE(monitor->gpuApps().empty());
}

TEST_F(SystemMonitorGPUTest, EveryProcessIsSearchedForClientsAtMostEveryFifteenSeconds) {
  showPanel(true);
  EXPECT_EQ(gpu().searches, 1);
  // Ticks 2 s apart: the search 16 s after the first, then 32 s after it.
  const std::vector<std::pair<int, int>> searchesAfterTicks = {{7, 1}, {8, 2}, {15, 2}, {16, 3}};
  int ticks = 0;
  for (const auto& [after, searches] : searchesAfterTicks) {
    while (ticks < after) {
      tick({});
      ++ticks;
    }
    SCOPED_TRACE(after);
    EXPECT_EQ(gpu().searches, searches);
  }
  EXPECT_EQ(gpu().clientReads, 17);
  // A panel shown again searches at once.
  showPanel(false);
  showPanel(true);
  EXPECT_EQ(gpu().searches, 4);
}

TEST_F(SystemMonitorGPUTest, AClientOutsideAnyAppWorksForItsNearestAncestorsApp) {
  // The game's helper runs from the start; the editor starts one after the panel's last process pass.
  std::vector<FakeProcess> processes = platform.fakeProcesses().processes();
  processes.push_back(helperProcess(400, 100));
  platform.fakeProcesses().setProcesses(processes);
  gpu().times = {{400, 1}};
  showPanel(true);
  // The collector's passes come 3 s after it gained a viewer, then every 15 s.
  tick({});
  tick({});
  processes.push_back(helperProcess(500, 200));
  platform.fakeProcesses().setProcesses(processes);
  gpu().times[500] = 1;
  tick({{400, 0.4}});
  tick({{400, 0.4}, {500, 0.2}});

  const AppUsageSample& pass = monitor->appCollector().recentReadings().back().sample;
  ASSERT_TRUE(pass.processes.contains(AppProcessIdentity{400, *processes[3].start}));
  ASSERT_FALSE(pass.processes.contains(AppProcessIdentity{500, *processes[4].start}));
  EXPECT_EQ(shown(), (std::vector<std::pair<QString, bool>>{{"Game", false}, {"Editor", false}}));
}

}  // namespace
}  // namespace tw
