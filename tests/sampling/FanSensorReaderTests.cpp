#include <gtest/gtest.h>

#include <limits>

#include "SensorRounds.h"
#include "platform/FixtureTree.h"
#include "platform/fake/FakeFanSensors.h"
#include "platform/linux/HwmonSensors.h"
#include "sampling/FanSensorReader.h"

namespace tw {
namespace {

using Speeds = std::vector<std::optional<double>>;

// Controllers with these many fans, each fan turning at 1000 + its place among all of them.
std::vector<Speeds> numberedFans(const std::vector<int>& counts) {
  std::vector<Speeds> controllers;
  double next = 1000;
  for (const int count : counts) {
    Speeds& speeds = controllers.emplace_back();
    for (int fan = 0; fan < count; ++fan) speeds.push_back(next++);
  }
  return controllers;
}

// A reader asked as the monitor asks it: a request's reads, then the reads of the controllers a
// search found, then the status of what answered.
class FanSensorReaderTest : public testing::Test {
 protected:
  ~FanSensorReaderTest() override { fans.gate.open(); }

  FanStatus request(bool reopen = false) {
    rounds.read(reader.request(reopen, Date(now)), now);
    rounds.read(reader.found(), now);
    return reader.status(now);
  }

  FakeFanSensors fans;
  double uptime = 100;
  double now = 10;
  FanSensorReader reader{fans, [this] { return uptime; }, 7.5};
  test::SensorRounds rounds;
};

TEST_F(FanSensorReaderTest, SpeedsOutsideZeroTo20000RPMAreUnread) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<std::pair<std::optional<double>, std::optional<double>>> cases = {
      {0.0, 0.0},           {1200.0, 1200.0},    {20000.0, 20000.0},           {20000.5, std::nullopt},
      {-1.0, std::nullopt}, {nan, std::nullopt}, {std::nullopt, std::nullopt},
  };
  for (const auto& [rpm, expected] : cases) {
    SCOPED_TRACE(testing::PrintToString(rpm));
    EXPECT_EQ(FanSensorReader::checkedRPM(rpm), expected);
  }
}

TEST_F(FanSensorReaderTest, ReadsEveryFanAndKeepsThemOpen) {
  fans.setFans({{{1200.0, std::nullopt}}});
  EXPECT_EQ(request(), FanStatus::of(FanReading{{1200.0, std::nullopt}, Date(10)}));
  EXPECT_TRUE(reader.isOpen());
  fans.speeds = {{FakeFanSensors::fanName(0, 0), 1300.0}, {FakeFanSensors::fanName(0, 1), 25000.0}};
  now = 15;
  EXPECT_EQ(request(), FanStatus::of(FanReading{{1300.0, std::nullopt}, Date(15)}));
  EXPECT_EQ(fans.finds, 1);
}

TEST_F(FanSensorReaderTest, WhatAReaderWithoutFansGives) {
  struct Case {
    const char* name;
    std::optional<std::vector<Speeds>> fans;
    FanStatus expected;
  };
  const std::vector<Case> cases = {
      {"nothing found", std::nullopt, FanStatus::unavailable()},
      {"nine fans", numberedFans({9}), FanStatus::unavailable()},
      {"no fans", numberedFans({0}), FanStatus::fanless()},
      {"no controllers", std::vector<Speeds>{}, FanStatus::fanless()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFanSensors fake;
    fake.setFans(c.fans);
    FanSensorReader fresh(
        fake, [] { return 100.0; }, 7.5);
    test::SensorRounds answering;
    answering.read(fresh.request(false, Date(1)), 1);
    answering.read(fresh.found(), 1);
    EXPECT_EQ(fresh.status(1), c.expected);
    EXPECT_EQ(fresh.isOpen(), c.expected == FanStatus::fanless());
  }
}

TEST_F(FanSensorReaderTest, TheEightFanLimitHoldsPerController) {
  struct Case {
    const char* name;
    std::vector<int> counts;
    Speeds expected;
  };
  const std::vector<Case> cases = {
      {"a board chip and a laptop's embedded controller, twelve in all",
       {7, 5},
       {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011}},
      {"eight on one chip", {8}, {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007}},
      {"a chip claiming nine is left out", {2, 9, 1}, {1000, 1001, 1011}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFanSensors fake;
    fake.setFans(numberedFans(c.counts));
    FanSensorReader fresh(
        fake, [] { return 100.0; }, 7.5);
    test::SensorRounds answering;
    answering.read(fresh.request(false, Date(1)), 1);
    answering.read(fresh.found(), 1);
    EXPECT_EQ(fresh.status(1), FanStatus::of(FanReading{c.expected, Date(1)}));
    EXPECT_TRUE(fresh.isOpen());
    EXPECT_EQ(fresh.fanCount(), static_cast<int>(c.expected.size()));
  }
}

TEST_F(FanSensorReaderTest, AllFansFailingClosesAndReopensAfterAMinuteKeepingTheCount) {
  fans.setFans({{{std::nullopt, std::nullopt}}});
  EXPECT_EQ(request(), FanStatus::of(FanReading{{std::nullopt, std::nullopt}, Date(10)}));
  EXPECT_FALSE(reader.isOpen());

  fans.setFans({{{900.0, 950.0}}});
  uptime += 59;
  now = 15;
  // Closed within the minute: the known count gives unread speeds.
  EXPECT_EQ(request(), FanStatus::of(FanReading{{std::nullopt, std::nullopt}, Date(15)}));
  EXPECT_EQ(fans.finds, 1);

  uptime += 1;
  now = 20;
  EXPECT_EQ(request(), FanStatus::of(FanReading{{900.0, 950.0}, Date(20)}));
  EXPECT_EQ(fans.finds, 2);
}

TEST_F(FanSensorReaderTest, AReopenRequestOpensAtOnce) {
  fans.setFans({{{1000.0}}});
  EXPECT_TRUE(request().kind == FanStatus::Kind::reading);
  fans.setFans(std::nullopt);
  EXPECT_EQ(request(/*reopen=*/true), FanStatus::of(FanReading{{std::nullopt}, Date(10)}));
  EXPECT_FALSE(reader.isOpen());
  EXPECT_EQ(fans.finds, 2);
  EXPECT_EQ(reader.fanCount(), 1);
}

// A controller whose read does not return leaves its fans unread and holds no other controller; it is
// not asked again until it answers. Once it has waited longer than an answer counts and no other fan
// gives a speed, the fans close.
TEST_F(FanSensorReaderTest, AControllerThatDoesNotAnswerLeavesOnlyItsFansUnread) {
  fans.setFans({{{1200.0}, {800.0}}});
  const std::string stuck = FakeFanSensors::fanName(1, 0);
  fans.gated = {stuck};
  fans.gate.close();
  EXPECT_EQ(request(), FanStatus::of(FanReading{{1200.0, std::nullopt}, Date(10)}));
  now = 15;
  EXPECT_EQ(request(), FanStatus::of(FanReading{{1200.0, std::nullopt}, Date(15)}));
  EXPECT_EQ(fans.reads[stuck], 1);
  EXPECT_EQ(fans.reads[FakeFanSensors::fanName(0, 0)], 2);

  fans.speeds[FakeFanSensors::fanName(0, 0)] = std::nullopt;
  now = 17;
  request();
  EXPECT_TRUE(reader.isOpen()) << "the waiting controller may yet answer";
  now = 18;
  EXPECT_EQ(request(), FanStatus::of(FanReading{{std::nullopt, std::nullopt}, Date(18)}));
  EXPECT_FALSE(reader.isOpen());
  EXPECT_EQ(fans.gate.waiting(), 1u);
}

// A board whose Super I/O chip has seven fan headers and whose embedded controller two more, with a
// graphics card: nine of the computer's fans, the card's left out.
TEST(FanSensorReaderLinuxTest, AWorkstationShowsEveryFanOfItsBoardChips) {
  const test::FixtureTree tree(QStringLiteral("gpu-workstation"));
  HwmonFans fans(tree.sys());
  FanSensorReader reader(
      fans, [] { return 100.0; }, 7.5);
  test::SensorRounds rounds;
  rounds.read(reader.request(false, Date(1)), 1);
  rounds.read(reader.found(), 1);
  EXPECT_EQ(reader.status(1), FanStatus::of(FanReading{{1180, 874, 0, 0, 1420, 0, 0, 2115, 0}, Date(1)}));
}

}  // namespace
}  // namespace tw
