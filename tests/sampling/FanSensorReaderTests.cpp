#include <gtest/gtest.h>

#include <limits>

#include "HeldHwmonTree.h"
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

// A reader asked as the monitor asks it: a request's reads, then the looks at the chips a search
// listed and the reads of the controllers they found, then the status of what answered.
FanStatus statusAfterRequest(FanSensorReader& reader, test::SensorRounds& rounds, double now, bool reopen = false) {
  rounds.read(reader.request(reopen, Date(now)), now);
  rounds.readFound([&reader] { return reader.found(); }, now);
  return reader.status(now);
}

class FanSensorReaderTest : public testing::Test {
 protected:
  ~FanSensorReaderTest() override { fans.gate.open(); }

  FanStatus request(bool reopen = false) { return statusAfterRequest(reader, rounds, now, reopen); }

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
    EXPECT_EQ(statusAfterRequest(fresh, answering, 1), c.expected);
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
    EXPECT_EQ(statusAfterRequest(fresh, answering, 1), FanStatus::of(FanReading{c.expected, Date(1)}));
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
// graphics card: nine of the computer's fans, the card's left out. A laptop whose chips drive no fan
// tells nothing of its fans: a fanless machine and a missing driver look alike.
TEST(FanSensorReaderLinuxTest, AWorkstationShowsEveryFanOfItsBoardChips) {
  const std::vector<std::pair<const char*, FanStatus>> cases = {
      {"gpu-workstation", FanStatus::of(FanReading{{1180, 874, 0, 0, 1420, 0, 0, 2115, 0}, Date(1)})},
      {"arm-laptop", FanStatus::unavailable()},
  };
  for (const auto& [machine, expected] : cases) {
    SCOPED_TRACE(machine);
    const test::FixtureTree tree(QString::fromLatin1(machine));
    HwmonFans fans(tree.sys());
    FanSensorReader reader(
        fans, [] { return 100.0; }, 7.5);
    test::SensorRounds rounds;
    EXPECT_EQ(statusAfterRequest(reader, rounds, 1), expected);
  }
}

// A chip whose file does not answer drops out of the search alone: the other chips' fans are found and
// read, a new search does not ask it again, and its fans join the others once it answers. No name of a
// chip without fans is read, nor any label.
TEST(FanSensorReaderLinuxTest, AChipWhoseFileDoesNotAnswerDropsOutAloneUntilItAnswers) {
  // A board with two Super I/O chips, the CPU's own sensors and an NVMe drive.
  const test::HeldHwmonTree::Files board = {
      {"hwmon0/name", "it8686"},   {"hwmon0/fan1_input", "1200"},          {"hwmon0/fan2_input", "900"},
      {"hwmon1/name", "coretemp"}, {"hwmon1/temp1_label", "Package id 0"}, {"hwmon1/temp1_input", "45000"},
      {"hwmon2/name", "nvme"},     {"hwmon2/temp1_label", "Composite"},    {"hwmon2/temp1_input", "38850"},
      {"hwmon3/name", "it8792"},   {"hwmon3/fan1_input", "1500"},
  };
  // A laptop whose fan driver labels its fans.
  const test::HeldHwmonTree::Files laptop = {
      {"hwmon0/name", "coretemp"}, {"hwmon0/temp1_label", "Package id 0"}, {"hwmon0/temp1_input", "45000"},
      {"hwmon4/name", "dell_smm"}, {"hwmon4/fan1_label", "Processor Fan"}, {"hwmon4/fan1_input", "2800"},
  };
  struct Case {
    const char* what;
    const test::HeldHwmonTree::Files& files;
    std::string held;
    bool read;  // the search reads the held file
    Speeds whileHeld;
    Speeds answered;
  };
  const std::vector<Case> cases = {
      {"the first board chip's name", board, "hwmon0/name", true, {1500}, {1200, 900, 1500}},
      {"the drive's name", board, "hwmon2/name", false, {1200, 900, 1500}, {1200, 900, 1500}},
      {"the drive's label", board, "hwmon2/temp1_label", false, {1200, 900, 1500}, {1200, 900, 1500}},
      {"a fan's label", laptop, "hwmon4/fan1_label", false, {2800}, {2800}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::HeldHwmonTree tree(c.files, c.held);
    HwmonFans fans(tree.sys(), tree.reader());
    FanSensorReader reader(
        fans, [] { return 100.0; }, 7.5);
    test::SensorRounds rounds;
    tree.gate.close();
    EXPECT_EQ(statusAfterRequest(reader, rounds, 10), FanStatus::of(FanReading{c.whileHeld, Date(10)}));
    EXPECT_EQ(tree.gate.waiting(), c.read ? 1u : 0u);
    EXPECT_EQ(statusAfterRequest(reader, rounds, 15, /*reopen=*/true),
              FanStatus::of(FanReading{c.whileHeld, Date(15)}));
    EXPECT_EQ(tree.gate.waiting(), c.read ? 1u : 0u) << "a look in flight is not asked again";

    tree.gate.open();
    EXPECT_EQ(statusAfterRequest(reader, rounds, 20), FanStatus::of(FanReading{c.answered, Date(20)}));
    EXPECT_EQ(reader.fanCount(), static_cast<int>(c.answered.size()));
  }
}

}  // namespace
}  // namespace tw
