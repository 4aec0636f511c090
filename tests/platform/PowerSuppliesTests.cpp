/*
 * Checks how the power supply folders add up to one answer: on battery, not on battery, or nullopt
 * when nothing tells. The tests fill a fixture tree with attribute files and ask a reader built on
 * it. The last two keep one reader while the tree changes under it, and the manual clock decides
 * when the folder is due to be listed again.
 */
#include <gtest/gtest.h>

#include "FixtureTree.h"
#include "platform/fake/ManualClock.h"
#include "platform/linux/PowerSupplies.h"

namespace tw {
namespace {

// A supply folder with its attributes, as "name=value" pairs.
void addSupply(const test::FixtureTree& tree, const QString& name, const QStringList& attributes) {
  for (const QString& attribute : attributes) {
    // An attribute must hold exactly one '=': a second would cut the value short, and without one
    // there would be no parts[1] to read.
    const QStringList parts = attribute.split('=');
    tree.write("sys/class/power_supply/" + name + "/" + parts[0], parts[1].toUtf8() + "\n");
  }
}

TEST(PowerSuppliesTest, FixtureMachines) {
  ManualClock clock{Date(1'700'000'000), 1000};
  {
    // Unplugged laptop; the wireless mouse's battery does not count.
    const test::FixtureTree tree(QStringLiteral("hybrid-laptop"));
    // The optional itself is compared, and nullopt equals neither true nor false, so an unknown
    // state cannot pass for an answer.
    EXPECT_EQ(PowerSupplies(tree.sys(), clock).isOnBattery(), true);
  }
  {
    // Charging through USB-C.
    const test::FixtureTree tree(QStringLiteral("arm-laptop"));
    EXPECT_EQ(PowerSupplies(tree.sys(), clock).isOnBattery(), false);
  }
  {
    // A board with no supplies at all.
    const test::FixtureTree tree(QStringLiteral("pi4-cpu-offline"));
    EXPECT_EQ(PowerSupplies(tree.sys(), clock).isOnBattery(), std::nullopt);
  }
}

TEST(PowerSuppliesTest, DecidesByTypeAndState) {
  ManualClock clock{Date(1'700'000'000), 1000};
  struct Case {
    const char* name;
    std::vector<std::pair<QString, QStringList>> supplies;
    std::optional<bool> expected;
  };
  // One charger online is enough even if another is off, and an online value of 2 counts like 1.
  // One discharging battery outweighs another whose status is Unknown. A supply with scope=Device
  // powers a peripheral and is left out even while discharging. An unreadable online value decides
  // nothing, so the battery's status does.
  const std::vector<Case> cases = {
      {"mains online", {{"AC", {"type=Mains", "online=1"}}, {"BAT0", {"type=Battery", "status=Not charging"}}}, false},
      {"USB-PD online, mains off",
       {{"AC", {"type=Mains", "online=0"}},
        {"ucsi-source-psy-USBC000:001", {"type=USB", "online=2"}},
        {"BAT0", {"type=Battery", "status=Charging"}}},
       false},
      {"discharging, charger reads no state",
       {{"ADP1", {"type=Mains", "online=x"}}, {"BAT1", {"type=Battery", "status=Discharging"}}},
       true},
      {"full battery, no charger listed", {{"BAT0", {"type=Battery", "status=Full"}}}, false},
      {"only a mouse", {{"hidpp_battery_0", {"type=Battery", "scope=Device", "status=Discharging"}}}, std::nullopt},
      {"UPS discharging", {{"ups", {"type=UPS", "status=Discharging"}}}, true},
      {"two batteries, one discharging",
       {{"BAT0", {"type=Battery", "status=Unknown"}}, {"BAT1", {"type=Battery", "status=Discharging"}}},
       true},
      {"supplies without readable state", {{"BAT0", {"type=Battery"}}, {"AC", {"type=Mains"}}}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from the machine without supplies, so those of the case are the only ones.
    const test::FixtureTree tree(QStringLiteral("pi4-cpu-offline"));
    for (const auto& [name, attributes] : c.supplies) addSupply(tree, name, attributes);
    EXPECT_EQ(PowerSupplies(tree.sys(), clock).isOnBattery(), c.expected);
  }
}

TEST(PowerSuppliesTest, FollowsSuppliesAsTheyChangeComeAndGo) {
  ManualClock clock{Date(1'700'000'000), 1000};
  const test::FixtureTree tree(QStringLiteral("hybrid-laptop"));
  // The clock stands still throughout this test, so the changes below must show without a minute
  // passing.
  PowerSupplies supplies(tree.sys(), clock);
  EXPECT_EQ(supplies.isOnBattery(), true);

  // Plugged in.
  tree.write("sys/class/power_supply/AC/online", "1\n");
  tree.write("sys/class/power_supply/BAT0/status", "Charging\n");
  EXPECT_EQ(supplies.isOnBattery(), false);

  // The charger's folder goes away and comes back as a battery under the same name.
  tree.remove("sys/class/power_supply/AC");
  tree.write("sys/class/power_supply/BAT0/status", "Discharging\n");
  EXPECT_EQ(supplies.isOnBattery(), true);
  addSupply(tree, "AC", {"type=Battery", "status=Full"});
  EXPECT_EQ(supplies.isOnBattery(), true);
  // Losing BAT0 forces a new listing, which finds AC as a full battery and gives false. Were AC
  // still taken for a mains charger, it would have no online file to read and the answer would be
  // nullopt.
  tree.remove("sys/class/power_supply/BAT0");
  EXPECT_EQ(supplies.isOnBattery(), false);
}

// The folder is not listed at every read: a new supply counts within a minute, a gone one at once.
TEST(PowerSuppliesTest, ListsTheFolderAgainAtMostOnceAMinute) {
  ManualClock clock{Date(1'700'000'000), 1000};
  const test::FixtureTree tree(QStringLiteral("pi4-cpu-offline"));
  PowerSupplies supplies(tree.sys(), clock);
  EXPECT_EQ(supplies.isOnBattery(), std::nullopt);
  addSupply(tree, "BAT0", {"type=Battery", "status=Discharging"});
  clock.advance(59);
  EXPECT_EQ(supplies.isOnBattery(), std::nullopt) << "listed less than a minute ago";
  // Completes 60 seconds since the first listing, the earliest moment at which the new battery may
  // be seen.
  clock.advance(1);
  EXPECT_EQ(supplies.isOnBattery(), true);
  addSupply(tree, "AC", {"type=Mains", "online=1"});
  // AC arrived right after a listing and would alone have waited a minute. The missing battery
  // brings the next listing forward, and AC is found with it.
  tree.remove("sys/class/power_supply/BAT0");
  EXPECT_EQ(supplies.isOnBattery(), false) << "a supply gone lists the folder again at once";
}

}  // namespace
}  // namespace tw
