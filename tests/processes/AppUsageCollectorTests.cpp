#include <gtest/gtest.h>

#include "platform/fake/FakePlatform.h"
#include "platform/fake/ManualClock.h"
#include "platform/fake/ManualScheduler.h"
#include "processes/AppUsageCollector.h"
#include "processes/AppUsageWorker.h"
#include "support/TempFolder.h"

namespace tw {
namespace {

const Date start = Date::fromSeconds(1767312000);
const AppIdentity compiler{"org.example.Compiler", "Compiler"};

// Stands in for the recorder of app usage: answers at once, and logs what it is given.
class FakeHistory final : public AppUsageHistory {
 public:
  bool isEnabled = false;
  int epoch = 1;
  int asked = 0;
  std::vector<bool> recorded;  // whether each ingested sample was also recorded for workflows
  int workflowSamples = 0;

  bool enabled() const override { return isEnabled; }
  bool collecting() const override { return isEnabled; }
  void wantsSamples(std::function<void(std::optional<int>)> answer) override {
    ++asked;
    answer(isEnabled ? std::optional<int>(epoch) : std::nullopt);
  }
  void record(const AppUsageSample&, int) override { ++workflowSamples; }
  void ingest(const AppUsageSample& sample, int, std::function<void()> done) override {
    ingested.push_back(sample);
    done();
  }

  std::vector<AppUsageSample> ingested;
};

// The collector over a sampling operation the test controls: each pass is logged with its time and
// live flag, and answered at once with a process using one core, or held until the test answers.
class AppUsageCollectorTest : public ::testing::Test {
 protected:
  struct Pass {
    double at;  // seconds since the test began
    bool live;
    std::function<void(AppUsageSample)> done;
  };

  AppUsageSample sampleNow() const {
    AppUsageSample sample;
    sample.date = clock.now();
    sample.uptime = clock.uptime();
    sample.inventoryComplete = true;
    AppProcessReading reading;
    reading.identity = {4100, 1767225600000000ull};
    reading.app = compiler;
    reading.cpuSeconds = clock.uptime() - 1000;
    reading.footprint = 1 << 20;
    reading.resident = reading.footprint;
    reading.ownershipGeneration = 1;
    sample.processes.emplace(reading.identity, reading);
    return sample;
  }

  std::vector<double> times() const {
    std::vector<double> result;
    for (const Pass& pass : passes) result.push_back(pass.at);
    return result;
  }
  std::vector<bool> liveFlags() const {
    std::vector<bool> result;
    for (const Pass& pass : passes) result.push_back(pass.live);
    return result;
  }
  double elapsed() const { return clock.continuous() - 1000; }

