/*
 * Checks how fan speeds, die temperature and thermal state reach the panel's snapshot, and when a
 * reading has grown too old to show a figure. The first test calls FanStatus directly with chosen
 * dates. The others build a SensorMachine, which fills a fake platform, runs the monitor's first
 * pass and then takes snapshots against the platform's manual clock. Moving only the wall clock
 * ages the readings without sampling again, so staleness comes from the time of the snapshot.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>

#include "monitor/SystemMonitor.h"
#include "platform/fake/FakePlatform.h"
#include "settings/Settings.h"
#include "support/TempFolder.h"
#include "ui/panel/PanelSnapshot.h"

namespace tw {
namespace {

using Speeds = std::vector<std::optional<double>>;

TEST(FanStatusTest, FreshSpeedsStaleFansAndNoFans) {
  const Date now{1'700'000'000};
  // The reading is dated 3 s before now, so each case's age is its offset plus 3: now + 4.5 is 7.5
  // s old and still fresh, now + 4.6 is 7.6 s and stale, and now - 4 comes 1 s before the reading.
  const FanStatus twoFans = FanStatus::of({{1200, std::nullopt}, now - 3});
  struct Case {
    std::string what;
    FanStatus status;
    Date at;
    // No value means there are no fans to list; a list of absent speeds means the fans are known
    // but their figures can't be trusted now.
    std::optional<Speeds> rpm;
  };
  const std::vector<Case> cases{
      {"fresh", twoFans, now, Speeds{1200, std::nullopt}},
      {"7.5 s old", twoFans, now + 4.5, Speeds{1200, std::nullopt}},
      {"stale: one absent speed per fan", twoFans, now + 4.6, Speeds{std::nullopt, std::nullopt}},
      {"dated ahead", twoFans, now - 4, Speeds{std::nullopt, std::nullopt}},
      {"no fans in the reading", FanStatus::of({{}, now}), now, std::nullopt},
      {"fanless", FanStatus::fanless(), now, std::nullopt},
      {"unavailable", FanStatus::unavailable(), now, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(c.status.freshRPM(c.at), c.rpm) << c.what;
}

using Fans = std::optional<std::vector<std::vector<std::optional<double>>>>;

// A machine whose thermal state, die sensors and fans are set before its monitor's first tick: the
// sensors found, and a fan count once learned, stay.
struct SensorMachine {
  SensorMachine(std::optional<ThermalState> state, std::optional<double> celsius, const Fans& fans) {
    platform.fakeHardware().setHardwareInfo(HardwareInfo{QStringLiteral("Test Chip"), 4, {}});
    platform.fakeThermalState().setThermalState(state);
    // The second sensor reads 4 lower, so the 64.4 expected below can't be a mean of the two,
    // which would be 62.4.
    if (celsius) platform.fakeDieSensors().sensors = {{"package", *celsius}, {"core 0", *celsius - 4}};
    platform.fakeFans().setFans(fans);
    monitor = std::make_unique<SystemMonitor>(true, settings, SamplingSources::of(platform));
    // Runs the first sampling pass, so the fakes must be filled above this line.
    platform.manualScheduler().runDue();
  }

  PanelSnapshot snapshot() { return PanelSnapshot::take(*monitor, platform.manualClock().now()); }

  // Order matters: each member is built from those before it, and destruction runs backwards, so
  // the monitor goes before the settings and platform it was made with.
  test::TempFolder data;
  FakePlatform platform{data.path(), Date{1'700'000'000}, 1000};
  Settings settings{platform.userDefaults(), platform.notifications()};
  std::unique_ptr<SystemMonitor> monitor;
};

// The readings are as old as the wall clock says when the snapshot is taken, from their request.
TEST(PanelSnapshotTest, SensorReadingsAreJudgedWhenTheSnapshotIsTaken) {
  struct Case {
    double age;
    Fans fans;
    std::optional<double> celsius;
    std::optional<Speeds> rpm;
  };
  const Fans twoFans = std::vector<std::vector<std::optional<double>>>{{1200, 2401}};
  const Fans fanless = std::vector<std::vector<std::optional<double>>>{{}};
  const std::vector<Case> cases{
      {7.4, twoFans, 64.4, Speeds{1200, 2401}},
      {7.6, twoFans, std::nullopt, Speeds{std::nullopt, std::nullopt}},
      {0, fanless, 64.4, std::nullopt},
  };
  for (const Case& c : cases) {
    // A new machine for each case, as a stepped clock and a learned fan count would carry over.
    SensorMachine machine(ThermalState::nominal, 64.4, c.fans);
    // The wall clock moves on without a tick.
    machine.platform.manualClock().stepWall(c.age);
    const PanelSnapshot snapshot = machine.snapshot();
    EXPECT_EQ(snapshot.thermalCelsius, c.celsius) << c.age;
    EXPECT_EQ(snapshot.fanRPM, c.rpm) << c.age;
  }
}

TEST(PanelSnapshotTest, TheThermalRowShowsWithAStateATemperatureOrAFan) {
  struct Case {
    std::string what;
    std::optional<ThermalState> state;
    std::optional<double> celsius;
    Fans fans;
    bool shows;
  };
  const std::vector<Case> cases{
      {"a state alone", ThermalState::nominal, std::nullopt, std::nullopt, true},
      {"die sensors without thermal zones", std::nullopt, 64.4, std::vector<std::vector<std::optional<double>>>{{}},
       true},
      {"fans alone", std::nullopt, std::nullopt, std::vector<std::vector<std::optional<double>>>{{900}}, true},
      {"nothing", std::nullopt, std::nullopt, std::nullopt, false},
  };
  for (const Case& c : cases) {
    // The machine is a temporary that is gone after this line, so the checks below read only what
    // the snapshot holds itself.
    const PanelSnapshot snapshot = SensorMachine(c.state, c.celsius, c.fans).snapshot();
    EXPECT_EQ(snapshot.thermalState, c.state) << c.what;
    EXPECT_EQ(snapshot.hasTemperature, c.celsius.has_value()) << c.what;
    EXPECT_EQ(snapshot.showsThermalRow(), c.shows) << c.what;
  }
  // A stale temperature keeps the row, with no figure.
  SensorMachine stale(std::nullopt, 64.4, std::nullopt);
  stale.platform.manualClock().stepWall(60);
  // With neither state nor fans set, only the known temperature sensor can keep the row here.
  EXPECT_TRUE(stale.snapshot().showsThermalRow());
  EXPECT_FALSE(stale.snapshot().thermalCelsius);
}

TEST(PanelSnapshotTest, CopiesTheMonitorsReadings) {
  SensorMachine machine(ThermalState::nominal, std::nullopt, std::nullopt);
  machine.platform.manualScheduler().advance(2);
  const SystemMonitor* monitor = machine.monitor.get();
  // Nothing runs between this and the comparisons, so the monitor still holds the values that were
  // copied.
  const PanelSnapshot snapshot = machine.snapshot();
  EXPECT_EQ(snapshot.cpu, monitor->cpu());
  EXPECT_EQ(snapshot.cpuHistory.values(), monitor->cpuHistory().values());
  EXPECT_EQ(snapshot.coreLoads, monitor->coreLoads());
  EXPECT_EQ(snapshot.memory, monitor->memory());
  EXPECT_EQ(snapshot.memoryHistory.values(), monitor->memoryHistory().values());
  EXPECT_EQ(snapshot.uptime, monitor->uptime());
  EXPECT_EQ(snapshot.thermalState, monitor->thermalState());
  EXPECT_EQ(snapshot.gpuApps, monitor->gpuApps());
  EXPECT_FALSE(snapshot.memoryApps) << "no process list without a viewer";
  EXPECT_FALSE(snapshot.fanRPM) << "no fan status yet";
}

}  // namespace
}  // namespace tw
