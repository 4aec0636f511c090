/*
 * Checks how the CPU lines of /proc/stat become tick counters for the machine and for its single
 * CPUs. A test edits or replaces the stat file in a fixture tree and calls read, in some cases
 * repeatedly on one reader, because the reader keeps state between calls: the CPU places laid out
 * at the first reading and the highest counter values seen. The machine line and the CPU lines are
 * judged separately, so one figure can be missing while the other is there. CPUTicks lists user,
 * system, idle and nice, whereas the kernel puts nice second.
 */
#include <gtest/gtest.h>

#include "FixtureTree.h"
#include "platform/linux/ProcStatCPUTicks.h"

namespace tw {
namespace {

// Lines that follow the CPU lines in the kernel's file. They show that the CPU list is complete:
// when the text stops right after the last CPU line there is no per-CPU reading, so a text that
// should give one needs this tail.
constexpr char kStatTail[] = "intr 48210339 9 0 0\nctxt 91844028\nbtime 1418183276\n";

TEST(ProcStatCPUTicksTest, FoldsTheKernelColumnsIntoFourCounters) {
  const test::FixtureTree tree(QStringLiteral("hybrid-laptop"));
  ProcStatCPUTicks ticks(tree.proc());

  const CPUTicksReading reading = ticks.read();
  // user 301854, nice 612, system 111922 + irq 2100 + softirq 3944 + steal 40, idle 8979004 + iowait 3552.
  EXPECT_EQ(reading.machine, (CPUTicks{301854, 118006, 8982556, 612}));

  const auto& perCPU = reading.perCPU;
  ASSERT_TRUE(perCPU);
  ASSERT_EQ(perCPU->size(), 16u);
  EXPECT_EQ(perCPU->front(), (CPUTicks{18000, 7342, 560200, 30}));
  EXPECT_EQ(perCPU->back(), (CPUTicks{19500, 7522, 575215, 45}));
}

TEST(ProcStatCPUTicksTest, TheCPUsOnLineAtTheFirstReadingKeepTheirPlaces) {
  using PerCPU = std::vector<std::optional<CPUTicks>>;
  const test::FixtureTree tree(QStringLiteral("pi4-cpu-offline"));
  ProcStatCPUTicks ticks(tree.proc());
  // Entries for cpu0, cpu1 and cpu3, as cpu2 is off line. The columns 21002 310 8120 716001 1203 0
  // 402 of cpu0 give system 8120 + 402 = 8522 and idle 716001 + 1203 = 717204.
  const PerCPU cpu013{CPUTicks{21002, 8522, 717204, 310}, CPUTicks{20811, 7843, 720491, 288},
                      CPUTicks{20977, 7551, 721460, 301}};
  EXPECT_EQ(ticks.read().perCPU, cpu013);

  // cpu2 comes back on line: the grid laid out at start has no place for it.
  tree.write("proc/stat", QByteArray("cpu  62790 899 23365 2155891 3264 0 551 0 0 0\n"
                                     "cpu0 21002 310 8120 716001 1203 0 402 0 0 0\n"
                                     "cpu1 20811 288 7755 719480 1011 0 88 0 0 0\n"
                                     "cpu2 5 0 7 900 0 0 0 0 0 0\n"
                                     "cpu3 20977 301 7490 720410 1050 0 61 0 0 0\n") +
                              kStatTail);
  EXPECT_EQ(ticks.read().perCPU, cpu013);

  // cpu1 goes off line: cpu3 stays third, cpu1 has no reading.
  tree.write("proc/stat", QByteArray("cpu  62790 899 23365 2155891 3264 0 551 0 0 0\n"
                                     "cpu0 21002 310 8120 716001 1203 0 402 0 0 0\n"
                                     "cpu2 5 0 7 900 0 0 0 0 0 0\n"
                                     "cpu3 20977 301 7490 720410 1050 0 61 0 0 0\n") +
                              kStatTail);
  // The index is the place from the first reading, not the CPU number: cpu3 is entry 2.
  EXPECT_EQ(ticks.read().perCPU, (PerCPU{cpu013[0], std::nullopt, cpu013[2]}));
}

TEST(ProcStatCPUTicksTest, ACPUGoingOfflineLeavesAGapNotAShift) {
  const test::FixtureTree tree(QStringLiteral("hybrid-laptop"));
  ProcStatCPUTicks ticks(tree.proc());
  // This reading fixes the sixteen places. Without it the edited file would set the layout, and
  // cpu5 would leave no gap to check.
  ASSERT_TRUE(ticks.read().perCPU);
  QFile file(tree.proc() + QStringLiteral("/stat"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray stat = file.readAll();
  // The space after the number keeps a longer one such as cpu50 from matching. The removal takes
  // the line end along, so no blank line stays behind.
  const qsizetype cpu5 = stat.indexOf("cpu5 ");
  stat.remove(cpu5, stat.indexOf('\n', cpu5) + 1 - cpu5);
  tree.write("proc/stat", stat);
  const auto perCPU = ticks.read().perCPU;
  ASSERT_TRUE(perCPU);
  ASSERT_EQ(perCPU->size(), 16u);
  EXPECT_EQ((*perCPU)[5], std::nullopt);
  // cpu6: user 18600, system 7060 + 106 + 246 + 2, idle 566000 + 206, nice 36.
  EXPECT_EQ((*perCPU)[6], (CPUTicks{18600, 7414, 566206, 36}));
}

TEST(ProcStatCPUTicksTest, OldKernelsWithFourColumnsStillRead) {
  const test::FixtureTree tree(QStringLiteral("pi4-cpu-offline"));
  // Columns the line lacks count as zero, so system is 30 and idle 4000 with nothing added.
  tree.write("proc/stat", QByteArray("cpu  100 2 30 4000\ncpu0 100 2 30 4000\n") + kStatTail);
  EXPECT_EQ(
      ProcStatCPUTicks(tree.proc()).read(),
      (CPUTicksReading{CPUTicks{100, 30, 4000, 2}, std::vector<std::optional<CPUTicks>>{CPUTicks{100, 30, 4000, 2}}}));
}

// One cut, garbled or repeated CPU line costs the whole per-CPU reading and not just that CPU,
// while an intact machine line still reads. The reverse holds too: a garbled machine line leaves
// the CPUs readable. A negative number counts as garbled, and fewer than four columns are too few.
TEST(ProcStatCPUTicksTest, BadFilesGiveNoReading) {
  struct Case {
    const char* name;
    QByteArray stat;  // empty: the file is unreadable
    bool machine;
    bool perCPU;
  };
  // Has no tail, so a case chooses whether the list counts as complete by appending kStatTail or
  // leaving it out.
  const QByteArray cpus = "cpu0 10 0 20 300 0 0 0 0 0 0\ncpu1 11 0 21 301 0 0 0 0 0 0\n";
  const std::vector<Case> cases = {
      {"unreadable", "", false, false},
      {"cut inside the first line", "cpu  301854 612 1119", false, false},
      {"cut inside the CPU lines", "cpu  21 0 41 601 0 0 0 0 0 0\ncpu0 10 0 20 300 0 0 0 0 0 0\ncpu1 11 0", true,
       false},
      {"cut right after the CPU lines", "cpu  21 0 41 601 0 0 0 0 0 0\n" + cpus, true, false},
      {"garbled machine line", "cpu  21 0 4x1 601 0 0 0 0 0 0\n" + cpus + kStatTail, false, true},
      {"too few columns", "cpu  21 0 41\ncpu0 10 0 20\n" + QByteArray(kStatTail), false, false},
      {"garbled CPU line", "cpu  21 0 41 601 0 0 0 0 0 0\ncpu0 10 0 -20 300 0 0 0 0 0 0\n" + QByteArray(kStatTail),
       true, false},
      {"a CPU twice", "cpu  21 0 41 601 0 0 0 0 0 0\n" + cpus + "cpu1 1 0 1 1 0 0 0 0 0 0\n" + kStatTail, true, false},
      {"no CPU lines", QByteArray(kStatTail), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test::FixtureTree tree(QStringLiteral("hybrid-laptop"));
    if (c.stat.isEmpty()) {
      tree.makeUnreadable("proc/stat");
    } else {
      tree.write("proc/stat", c.stat);
    }
    // A new reader for each case, since a used one would judge the file by the places and counters
    // of an earlier one.
    const CPUTicksReading reading = ProcStatCPUTicks(tree.proc()).read();
    EXPECT_EQ(reading.machine.has_value(), c.machine);
    EXPECT_EQ(reading.perCPU.has_value(), c.perCPU);
  }
}

// Idle is the sum of the kernel's idle and iowait, and iowait can step back. Modulo 2^32, a sum
// that drops by 3 would look like an advance of 4294967293 ticks, so the reader repeats its
// highest value until the sum overtakes it.
TEST(ProcStatCPUTicksTest, CountersThatStepBackAreHeldSoOnlyTrueWrapsReachTheSystem) {
  const test::FixtureTree tree(QStringLiteral("pi4-cpu-offline"));
  ProcStatCPUTicks ticks(tree.proc());
  tree.write("proc/stat", QByteArray("cpu  100 0 50 1000 40 0 0 0 0 0\ncpu0 100 0 50 1000 40 0 0 0 0 0\n") + kStatTail);
  EXPECT_EQ(ticks.read(), (CPUTicksReading{CPUTicks{100, 50, 1040, 0},
                                           std::vector<std::optional<CPUTicks>>{CPUTicks{100, 50, 1040, 0}}}));

  // iowait steps back by 3 while idle moves 1: the idle counter holds still.
  tree.write("proc/stat", QByteArray("cpu  110 0 50 1001 36 0 0 0 0 0\ncpu0 110 0 50 1001 36 0 0 0 0 0\n") + kStatTail);
  // The sum is now 1001 + 36 = 1037, below the 1040 seen before, so 1040 is repeated. The hold is
  // per counter: user still moves on to 110.
  EXPECT_EQ(ticks.read(), (CPUTicksReading{CPUTicks{110, 50, 1040, 0},
                                           std::vector<std::optional<CPUTicks>>{CPUTicks{110, 50, 1040, 0}}}));

  // It moves again once the sum passes the highest value seen.
  tree.write("proc/stat", QByteArray("cpu  110 0 50 1010 36 0 0 0 0 0\ncpu0 110 0 50 1010 36 0 0 0 0 0\n") + kStatTail);
  // 1010 + 36 = 1046 is past 1040, so the counter shows the real sum again, with no offset left
  // over from the hold.
  EXPECT_EQ(ticks.read().machine, (CPUTicks{110, 50, 1046, 0}));
}

TEST(ProcStatCPUTicksTest, SixtyFourBitCountersKeepTheirLow32Bits) {
  const test::FixtureTree tree(QStringLiteral("pi4-cpu-offline"));
  // user 2^32 + 5: the system sees 5, as after a wrap.
  tree.write("proc/stat",
             QByteArray("cpu  4294967301 0 1 2 0 0 0 0 0 0\ncpu0 4294967301 0 1 2 0 0 0 0 0 0\n") + kStatTail);
  ProcStatCPUTicks ticks(tree.proc());
  // 4294967301 - 4294967296 = 5. A large counter is cut, not rejected, and its neighbours stay as
  // they are.
  EXPECT_EQ(ticks.read().machine, (CPUTicks{5, 1, 2, 0}));
}

}  // namespace
}  // namespace tw
