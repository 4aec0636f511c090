#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <cmath>
#include <limits>
#include <map>
#include <memory>

#include "SensorRounds.h"
#include "platform/fake/FakeDieSensors.h"
#include "platform/fake/FakeFanSensors.h"
#include "sampling/FanSensorReader.h"
#include "sampling/ThermalSensorReader.h"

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

// A reader asked as the monitor asks it: a request's reads, then the reads of the sensors a search
// found, then the reading of what answered.
class ThermalSensorReaderFixture : public testing::Test {
 protected:
  ~ThermalSensorReaderFixture() override { sensors.gate.open(); }

  std::optional<ThermalReading> request(bool rediscover = false) {
    rounds.read(reader.request(rediscover), now);
    rounds.read(reader.found(), now);
    return reader.reading(now);
  }

  FakeDieSensors sensors;
  double uptime = 1000;
  double now = 50;
  ThermalSensorReader reader{sensors, [this] { return uptime; }, 7.5};
  test::SensorRounds rounds;
};

TEST_F(ThermalSensorReaderFixture, ReadingCountsValidAndDieSensors) {
  sensors.sensors = {{"package", 48.5}, {"core 0", 131.0}, {"core 1", std::nullopt}};
  EXPECT_EQ(request(), (ThermalReading{48.5, Date(50), 1, 3}));
  EXPECT_EQ(sensors.finds, 1);
  // The sensors are kept from one read to the next.
  now = 55;
  EXPECT_EQ(request(), (ThermalReading{48.5, Date(55), 1, 3}));
  EXPECT_EQ(sensors.finds, 1);
}

TEST_F(ThermalSensorReaderFixture, RediscoveryIsThrottledToOncePerMinuteOfUptime) {
  sensors.sensors = {{"package", 200.0}};
  EXPECT_EQ(request(), std::nullopt);
  EXPECT_TRUE(reader.sensors().empty());
  EXPECT_EQ(sensors.finds, 1);

  sensors.sensors = {{"package", 60.0}};
  uptime += 59.9;
  EXPECT_EQ(request(), std::nullopt);
  EXPECT_EQ(sensors.finds, 1);

  uptime += 0.1;
  EXPECT_EQ(request(), (ThermalReading{60.0, Date(50), 1, 1}));
  EXPECT_EQ(sensors.finds, 2);
}

TEST_F(ThermalSensorReaderFixture, AnUptimeBelowTheLastAttemptOrARequestRediscoversAtOnce) {
  EXPECT_EQ(request(), std::nullopt);
  sensors.sensors = {{"package", 60.0}};
  uptime = 10;
  EXPECT_TRUE(request().has_value());
  EXPECT_EQ(sensors.finds, 2);

  sensors.sensors = {{"package", 300.0}};
  EXPECT_EQ(request(), std::nullopt);
  sensors.sensors = {{"package", 70.0}};
  EXPECT_EQ(request(/*rediscover=*/true), (ThermalReading{70.0, Date(50), 1, 1}));
  EXPECT_EQ(sensors.finds, 3);
}

// A sensor whose read does not return drops out: the others give the reading, it still counts among
// the die sensors, and it is not asked again until it answers. Once it has waited longer than an
// answer counts and no other sensor is valid, the sensors are looked for again.
TEST_F(ThermalSensorReaderFixture, ASensorThatDoesNotAnswerDropsOutAndIsNotAskedAgain) {
  sensors.sensors = {{"package", 48.0}, {"core 0", 52.0}};
  sensors.gated = {"core 0"};
  sensors.gate.close();
  EXPECT_EQ(request(), (ThermalReading{48.0, Date(50), 1, 2}));
  now = 55;
  EXPECT_EQ(request(), (ThermalReading{48.0, Date(55), 1, 2}));
  EXPECT_EQ(sensors.reads["core 0"], 1);
  EXPECT_EQ(sensors.reads["package"], 2);

  // Within 7.5 s of its read, a sensor still waiting may yet answer: the sensors stay.
  sensors.sensors = {{"package", std::nullopt}, {"core 0", 52.0}};
  now = 57;
  EXPECT_EQ(request(), std::nullopt);
  EXPECT_EQ(reader.sensors().size(), 2u);
  now = 58;
  EXPECT_EQ(request(), std::nullopt);
  EXPECT_TRUE(reader.sensors().empty());
  EXPECT_EQ(sensors.gate.waiting(), 1u);
}

TEST(SensorReadersTest, TheReadsRunOnTheReadingThreadsAndAnswerOnTheMainThread) {
  FakeDieSensors dieSensors;
  dieSensors.sensors = {{"package", 55.0}};
  FakeFanSensors fans;
  fans.setFans({{{1800.0}}});
  ThermalSensorReader thermal(
      dieSensors, [] { return 100.0; }, 7.5);
  FanSensorReader fan(
      fans, [] { return 100.0; }, 7.5);
  test::SensorRounds rounds;
  rounds.read(thermal.request(false), 10);
  rounds.read(fan.request(false, Date(10)), 10);
  rounds.read(thermal.found(), 10);
  rounds.read(fan.found(), 10);
  EXPECT_EQ(thermal.reading(10), (ThermalReading{55.0, Date(10), 1, 1}));
  EXPECT_EQ(fan.status(10), FanStatus::of(FanReading{{1800.0}, Date(10)}));
  EXPECT_EQ(dieSensors.finds, 1);
  EXPECT_EQ(fans.finds, 1);
}

}  // namespace
}  // namespace tw
