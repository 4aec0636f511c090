#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <cmath>
#include <limits>
#include <map>
#include <memory>

#include "platform/QuitBoundWorker.h"
#include "platform/fake/FakeDieSensors.h"
#include "platform/fake/FakeFanSensors.h"
#include "platform/fake/InlineWorker.h"
#include "platform/fake/ManualClock.h"
#include "platform/fake/ManualScheduler.h"
#include "sampling/SensorWorkers.h"
#include "sampling/ThermalSensorReader.h"
#include "support/StuckWorker.h"

namespace tw {
namespace {

TEST(ThermalSensorReaderTest, TheHottestValueWithinFiveTo130DegreesWins) {
  using Values = std::vector<std::optional<double>>;
  using Hottest = ThermalSensorReader::Hottest;
  struct Case {
    Values values;
    std::optional<Hottest> expected;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  const std::vector<Case> cases = {
      {{48.5, 131.0, std::nullopt}, Hottest{48.5, 1}},
      {{5.0, 130.0}, Hottest{130.0, 2}},
      {{4.999, 130.001, nan, infinity, -273.15}, std::nullopt},
      {{}, std::nullopt},
      {{40.0, 62.25, 55.0}, Hottest{62.25, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.values));
    EXPECT_EQ(ThermalSensorReader::hottest(c.values), c.expected);
  }
}

class ThermalSensorReaderFixture : public testing::Test {
 protected:
  FakeDieSensors sensors;
  double uptime = 1000;
  ThermalSensorReader reader{sensors, [this] { return uptime; }};
};

TEST_F(ThermalSensorReaderFixture, ReadingCountsValidAndDieSensors) {
  sensors.sensors = {{"package", 48.5}, {"core 0", 131.0}, {"core 1", std::nullopt}};
  EXPECT_EQ(reader.read(Date(50)), (ThermalReading{48.5, Date(50), 1, 3}));
  EXPECT_EQ(sensors.finds, 1);
  // The sensors are kept from one read to the next.
  EXPECT_TRUE(reader.read(Date(55)).has_value());
  EXPECT_EQ(sensors.finds, 1);
}

TEST_F(ThermalSensorReaderFixture, RediscoveryIsThrottledToOncePerMinuteOfUptime) {
  sensors.sensors = {{"package", 200.0}};
  EXPECT_EQ(reader.read(Date(0)), std::nullopt);
  EXPECT_TRUE(reader.sensors().empty());
  EXPECT_EQ(sensors.finds, 1);

  sensors.sensors = {{"package", 60.0}};
  uptime += 59.9;
  EXPECT_EQ(reader.read(Date(1)), std::nullopt);
  EXPECT_EQ(sensors.finds, 1);

  uptime += 0.1;
  EXPECT_EQ(reader.read(Date(2)), (ThermalReading{60.0, Date(2), 1, 1}));
  EXPECT_EQ(sensors.finds, 2);
}

TEST_F(ThermalSensorReaderFixture, AnUptimeBelowTheLastAttemptOrARequestRediscoversAtOnce) {
  EXPECT_EQ(reader.read(Date(0)), std::nullopt);
  sensors.sensors = {{"package", 60.0}};
  uptime = 10;
  EXPECT_TRUE(reader.read(Date(1)).has_value());
  EXPECT_EQ(sensors.finds, 2);

  sensors.sensors = {{"package", 300.0}};
  EXPECT_EQ(reader.read(Date(2)), std::nullopt);
  sensors.sensors = {{"package", 70.0}};
  reader.forgetSensors();
  EXPECT_EQ(reader.read(Date(3)), (ThermalReading{70.0, Date(3), 1, 1}));
  EXPECT_EQ(sensors.finds, 3);
}

TEST(SensorWorkersTest, ReadingWorkersAnswerOnTheMainThreadAndRediscoverOnRequest) {
  ManualClock clock(Date(1000), 500);
  ManualScheduler scheduler(clock);
  FakeDieSensors dieSensors;
  FakeFanSensors fans;
  const SensorWorkers workers = SensorWorkers::reading(
      clock, dieSensors, fans, [](const std::string&) { return std::make_unique<InlineWorker>(); });
  QObject context;

  std::optional<std::optional<ThermalReading>> thermal;
  std::optional<FanStatus> fanStatus;
  const auto readBoth = [&](bool rediscover) {
    thermal.reset();
    fanStatus.reset();
    workers.thermal->read(rediscover, &context, [&](std::optional<ThermalReading> r) { thermal = r; });
    workers.fan->read(rediscover, &context, [&](FanStatus s) { fanStatus = s; });
    EXPECT_FALSE(thermal.has_value());
    scheduler.advance(0);
  };

  readBoth(false);
  ASSERT_TRUE(thermal.has_value());
  EXPECT_EQ(*thermal, std::nullopt);
  EXPECT_EQ(fanStatus, FanStatus::unavailable());

  dieSensors.sensors = {{"package", 55.0}};
  fans.opensWell = true;
  fans.counts = {{1}};
  fans.speeds = {1800.0};
  clock.advance(5);
  readBoth(false);
  ASSERT_TRUE(thermal.has_value());
  EXPECT_EQ(*thermal, std::nullopt);
  EXPECT_EQ(fanStatus, FanStatus::unavailable());

  readBoth(true);
  ASSERT_TRUE(thermal.has_value());
  EXPECT_EQ(*thermal, (ThermalReading{55.0, clock.now(), 1, 1}));
  EXPECT_EQ(fanStatus, FanStatus::of(FanReading{{1800.0}, clock.now()}));
}

// A read stuck in a sensor that does not answer never holds the quit: each worker's end waits for it
// at most the limit and leaves it running, and the read, once it returns, still has its reader (its
// answer is dropped).
TEST(SensorWorkersTest, ReadsStuckAtTheEndAreLeftRunningWithTheirReaders) {
  ManualClock clock(Date(1000), 500);
  FakeDieSensors dieSensors;
  FakeFanSensors fans;
  std::map<std::string, bool> gone;
  std::map<std::string, test::StuckWorker*> stuck;
  auto workers =
      std::make_unique<SensorWorkers>(SensorWorkers::reading(clock, dieSensors, fans, [&](const std::string& name) {
        auto worker = std::make_unique<test::StuckWorker>(gone[name]);
        stuck[name] = worker.get();
        return worker;
      }));
  ASSERT_EQ(stuck.size(), 2u);
  bool answered = false;
  {
    QObject context;
    workers->thermal->read(true, &context, [&answered](std::optional<ThermalReading>) { answered = true; });
    workers->fan->read(true, &context, [&answered](FanStatus) { answered = true; });
    workers.reset();
  }
  for (const auto& [name, worker] : stuck) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(gone[name]);
    EXPECT_EQ(worker->limits(), std::vector<std::chrono::milliseconds>{QuitBoundWorker::quitLimit});
  }

  dieSensors.sensors = {{"package", 55.0}};
  for (const auto& [name, worker] : stuck) {
    const std::unique_ptr<test::StuckWorker> left(worker);
    left->runStuckJobs();
  }
  EXPECT_EQ(dieSensors.finds, 1);
  EXPECT_EQ(fans.opens, 1);
  while (Worker::hasUndeliveredCalls()) QCoreApplication::processEvents();
  EXPECT_FALSE(answered);
}

}  // namespace
}  // namespace tw
