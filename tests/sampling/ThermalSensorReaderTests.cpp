#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <cmath>
#include <limits>
#include <map>
#include <memory>

#include "HeldHwmonTree.h"
#include "SensorRounds.h"
#include "platform/fake/FakeDieSensors.h"
#include "platform/fake/FakeFanSensors.h"
#include "platform/linux/HwmonSensors.h"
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

// A reader asked as the monitor asks it: a request's reads, then the looks at the chips a search
// listed and the reads of the sensors they found, then the reading of what answered.
std::optional<ThermalReading> readingAfterRequest(ThermalSensorReader& reader, test::SensorRounds& rounds, double now,
                                                  bool rediscover = false) {
  rounds.read(reader.request(rediscover), now);
  rounds.readFound([&reader] { return reader.found(); }, now);
  return reader.reading(now);
}

class ThermalSensorReaderFixture : public testing::Test {
 protected:
  ~ThermalSensorReaderFixture() override { sensors.gate.open(); }

  std::optional<ThermalReading> request(bool rediscover = false) {
    return readingAfterRequest(reader, rounds, now, rediscover);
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
  rounds.readFound([&] { return thermal.found(); }, 10);
  rounds.readFound([&] { return fan.found(); }, 10);
  EXPECT_EQ(thermal.reading(10), (ThermalReading{55.0, Date(10), 1, 1}));
  EXPECT_EQ(fan.status(10), FanStatus::of(FanReading{{1800.0}, Date(10)}));
  EXPECT_EQ(dieSensors.finds, 1);
  EXPECT_EQ(fans.finds, 1);
}

// A chip whose file does not answer drops out of the search alone: the other chips' sensors are found
// and read, a new search does not ask it again, and its sensors join the others once it answers. A
// drive's label is never read: only the AMD chips' labels choose sensors.
TEST(ThermalSensorReaderLinuxTest, AChipWhoseFileDoesNotAnswerDropsOutAloneUntilItAnswers) {
  // Two sockets, the board's Super I/O chip and an NVMe drive.
  const test::HeldHwmonTree::Files intel = {
      {"hwmon0/name", "coretemp"},         {"hwmon0/temp1_label", "Package id 0"},
      {"hwmon0/temp1_input", "58000"},     {"hwmon1/name", "nct6798"},
      {"hwmon1/temp1_label", "SYSTIN"},    {"hwmon1/temp1_input", "31000"},
      {"hwmon1/fan1_input", "1200"},       {"hwmon2/name", "nvme"},
      {"hwmon2/temp1_label", "Composite"}, {"hwmon2/temp1_input", "38850"},
      {"hwmon3/name", "coretemp"},         {"hwmon3/temp1_label", "Package id 1"},
      {"hwmon3/temp1_input", "45000"},
  };
  // Two sockets of older AMD chips, whose Tctl carries an offset, and the drive.
  const test::HeldHwmonTree::Files amd = {
      {"hwmon0/name", "k10temp"},          {"hwmon0/temp1_label", "Tctl"},  {"hwmon0/temp1_input", "71250"},
      {"hwmon0/temp2_label", "Tdie"},      {"hwmon0/temp2_input", "51250"}, {"hwmon1/name", "nvme"},
      {"hwmon1/temp1_label", "Composite"}, {"hwmon1/temp1_input", "38850"}, {"hwmon2/name", "k10temp"},
      {"hwmon2/temp1_label", "Tctl"},      {"hwmon2/temp1_input", "68000"}, {"hwmon2/temp2_label", "Tdie"},
      {"hwmon2/temp2_input", "48000"},
  };
  struct Case {
    const char* what;
    const test::HeldHwmonTree::Files& files;
    std::string held;
    bool read;  // the search reads the held file
    ThermalSensorReader::Hottest whileHeld;
    ThermalSensorReader::Hottest answered;
  };
  const std::vector<Case> cases = {
      {"the first socket's name", intel, "hwmon0/name", true, {45.0, 1}, {58.0, 2}},
      {"the drive's name", intel, "hwmon2/name", true, {58.0, 2}, {58.0, 2}},
      {"the drive's label", intel, "hwmon2/temp1_label", false, {58.0, 2}, {58.0, 2}},
      {"the first socket's Tdie label", amd, "hwmon0/temp2_label", true, {48.0, 1}, {51.25, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::HeldHwmonTree tree(c.files, c.held);
    HwmonDieSensors sensors(tree.sys(), tree.reader());
    ThermalSensorReader reader(
        sensors, [] { return 100.0; }, 7.5);
    test::SensorRounds rounds;
    const auto reading = [](const ThermalSensorReader::Hottest& hottest, double now) {
      return ThermalReading{hottest.celsius, Date(now), hottest.validSensors, hottest.validSensors};
    };
    tree.gate.close();
    EXPECT_EQ(readingAfterRequest(reader, rounds, 10), reading(c.whileHeld, 10));
    EXPECT_EQ(tree.gate.waiting(), c.read ? 1u : 0u);
    EXPECT_EQ(readingAfterRequest(reader, rounds, 15, /*rediscover=*/true), reading(c.whileHeld, 15));
    EXPECT_EQ(tree.gate.waiting(), c.read ? 1u : 0u) << "a look in flight is not asked again";

    tree.gate.open();
    EXPECT_EQ(readingAfterRequest(reader, rounds, 20), reading(c.answered, 20));
    EXPECT_EQ(reader.sensors().size(), static_cast<std::size_t>(c.answered.validSensors));
  }
}

}  // namespace
}  // namespace tw
