/*
 * Checks how die temperatures and fan speeds are found and read in a copy of a sysfs tree. Both
 * readers work in steps: they list the chips, search each chip, and take the strings found there
 * back to read a value through celsius() or rpm(). The helpers chain these steps, so the tests can
 * compare whole lists including their order. Where the fixture machines lack a chip or a failure,
 * a test writes or breaks files in its own copy, which leaves the fixtures untouched.
 */
#include <gtest/gtest.h>

#include "FixtureTree.h"
#include "platform/linux/HwmonSensors.h"

namespace tw {
namespace {

// Every chip's die sensors, chip by chip, as a search finds them.
std::vector<std::string> dieSensors(HwmonDieSensors& sensors) {
  std::vector<std::string> found;
  for (const std::string& chip : sensors.chips()) {
    const std::vector<std::string> onChip = sensors.find(chip);
    found.insert(found.end(), onChip.begin(), onChip.end());
  }
  return found;
}

std::vector<std::optional<double>> temperatures(HwmonDieSensors& sensors) {
  std::vector<std::optional<double>> values;
  // A sensor that cannot be read stays in the list as an empty value, so the positions still match
  // the sensors found.
  for (const std::string& sensor : dieSensors(sensors)) values.push_back(sensors.celsius(sensor));
  return values;
}

// Every chip that drives fans, chip by chip; absent when no chip can be listed.
std::optional<std::vector<FanController>> controllers(HwmonFans& fans) {
  const std::optional<std::vector<std::string>> chips = fans.chips();
  // Absent and empty are different results: absent when the chips cannot be listed, empty when
  // there are chips but none of them counts as a fan controller.
  if (!chips) return std::nullopt;
  std::vector<FanController> found;
  for (const std::string& chip : *chips) {
    // find() gives nothing for a chip without fans to report, and such a chip is left out instead
    // of appearing with an empty list.
    if (std::optional<FanController> controller = fans.find(chip)) found.push_back(std::move(*controller));
  }
  return found;
}

TEST(HwmonSensorsTest, DieSensorsAreTheCPUDriversInputsInIndexOrder) {
  {
    // The ACPI zone, the drive and the embedded controller are not on the die.
    const test::FixtureTree tree(QStringLiteral("hybrid-laptop"));
    HwmonDieSensors sensors(tree.sys());
    EXPECT_EQ(temperatures(sensors), (std::vector<std::optional<double>>{52.0, 49.0, 55.0, 51.0}));
  }
  {
    const test::FixtureTree tree(QStringLiteral("arm-laptop"));
    HwmonDieSensors sensors(tree.sys());
    EXPECT_EQ(temperatures(sensors), (std::vector<std::optional<double>>{47.236}));
  }
  {
    // This machine has no chips at all; for die sensors that is simply an empty list.
    const test::FixtureTree tree(QStringLiteral("desktop-session"));
    HwmonDieSensors sensors(tree.sys());
    EXPECT_TRUE(dieSensors(sensors).empty());
  }
}

TEST(HwmonSensorsTest, AMDChipsOfferTdieAndTheDiesTctlOnlyWithoutTdie) {
  struct Case {
    const char* name;
    // The position gives the sensor's number. An empty value leaves that number out, and a null
    // label writes the input without a label file.
    std::vector<std::pair<const char*, const char*>> labelsAndValues;  // temp1, temp2, ...
    std::vector<std::optional<double>> expected;
  };
  // Inputs are in thousandths of a degree, so 48625 reads as 48.625. Tctl counts in the first case
  // because no Tdie exists; in the next two Tdie is present, before or after it, and Tctl is
  // dropped. An unlabelled input gives nothing. In the zenpower case cpu0's Tctl gives way and the
  // Tdie of both processors remains.
  const std::vector<Case> cases = {
      {"k10temp", {{"Tctl", "48625"}, {"", ""}, {"Tccd1", "41750"}, {"Tccd2", "40000"}}, {48.625, 41.75, 40.0}},
      {"k10temp", {{"Tctl", "71250"}, {"Tdie", "51250"}}, {51.25}},
      {"k10temp", {{"Tdie", "51250"}, {"Tctl", "71250"}}, {51.25}},
      {"k10temp", {{nullptr, "30000"}}, {}},
      {"zenpower", {{"cpu0 Tdie", "50000"}, {"cpu0 Tctl", "60000"}, {"cpu1 Tdie", "52000"}}, {50.0, 52.0}},
  };
  for (const Case& c : cases) {
    // Several cases share a chip name, so the expected values identify the failing one.
    SCOPED_TRACE(testing::PrintToString(c.expected));
    const test::FixtureTree tree(QStringLiteral("desktop-session"));
    const QString chip = QStringLiteral("sys/class/hwmon/hwmon3/");
    tree.write(chip + QStringLiteral("name"), QByteArray(c.name) + "\n");
    for (std::size_t k = 0; k < c.labelsAndValues.size(); ++k) {
      const auto& [label, value] = c.labelsAndValues[k];
      // Skipping leaves a gap in the numbering: in the first case temp2 is missing and Tccd1
      // becomes temp3, so the search must not stop at the first missing number.
      if (*value == '\0') continue;
      const QString stem = chip + QStringLiteral("temp%1_").arg(k + 1);
      tree.write(stem + QStringLiteral("input"), QByteArray(value) + "\n");
      if (label) tree.write(stem + QStringLiteral("label"), QByteArray(label) + "\n");
    }
    HwmonDieSensors sensors(tree.sys());
    EXPECT_EQ(temperatures(sensors), c.expected);
  }
}

TEST(HwmonSensorsTest, LegacyChipsKeepTheirFilesInTheDeviceFolder) {
  const test::FixtureTree tree(QStringLiteral("desktop-session"));
  // The name and the inputs lie one level deeper, in device/, with nothing written in hwmon0
  // itself. The same chip serves both readers, with a die sensor at 61000, or 61 degrees, and a
  // fan at 2000 rpm.
  tree.write(QStringLiteral("sys/class/hwmon/hwmon0/device/name"), "coretemp\n");
  tree.write(QStringLiteral("sys/class/hwmon/hwmon0/device/temp1_input"), "61000\n");
  tree.write(QStringLiteral("sys/class/hwmon/hwmon0/device/fan1_input"), "2000\n");
  HwmonDieSensors sensors(tree.sys());
  EXPECT_EQ(temperatures(sensors), (std::vector<std::optional<double>>{61.0}));
  HwmonFans fans(tree.sys());
  const auto found = controllers(fans);
  ASSERT_TRUE(found);
  ASSERT_EQ(found->size(), 1u);
  EXPECT_EQ(fans.rpm(found->front().fans.at(0)), 2000.0);
}

TEST(HwmonSensorsTest, UnreadableInputsGiveNoValue) {
  const test::FixtureTree tree(QStringLiteral("hybrid-laptop"));
  HwmonDieSensors sensors(tree.sys());
  // The sensors are found while their files are still good; the failures below therefore hit the
  // reading and not the search.
  const std::vector<std::string> found = dieSensors(sensors);
  ASSERT_FALSE(found.empty());
  tree.makeUnreadable(QStringLiteral("sys/class/hwmon/hwmon5/temp1_input"));
  EXPECT_EQ(sensors.celsius(found[0]), std::nullopt);
  tree.write(QStringLiteral("sys/class/hwmon/hwmon5/temp2_input"), "-273150\n");
  // A negative number is a valid reading and must not be taken for a failure.
  EXPECT_EQ(sensors.celsius(found[1]), -273.15);
}

TEST(HwmonSensorsTest, FansAreEveryFanInputAndNoChipMeansNothingFound) {
  {
    const test::FixtureTree tree(QStringLiteral("hybrid-laptop"));
    HwmonFans fans(tree.sys());
    const auto laptop = controllers(fans);
    ASSERT_TRUE(laptop);
    ASSERT_EQ(laptop->size(), 1u);
    const std::vector<std::string>& found = laptop->front().fans;
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(fans.rpm(found[0]), 2911.0);
    // A fan standing still reads 0, which is not the same as the empty value of a fan that cannot
    // be read.
    EXPECT_EQ(fans.rpm(found[1]), 0.0);
    tree.makeUnreadable(QStringLiteral("sys/class/hwmon/hwmon7/fan1_input"));
    EXPECT_EQ(fans.rpm(found[0]), std::nullopt);
  }
  {
    // Its chips drive no fan.
    const test::FixtureTree tree(QStringLiteral("arm-laptop"));
    HwmonFans fans(tree.sys());
    EXPECT_EQ(controllers(fans), std::vector<FanController>{});
  }
  {
    const test::FixtureTree tree(QStringLiteral("desktop-session"));
    HwmonFans fans(tree.sys());
    EXPECT_EQ(fans.chips(), std::nullopt);
  }
}

TEST(HwmonSensorsTest, EachChipDrivingTheComputersFansIsAControllerAndGraphicsCardsAreLeftOut) {
  struct Chip {
    const char* name;
    int fans;
  };
  struct Case {
    const char* what;
    std::vector<Chip> chips;  // hwmon0, hwmon1, ...
    std::vector<int> counts;
    std::vector<double> speeds;  // the fan J of hwmonK turns at 1000 (K + 1) + J
  };
  // In the second case fan 4 of hwmon1 turns at 1000 × 2 + 4 = 2004, and coretemp has no fan and
  // so adds no controller. In the laptop case the cards are hwmon0 and hwmon2, so only the speeds
  // of hwmon1 remain. With only cards the list is present but empty, since chips do exist.
  const std::vector<Case> cases = {
      {"a board chip and a card", {{"nct6798", 7}, {"amdgpu", 1}}, {7}, {1001, 1002, 1003, 1004, 1005, 1006, 1007}},
      {"two board chips",
       {{"it8686", 5}, {"nct6687", 4}, {"coretemp", 0}},
       {5, 4},
       {1001, 1002, 1003, 1004, 1005, 2001, 2002, 2003, 2004}},
      {"a laptop with its discrete card", {{"nouveau", 1}, {"dell_smm", 2}, {"i915", 1}}, {2}, {2001, 2002}},
      {"only cards", {{"radeon", 1}, {"xe", 1}}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const test::FixtureTree tree(QStringLiteral("desktop-session"));
    for (std::size_t k = 0; k < c.chips.size(); ++k) {
      const QString chip = QStringLiteral("sys/class/hwmon/hwmon%1/").arg(k);
      tree.write(chip + QStringLiteral("name"), QByteArray(c.chips[k].name) + "\n");
      // Fan files are numbered from 1, while the hwmon folders start at 0.
      for (int j = 1; j <= c.chips[k].fans; ++j)
        tree.write(chip + QStringLiteral("fan%1_input").arg(j), QByteArray::number(1000 * int(k + 1) + j) + "\n");
    }
    HwmonFans fans(tree.sys());
    std::vector<int> counts;
    std::vector<double> speeds;
    const std::optional<std::vector<FanController>> found = controllers(fans);
    ASSERT_TRUE(found);
    for (const FanController& controller : *found) {
      counts.push_back(static_cast<int>(controller.fans.size()));
      // No expected speed is negative, so a fan that fails to read shows up as a mismatch instead
      // of stopping the test.
      for (const std::string& fan : controller.fans) speeds.push_back(fans.rpm(fan).value_or(-1));
    }
    EXPECT_EQ(counts, c.counts);
    EXPECT_EQ(speeds, c.speeds);
  }
}

}  // namespace
}  // namespace tw