  ManualClock clock{start, 1000};
  ManualScheduler scheduler{clock};
  bool hold = false;
  std::vector<Pass> passes;
  AppUsageCollector collector{clock, scheduler, 15, 60, [this](bool live, std::function<void(AppUsageSample)> done) {
                                passes.push_back({elapsed(), live, hold ? done : nullptr});
                                if (!hold) done(sampleNow());
                              }};
};

TEST_F(AppUsageCollectorTest, WithOnlyAttentionToServeItTakesOneLivePassAMinuteAndNoneForTheRecorder) {
  FakeHistory history;
  collector.setHistory(&history);
  EXPECT_FALSE(collector.isNeeded());
  collector.enableAttention();
  EXPECT_TRUE(collector.isRunning());
  scheduler.advance(300);
  EXPECT_EQ(times(), (std::vector<double>{0, 60, 120, 180, 240, 300}));
  EXPECT_EQ(liveFlags(), std::vector<bool>(6, true));
  EXPECT_EQ(collector.attention().ingested, 6);
  EXPECT_EQ(collector.attentionCost().samples, 6);
  EXPECT_EQ(collector.collections(), 6);
  EXPECT_EQ(history.asked, 6);
  EXPECT_TRUE(history.ingested.empty());
  EXPECT_EQ(collector.snapshot(), std::nullopt);
}

TEST_F(AppUsageCollectorTest, TheFirstViewerCutsTheWaitShortAndAFollowUpPassComesAfterThreeSecondsThenEveryFifteen) {
  collector.enableAttention();
  scheduler.advance(45);
  collector.addViewer();
  scheduler.runDue();
  ASSERT_EQ(times(), (std::vector<double>{0, 45}));
  // The pass before is 45 s old: too old to measure CPU against.
  ASSERT_TRUE(collector.snapshot());
  EXPECT_EQ(collector.snapshot()->cpuInterval, std::nullopt);

  scheduler.advance(3);
  EXPECT_EQ(times(), (std::vector<double>{0, 45, 48}));
  EXPECT_EQ(collector.snapshot()->cpuInterval, 3);
  EXPECT_NEAR(*collector.snapshot()->groups.front().cpu, 1.0, 1e-9);

  scheduler.advance(30);
  EXPECT_EQ(times(), (std::vector<double>{0, 45, 48, 63, 78}));
  // Every pass with a viewer is live and reaches the tracker, which skips the one 3 s after another.
  EXPECT_EQ(liveFlags(), std::vector<bool>(5, true));
  EXPECT_EQ(collector.attentionCost().samples, 5);
  EXPECT_EQ(collector.attention().ingested, 4);

  // A second viewer does not cut the wait.
  collector.addViewer();
  scheduler.runDue();
  EXPECT_EQ(passes.size(), 5u);

  // Views close until none is left: the snapshot goes, and with it the 15 s cadence. The pass due
  // at 93 s is skipped, as attention had a reading 15 s before; the next comes a minute later.
  collector.removeViewer();
  EXPECT_TRUE(collector.snapshot());
  collector.removeViewer();
  collector.removeViewer();
  EXPECT_EQ(collector.viewers(), 0);
  EXPECT_EQ(collector.snapshot(), std::nullopt);
  scheduler.advance(15 + 60);
  EXPECT_EQ(times(), (std::vector<double>{0, 45, 48, 63, 78, 153}));
}

TEST_F(AppUsageCollectorTest, RecordingSamplesEveryFifteenSecondsAndOnlyAMinutelyPassIsLive) {
  FakeHistory history;
  history.isEnabled = true;
  collector.setHistory(&history);
  collector.enableAttention();
  scheduler.advance(120);
  EXPECT_EQ(times(), (std::vector<double>{0, 15, 30, 45, 60, 75, 90, 105, 120}));
  EXPECT_EQ(liveFlags(), (std::vector<bool>{true, false, false, false, true, false, false, false, true}));
  EXPECT_EQ(history.ingested.size(), 9u);
  EXPECT_EQ(history.workflowSamples, 3);
  EXPECT_EQ(collector.attention().ingested, 3);

  // Recording alone keeps the loop going; without it and attention the loop ends at its next pass.
  collector.machineWillSleep();
  EXPECT_TRUE(collector.isRunning());
  history.isEnabled = false;
  scheduler.advance(15);
  EXPECT_FALSE(collector.isRunning());
  EXPECT_EQ(passes.size(), 9u);
}

TEST_F(AppUsageCollectorTest, AViewerAfterPassesWithoutTheLiveFlagGetsAFollowUpAfterThreeSeconds) {
  FakeHistory history;
  history.isEnabled = true;
  collector.setHistory(&history);
  collector.enableAttention();
  scheduler.advance(20);
  collector.addViewer();
  scheduler.runDue();
  scheduler.advance(3);
  ASSERT_EQ(times(), (std::vector<double>{0, 15, 20, 23}));
  // At 20 s the pass before (15 s) was not live: its CPU figures stand, but another pass follows soon.
  EXPECT_EQ(liveFlags(), (std::vector<bool>{true, false, true, true}));
  scheduler.advance(15);
  EXPECT_EQ(times(), (std::vector<double>{0, 15, 20, 23, 38}));
}

TEST_F(AppUsageCollectorTest, SleepStopsTheLoopAndWakeStartsAPassAtOnceWithAFreshTracker) {
  collector.enableAttention();
  scheduler.advance(10);
  collector.machineWillSleep();
  EXPECT_TRUE(collector.attentionSuspended());
  EXPECT_FALSE(collector.isRunning());
  collector.machineWillSleep();  // a second notice changes nothing
  EXPECT_EQ(collector.attention().resets, 2);

  clock.sleep(3600);
  scheduler.runDue();
  EXPECT_EQ(passes.size(), 1u);
  collector.machineDidWake();
  scheduler.runDue();
  EXPECT_EQ(times(), (std::vector<double>{0, 3610}));
  EXPECT_EQ(collector.attention().resets, 3);
  EXPECT_EQ(collector.attention().ingested, 2);
  collector.machineDidWake();  // a wake without a sleep does nothing
  EXPECT_EQ(collector.attention().resets, 3);

  // A clock change starts the tracker afresh but does not cut the wait.
  scheduler.advance(10);
  const int epoch = collector.attentionEpoch();
  collector.clockDidChange();
  EXPECT_EQ(collector.attentionEpoch(), epoch + 1);
  scheduler.runDue();
  EXPECT_EQ(passes.size(), 2u);
  scheduler.advance(50);
  EXPECT_EQ(times(), (std::vector<double>{0, 3610, 3670}));
}

TEST_F(AppUsageCollectorTest, AResetDuringAPassKeepsThatPassFromTheTrackerButNotFromTheRecorderOrTheSnapshot) {
  FakeHistory history;
  history.isEnabled = true;
  collector.setHistory(&history);
  collector.enableAttention();
  collector.addViewer();
  hold = true;
  scheduler.runDue();
  ASSERT_EQ(passes.size(), 1u);
  collector.resetAttention();
  passes.front().done(sampleNow());
  EXPECT_EQ(collector.attention().ingested, 0);
  EXPECT_EQ(collector.attentionCost().samples, 0);
  EXPECT_EQ(history.ingested.size(), 1u);
  EXPECT_EQ(history.workflowSamples, 1);
  EXPECT_TRUE(collector.snapshot());
  EXPECT_EQ(collector.collections(), 1);
}

TEST_F(AppUsageCollectorTest, ASampleOfASupersededLoopIsDroppedUncounted) {
  collector.enableAttention();
  hold = true;
  scheduler.runDue();
  ASSERT_EQ(passes.size(), 1u);
  collector.machineWillSleep();
  collector.addViewer();
  scheduler.runDue();
  ASSERT_EQ(passes.size(), 2u);

  passes[0].done(sampleNow());
  EXPECT_EQ(collector.collections(), 0);
  EXPECT_EQ(collector.snapshot(), std::nullopt);
  EXPECT_TRUE(collector.recentReadings().empty());

  passes[1].done(sampleNow());
  EXPECT_EQ(collector.collections(), 1);
  EXPECT_TRUE(collector.snapshot());
  // Asleep, the pass is not fed to the tracker.
  EXPECT_EQ(collector.attention().ingested, 0);
}

TEST_F(AppUsageCollectorTest, ARunawayProcessRaisesANoticeAfterTenMinutesUntilItIsSnoozed) {
  int changes = 0;
  collector.setOnAttentionChange([&] { ++changes; });
  int published = 0;
  QObject::connect(&collector, &AppUsageCollector::attentionNoticesChanged, [&] { ++published; });
  collector.enableAttention();
  scheduler.advance(540);
  EXPECT_TRUE(collector.attentionNotices().empty());
  scheduler.advance(60);
  ASSERT_EQ(collector.attentionNotices().size(), 1u);
  EXPECT_EQ(collector.attentionNotices().front().sentence(),
            "\u2068Compiler\u2069 has used about 100% CPU for 10 min.");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(published, 1);

  // Each later pass brings a longer run: published again.
  scheduler.advance(60);
  EXPECT_EQ(changes, 2);
  collector.snooze(collector.attentionNotices().front().id);
  EXPECT_TRUE(collector.attentionNotices().empty());
  EXPECT_EQ(changes, 3);
  scheduler.advance(600);
  EXPECT_TRUE(collector.attentionNotices().empty());
  EXPECT_EQ(changes, 3);
}

// The collector as start-up makes it, with the process sampler on a worker, over scripted processes.
TEST(AppUsageCollectorPlatformTest, ItsOwnWorkerReadsTheProcessesIntoProgramsAndNotices) {
  constexpr std::uint64_t MiB = 1ull << 20;
  test::TempFolder data;
  FakePlatform platform(data.path(), start, 1000);
  const DesktopApp browser{"firefox-esr", "Firefox ESR", "firefox-esr", std::nullopt};
  const std::uint64_t started = 1767311000000000ull;
  platform.fakeProcesses().setProcesses({
      FakeProcess{10, started, "/usr/lib/firefox-esr/firefox-esr", browser, ProcessMemory{600 * MiB, 500 * MiB}, 0.0,
                  0.25, std::nullopt},
      FakeProcess{11, started + 1, "/usr/lib/firefox-esr/firefox-esr", browser, ProcessMemory{200 * MiB, 200 * MiB},
                  0.0, 0.1, 10},
      FakeProcess{20, started + 2, "/usr/local/bin/render", std::nullopt, ProcessMemory{300 * MiB, 300 * MiB}, 0.0, 1.0,
                  1},
  });
  AppUsageCollector collector(platform.clock(), platform.scheduler(), platform.processes(),
                              platform.makeWorker(AppUsageWorker::queueName));
  collector.enableAttention();
  collector.addViewer();
  platform.manualScheduler().advance(3);

  ASSERT_TRUE(collector.snapshot());
  const MemoryUsageSnapshot& snapshot = *collector.snapshot();
  EXPECT_EQ(snapshot.cpuInterval, 3);
  ASSERT_EQ(snapshot.groups.size(), 2u);
  const auto& firefox = snapshot.groups[0];
  EXPECT_EQ(firefox.app, (AppIdentity{"firefox-esr", "Firefox ESR"}));
  EXPECT_EQ(firefox.processes, 2);
  EXPECT_EQ(firefox.footprint, 800 * MiB);
  EXPECT_NEAR(*firefox.cpu, 0.35, 1e-9);
  const auto& render = snapshot.groups[1];
  EXPECT_EQ(render.kind, MemoryUsageSnapshot::Kind::background);
  EXPECT_EQ(render.app.name, "render");
  EXPECT_NEAR(*render.cpu, 1.0, 1e-9);
  EXPECT_EQ(snapshot.residentTotal, 1000 * MiB);
  const QString renderID = render.app.id;

  // Each pass replaces the snapshot: the notice is matched against the one current after the wait.
  platform.manualScheduler().advance(600);
  ASSERT_EQ(collector.attentionNotices().size(), 1u);
  EXPECT_EQ(collector.attentionNotices().front().sentence(), "\u2068render\u2069 has used about 100% CPU for 10 min.");
  ASSERT_TRUE(collector.snapshot());
  EXPECT_EQ(collector.snapshot()->groupID(collector.attentionNotices().front()), renderID);
}

}  // namespace
}  // namespace tw
