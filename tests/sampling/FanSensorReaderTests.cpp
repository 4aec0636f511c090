#include <gtest/gtest.h>

#include <limits>

#include "platform/FixtureTree.h"
#include "platform/fake/FakeFanSensors.h"
#include "platform/linux/HwmonSensors.h"
#include "sampling/FanSensorReader.h"

namespace tw {
namespace {

class FanSensorReaderTest : public testing::Test {
 protected:
  void fansOpen(std::vector<int> counts, std::vector<std::optional<double>> speeds) {
    fans.opensWell = true;
    fans.counts = std::move(counts);
    fans.speeds = std::move(speeds);
  }

  FakeFanSensors fans;
  double uptime = 100;
  FanSensorReader reader{fans, [this] { return uptime; }};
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
  fansOpen({2}, {1200.0, std::nullopt});
  EXPECT_EQ(reader.read(Date(10)), FanStatus::of(FanReading{{1200.0, std::nullopt}, Date(10)}));
  EXPECT_TRUE(reader.isOpen());
  fans.speeds = {1300.0, 25000.0};
  EXPECT_EQ(reader.read(Date(15)), FanStatus::of(FanReading{{1300.0, std::nullopt}, Date(15)}));
  EXPECT_EQ(fans.opens, 1);
}

TEST_F(FanSensorReaderTest, WhatAReaderWithoutFansGives) {
  struct Case {
    const char* name;
    bool opens;
    std::optional<std::vector<int>> counts;
    FanStatus expected;
  };
  const std::vector<Case> cases = {
      {"nothing to open", false, std::nullopt, FanStatus::unavailable()},
      {"no count", true, std::nullopt, FanStatus::unavailable()},
      {"nine fans", true, std::vector<int>{9}, FanStatus::unavailable()},
      {"no fans", true, std::vector<int>{0}, FanStatus::fanless()},
      {"no controllers", true, std::vector<int>{}, FanStatus::fanless()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFanSensors fake;
    fake.opensWell = c.opens;
    fake.counts = c.counts;
    FanSensorReader fresh(fake, [] { return 100.0; });
    EXPECT_EQ(fresh.read(Date(1)), c.expected);
    EXPECT_EQ(fresh.isOpen(), c.expected == FanStatus::fanless());
  }
}

TEST_F(FanSensorReaderTest, TheEightFanLimitHoldsPerController) {
  struct Case {
    const char* name;
    std::vector<int> counts;
    std::vector<std::optional<double>> expected;
  };
  // Speeds 1000 + the fan's place among all controllers' fans.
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
    fake.opensWell = true;
    fake.counts = c.counts;
    for (int i = 0; i < 20; ++i) fake.speeds.push_back(1000.0 + i);
    FanSensorReader fresh(fake, [] { return 100.0; });
    EXPECT_EQ(fresh.read(Date(1)), FanStatus::of(FanReading{c.expected, Date(1)}));
    EXPECT_TRUE(fresh.isOpen());
    EXPECT_EQ(fresh.fanCount(), static_cast<int>(c.expected.size()));
  }
}

TEST_F(FanSensorReaderTest, AllFansFailingClosesAndReopensAfterAMinuteKeepingTheCount) {
  fansOpen({2}, {std::nullopt, std::nullopt});
  EXPECT_EQ(reader.read(Date(1)), FanStatus::of(FanReading{{std::nullopt, std::nullopt}, Date(1)}));
  EXPECT_FALSE(reader.isOpen());

  fans.speeds = {900.0, 950.0};
  uptime += 59;
  // Closed within the minute: the known count gives unread speeds.
  EXPECT_EQ(reader.read(Date(2)), FanStatus::of(FanReading{{std::nullopt, std::nullopt}, Date(2)}));
  EXPECT_EQ(fans.opens, 1);

  uptime += 1;
  EXPECT_EQ(reader.read(Date(3)), FanStatus::of(FanReading{{900.0, 950.0}, Date(3)}));
  EXPECT_EQ(fans.opens, 2);
}

TEST_F(FanSensorReaderTest, AReopenRequestOpensAtOnce) {
  fansOpen({1}, {1000.0});
  EXPECT_TRUE(reader.read(Date(1)).kind == FanStatus::Kind::reading);
  fans.opensWell = false;
  reader.reopen();
  EXPECT_FALSE(reader.isOpen());
  EXPECT_EQ(reader.read(Date(2)), FanStatus::of(FanReading{{std::nullopt}, Date(2)}));
  EXPECT_EQ(fans.opens, 2);
  EXPECT_EQ(reader.fanCount(), 1);
}

// A board whose Super I/O chip has seven fan headers and whose embedded controller two more, with a
// graphics card: nine of the computer's fans, the card's left out.
TEST(FanSensorReaderLinuxTest, AWorkstationShowsEveryFanOfItsBoardChips) {
  const test::FixtureTree tree(QStringLiteral("gpu-workstation"));
  HwmonFans fans(tree.sys());
  FanSensorReader reader(fans, [] { return 100.0; });
  EXPECT_EQ(reader.read(Date(1)), FanStatus::of(FanReading{{1180, 874, 0, 0, 1420, 0, 0, 2115, 0}, Date(1)}));
}

}  // namespace
}  // namespace tw
