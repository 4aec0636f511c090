#include <gtest/gtest.h>

#include "FixtureTree.h"
#include "platform/linux/LinuxHardware.h"

namespace tw {
namespace {

HardwareInfo read(const test::FixtureTree& tree) { return LinuxHardware(tree.proc(), tree.sys()).hardwareInfo(); }

TEST(LinuxHardwareTest, IntelHybridListsEfficiencyFirstBecausePerformanceCoresAreNumberedFirst) {
  const test::FixtureTree tree(QStringLiteral("hybrid-laptop"));
  const HardwareInfo info = read(tree);
  EXPECT_EQ(info.chip, QStringLiteral("12th Gen Intel(R) Core(TM) i7-1260P"));
  EXPECT_EQ(info.logicalCores, 16);
  // E-cores share a second-level cache in fours; each P-core's two threads share one.
  EXPECT_EQ(info.coreTypes, (std::vector<CoreType>{{"Efficiency", 8, 4}, {"Performance", 8, 2}}));
}

TEST(LinuxHardwareTest, ArmGroupsCoresByCapacityAndNamesTheBoardAsChip) {
  const test::FixtureTree tree(QStringLiteral("arm-laptop"));
  const HardwareInfo info = read(tree);
  EXPECT_EQ(info.chip, QStringLiteral("Pine64 Pinebook Pro"));
  EXPECT_EQ(info.logicalCores, 6);
  EXPECT_EQ(info.coreTypes, (std::vector<CoreType>{{"Performance", 2, 2}, {"Efficiency", 4, 4}}));
}

TEST(LinuxHardwareTest, TheDeviceTreeModelEndsAtItsFirstNulByte) {
  const test::FixtureTree tree(QStringLiteral("arm-laptop"));
  tree.write("sys/firmware/devicetree/base/model", QByteArray("Pine\0book\0", 10));
  EXPECT_EQ(read(tree).chip, QStringLiteral("Pine"));
  // Bytes that are not UTF-8 become replacement characters.
  tree.write("sys/firmware/devicetree/base/model", QByteArray("Board \xff\0", 8));
  EXPECT_EQ(read(tree).chip, QStringLiteral("Board \uFFFD"));
}

TEST(LinuxHardwareTest, OneKindOfCoreGivesNoTypes) {
  const test::FixtureTree tree(QStringLiteral("pi4-cpu-offline"));
  const HardwareInfo info = read(tree);
  EXPECT_EQ(info.chip, QStringLiteral("Raspberry Pi 4 Model B Rev 1.4"));
  EXPECT_EQ(info.logicalCores, 3);  // cpu2 is off line
  EXPECT_TRUE(info.coreTypes.empty());

  // Equal capacities are one kind too.
  for (const char* cpu : {"cpu0", "cpu1", "cpu3"}) {
    tree.write(QStringLiteral("sys/devices/system/cpu/%1/cpu_capacity").arg(cpu), "1024\n");
  }
  EXPECT_TRUE(read(tree).coreTypes.empty());
}

TEST(LinuxHardwareTest, TypesAreLeftOutWhenTheyCannotBeDrawnAsBlocks) {
  struct Case {
    const char* name;
    const char* coreCPUs;
    const char* atomCPUs;
  };
  // Kinds that interleave cannot be laid out as consecutive CPU numbers; a garbled list says nothing.
  const std::vector<Case> cases = {{"interleaved", "0-3,8-11", "4-7,12-15"}, {"garbled", "0-7", "8-x"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test::FixtureTree tree(QStringLiteral("hybrid-laptop"));
    tree.write("sys/devices/cpu_core/cpus", c.coreCPUs);
    tree.write("sys/devices/cpu_atom/cpus", c.atomCPUs);
    EXPECT_TRUE(read(tree).coreTypes.empty());
  }
}

TEST(LinuxHardwareTest, OfflineCPUsLeaveTheirKindAndTheNumbering) {
  const test::FixtureTree tree(QStringLiteral("hybrid-laptop"));
  // Two E-cores off line: the E block shrinks and still follows the P block.
  tree.write("sys/devices/system/cpu/online", "0-13\n");
  const HardwareInfo info = read(tree);
  EXPECT_EQ(info.logicalCores, 14);
  EXPECT_EQ(info.coreTypes, (std::vector<CoreType>{{"Efficiency", 6, 4}, {"Performance", 8, 2}}));
}

TEST(LinuxHardwareTest, MissingSourcesBlankOnlyTheirOwnFigure) {
  {
    const test::FixtureTree tree(QStringLiteral("hybrid-laptop"));
    tree.makeUnreadable("sys/devices/system/cpu/online");
    const HardwareInfo info = read(tree);
    EXPECT_EQ(info.chip, QStringLiteral("12th Gen Intel(R) Core(TM) i7-1260P"));
    EXPECT_EQ(info.logicalCores, std::nullopt);
    EXPECT_TRUE(info.coreTypes.empty());
  }
  {
    // No caches described: cluster size unknown.
    const test::FixtureTree tree(QStringLiteral("hybrid-laptop"));
    tree.remove("sys/devices/system/cpu/cpu0/cache");
    tree.remove("sys/devices/system/cpu/cpu8/cache");
    EXPECT_EQ(read(tree).coreTypes, (std::vector<CoreType>{{"Efficiency", 8, 0}, {"Performance", 8, 0}}));
  }
  {
    // One CPU without a capacity: the kinds cannot be told.
    const test::FixtureTree tree(QStringLiteral("arm-laptop"));
    tree.remove("sys/devices/system/cpu/cpu5/cpu_capacity");
    EXPECT_TRUE(read(tree).coreTypes.empty());
  }
  {
    const test::FixtureTree tree(QStringLiteral("arm-laptop"));
    tree.remove("sys/firmware/devicetree/base/model");
    EXPECT_EQ(read(tree).chip, std::nullopt);
  }
  {
    // A blank model name is no name.
    const test::FixtureTree tree(QStringLiteral("pi4-cpu-offline"));
    tree.write("proc/cpuinfo", "processor\t: 0\nmodel name\t:    \n\n");
    tree.write("sys/firmware/devicetree/base/model", QByteArray("  \0", 3));
    EXPECT_EQ(read(tree).chip, std::nullopt);
  }
}

}  // namespace
}  // namespace tw
