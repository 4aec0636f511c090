#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>

#include "monitor/FakeSensorWorkers.h"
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
  const FanStatus twoFans = FanStatus::of({{1200, std::nullopt}, now - 3});
  struct Case {
    std::string what;
    FanStatus status;
    Date at;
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

class PanelSnapshotTest : public ::testing::Test {
 protected:
  PanelSnapshotTest() {
    platform.fakeHardware().setHardwareInfo(HardwareInfo{QStringLiteral("Test Chip"), 4, {}});
    settings = std::make_unique<Settings>(platform.userDefaults(), platform.notifications());
    monitor =
        std::make_unique<SystemMonitor>(true, *settings, SamplingSources::of(platform), SensorWorkers{thermal, fan});
    platform.manualScheduler().runDue();
  }

  // Answers the sensor request in flight with readings taken `age` seconds ago.
  void answer(double temperatureAge, double fanAge, FanStatus fans) {
    const Date now = platform.manualClock().now();
    thermal->finish(ThermalReading{64.4, now - temperatureAge, 2, 2});
    QCoreApplication::sendPostedEvents();
    if (fans.kind == FanStatus::Kind::reading) fans.reading.date = now - fanAge;
    fan->finish(std::move(fans));
    QCoreApplication::sendPostedEvents();
  }

  test::TempFolder data;
  FakePlatform platform{data.path(), Date{1'700'000'000}, 1000};
  std::shared_ptr<test::FakeThermalSensorWorker> thermal = std::make_shared<test::FakeThermalSensorWorker>();
  std::shared_ptr<test::FakeFanSensorWorker> fan = std::make_shared<test::FakeFanSensorWorker>();
  std::unique_ptr<Settings> settings;
  std::unique_ptr<SystemMonitor> monitor;
};

TEST_F(PanelSnapshotTest, SensorReadingsAreJudgedWhenTheSnapshotIsTaken) {
  struct Case {
    double age;
    FanStatus fans;
    std::optional<double> celsius;
    std::optional<Speeds> rpm;
  };
  const FanStatus twoFans = FanStatus::of({{1200, 2401}, {}});
  const std::vector<Case> cases{
      {7.4, twoFans, 64.4, Speeds{1200, 2401}},
      {7.6, twoFans, std::nullopt, Speeds{std::nullopt, std::nullopt}},
      {0, FanStatus::fanless(), 64.4, std::nullopt},
  };
  for (const Case& c : cases) {
    answer(c.age, c.age, c.fans);
    const PanelSnapshot snapshot = PanelSnapshot::take(*monitor, platform.manualClock().now());
    EXPECT_EQ(snapshot.thermalCelsius, c.celsius) << c.age;
    EXPECT_EQ(snapshot.fanRPM, c.rpm) << c.age;
    platform.manualScheduler().advance(6);  // the next sensor request
  }
}

TEST_F(PanelSnapshotTest, TheThermalRowShowsWithAStateATemperatureOrAFan) {
  struct Case {
    std::string what;
    std::optional<ThermalState> state;
    bool temperature;
    FanStatus fans;
    bool shows;
  };
  const FanStatus oneFan = FanStatus::of({{900}, {}});
  const std::vector<Case> cases{
      {"a state alone", ThermalState::nominal, false, FanStatus::unavailable(), true},
      {"die sensors without thermal zones", std::nullopt, true, FanStatus::fanless(), true},
      {"fans alone", std::nullopt, false, oneFan, true},
      {"nothing", std::nullopt, false, FanStatus::unavailable(), false},
  };
  for (const Case& c : cases) {
    platform.fakeThermalState().setThermalState(c.state);
    platform.manualScheduler().advance(6);  // a tick reads the state and asks the sensors
    const Date now = platform.manualClock().now();
    thermal->finish(c.temperature ? std::optional<ThermalReading>(ThermalReading{64.4, now, 2, 2}) : std::nullopt);
    QCoreApplication::sendPostedEvents();
    FanStatus fans = c.fans;
    fans.reading.date = now;
    fan->finish(std::move(fans));
    QCoreApplication::sendPostedEvents();
    const PanelSnapshot snapshot = PanelSnapshot::take(*monitor, now);
    EXPECT_EQ(snapshot.thermalState, c.state) << c.what;
    EXPECT_EQ(snapshot.hasTemperature, c.temperature) << c.what;
    EXPECT_EQ(snapshot.showsThermalRow(), c.shows) << c.what;
  }
  // A stale temperature keeps the row, with no figure.
  platform.manualScheduler().advance(6);
  thermal->finish(ThermalReading{64.4, platform.manualClock().now() - 60, 2, 2});
  QCoreApplication::sendPostedEvents();
  fan->finish(FanStatus::fanless());
  QCoreApplication::sendPostedEvents();
  const PanelSnapshot stale = PanelSnapshot::take(*monitor, platform.manualClock().now());
  EXPECT_TRUE(stale.showsThermalRow());
  EXPECT_FALSE(stale.thermalCelsius);
}

TEST_F(PanelSnapshotTest, CopiesTheMonitorsReadings) {
  platform.manualScheduler().advance(2);
  const PanelSnapshot snapshot = PanelSnapshot::take(*monitor, platform.manualClock().now());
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
