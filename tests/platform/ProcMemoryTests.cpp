/*
 * Checks how memory figures are read from a /proc tree and turned into page counts, pressure, swap
 * use and swap page counts. A test builds a fixture tree, may overwrite, remove or block one of
 * its files, then points a ProcMemory at it and compares the reading. The figures come from
 * meminfo, vmstat and pressure/memory, and these fail separately: a bad source leaves its own
 * fields empty or unknown and the others intact. Edits are made in a tree of their own, so they
 * don't reach the next case.
 */
#include <gtest/gtest.h>

#include "FixtureTree.h"
#include "platform/linux/ProcMemory.h"

namespace tw {
namespace {

// Sixty-four bits wide so that the products are too: 15666184 * 1024 is 16042172416, more than 32
// bits hold.
constexpr std::uint64_t KiB = 1024;

TEST(ProcMemoryTest, ReadsTheFiguresOfALaptopWithZswap) {
  const test::FixtureTree tree(QStringLiteral("hybrid-laptop"));
  ProcMemory memory(tree.proc(), 4096);
  EXPECT_EQ(memory.pageSize(), 4096u);
  EXPECT_EQ(memory.physicalMemory(), 15666184 * KiB);

  // meminfo counts in kB and a page here is 4096 bytes, so a figure divided by 4 is a page count:
  // 2210040 kB free makes 552510 pages.
  VirtualMemoryCounts counts;
  counts.freePages = 2210040 / 4;
  counts.internalPages = (3614520 + 509880) / 4;            // AnonPages + Shmem
  counts.externalPages = (3769896 + 4186860 + 381244) / 4;  // file pages + reclaimable slab
  counts.wiredPages = (185168 + 22480 + 61432) / 4;         // SUnreclaim + KernelStack + PageTables
  // What the compressed pool occupies, as opposed to what it holds, which is the next figure:
  // 103083 pages store the content of 370059.
  counts.compressorPages = 412332 / 4;
  counts.compressorContentPages = 1480236 / 4;

  MemoryReading expected;
  expected.counts = counts;
  expected.pressure = MemoryPressure::warning;  // some 12.5 %
  // Used swap is the total less the free part: 8388604 - 7340028 = 1048576 kB, or 1 GiB, given in
  // bytes.
  expected.swap = SwapUsage{(8388604 - 7340028) * KiB, 8388604 * KiB};
  expected.swapPages = SwapPageCounts{18223, 97410};
  EXPECT_EQ(memory.read(), expected);
}

// Zero and absent differ: without zswap the pool takes 0 pages, while its content has no figure at
// all.
TEST(ProcMemoryTest, AKernelWithoutZswapOrPressureFiguresHasNothingCompressedAndUnknownPressure) {
  const test::FixtureTree tree(QStringLiteral("arm-laptop"));
  const MemoryReading reading = ProcMemory(tree.proc(), 4096).read();
  ASSERT_TRUE(reading.counts);
  EXPECT_EQ(reading.counts->compressorPages, 0u);
  EXPECT_EQ(reading.counts->compressorContentPages, std::nullopt);
  EXPECT_EQ(reading.pressure, MemoryPressure::unknown);
  EXPECT_EQ(reading.swap, (SwapUsage{0, 0}));  // no swap at all is a reading
  EXPECT_EQ(reading.swapPages, (SwapPageCounts{0, 0}));
}

TEST(ProcMemoryTest, LargerPagesDivideTheSameBytes) {
  const test::FixtureTree tree(QStringLiteral("hybrid-laptop"));
  const MemoryReading reading = ProcMemory(tree.proc(), 16384).read();
  ASSERT_TRUE(reading.counts);
  // The division drops the remainder: 2210040 / 16 gives 138127 pages with 8 kB left over.
  EXPECT_EQ(reading.counts->freePages, 2210040 / 16);
}

// The ten-second averages decide; the longer ones stay at 0.00 throughout. The bounds are
// inclusive: some gives warning from 10 and critical from 40, and full gives critical from 5, so
// 12.00 with 5.00 is critical where some alone would be a warning. A share that doesn't parse, or
// a missing full line, gives unknown and not normal.
TEST(ProcMemoryTest, PressureFollowsTheStallShares) {
  struct Case {
    const char* some;
    const char* full;
    MemoryPressure expected;
  };
  const std::vector<Case> cases = {
      {"0.00", "0.00", MemoryPressure::normal},     {"9.99", "4.99", MemoryPressure::normal},
      {"10.00", "0.00", MemoryPressure::warning},   {"39.99", "4.99", MemoryPressure::warning},
      {"40.00", "0.00", MemoryPressure::critical},  {"12.00", "5.00", MemoryPressure::critical},
      {"42.31", "31.90", MemoryPressure::critical}, {"abc", "0.00", MemoryPressure::unknown},
      {"1.00", "", MemoryPressure::unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.some) + " / " + c.full);
    const test::FixtureTree tree(QStringLiteral("hybrid-laptop"));
    QByteArray text = QByteArray("some avg10=") + c.some + " avg60=0.00 avg300=0.00 total=1538764\n";
    // An empty share leaves out the whole line, which is how the last case gets a file without
    // full.
    if (*c.full) text += QByteArray("full avg10=") + c.full + " avg60=0.00 avg300=0.00 total=1203311\n";
    tree.write("proc/pressure/memory", text);
    EXPECT_EQ(ProcMemory(tree.proc(), 4096).read().pressure, c.expected);
  }
}

TEST(ProcMemoryTest, EachBadSourceBlanksOnlyItsOwnFigure) {
  const test::FixtureTree good(QStringLiteral("hybrid-laptop"));
  // The baseline. Several blocks copy it, blank the one field they expect to lose and compare the
  // whole reading, which also proves that the rest stayed.
  const MemoryReading whole = ProcMemory(good.proc(), 4096).read();
  const QByteArray meminfo = good.contents("proc/meminfo");

  {
    SCOPED_TRACE("pressure unreadable, as with PSI switched off");
    const test::FixtureTree tree(QStringLiteral("hybrid-laptop"));
    tree.makeUnreadable("proc/pressure/memory");
    MemoryReading expected = whole;
    expected.pressure = MemoryPressure::unknown;
    EXPECT_EQ(ProcMemory(tree.proc(), 4096).read(), expected);
  }
  {
    SCOPED_TRACE("vmstat missing");
    const test::FixtureTree tree(QStringLiteral("hybrid-laptop"));
    tree.remove("proc/vmstat");
    MemoryReading expected = whole;
    expected.swapPages.reset();
    EXPECT_EQ(ProcMemory(tree.proc(), 4096).read(), expected);
  }
  {
    SCOPED_TRACE("vmstat cut inside pswpout");
    const test::FixtureTree tree(QStringLiteral("hybrid-laptop"));
    const QByteArray vmstat = tree.contents("proc/vmstat");
    // Ten characters cover the name, a space and two digits, so the file ends in something that
    // still looks like a number. A count cut off before its line end must not be taken as a
    // smaller one.
    tree.write("proc/vmstat", vmstat.left(vmstat.indexOf("pswpout") + 10));
    EXPECT_EQ(ProcMemory(tree.proc(), 4096).read().swapPages, std::nullopt);
  }
  {
    SCOPED_TRACE("SwapFree garbled");
    const test::FixtureTree tree(QStringLiteral("hybrid-laptop"));
    // replace edits in place, so it works on a copy and meminfo stays whole for the later blocks.
    tree.write("proc/meminfo",
               QByteArray(meminfo).replace("SwapFree:        7340028 kB", "SwapFree:        73x0028 kB"));
    MemoryReading expected = whole;
    expected.swap.reset();
    EXPECT_EQ(ProcMemory(tree.proc(), 4096).read(), expected);
  }
  {
    SCOPED_TRACE("Zswapped missing");
    const test::FixtureTree tree(QStringLiteral("hybrid-laptop"));
    tree.write("proc/meminfo", QByteArray(meminfo).replace("Zswapped:        1480236 kB\n", ""));
    const MemoryReading reading = ProcMemory(tree.proc(), 4096).read();
    ASSERT_TRUE(reading.counts);
    EXPECT_EQ(reading.counts->compressorPages, 412332u / 4);
    EXPECT_EQ(reading.counts->compressorContentPages, std::nullopt);
  }
  {
    SCOPED_TRACE("page counts cut short: meminfo ends before SUnreclaim");
    const test::FixtureTree tree(QStringLiteral("hybrid-laptop"));
    // The swap lines stand earlier in the file and still read. The counts, apart from the
    // compressor content, come all together or not at all: without SUnreclaim even the free pages
    // are withheld.
    tree.write("proc/meminfo", meminfo.left(meminfo.indexOf("SUnreclaim")));
    const MemoryReading reading = ProcMemory(tree.proc(), 4096).read();
    EXPECT_EQ(reading.counts, std::nullopt);
    EXPECT_EQ(reading.swap, whole.swap);
    EXPECT_EQ(reading.pressure, MemoryPressure::warning);
  }
  {
    SCOPED_TRACE("a value that would overflow");
    const test::FixtureTree tree(QStringLiteral("hybrid-laptop"));
    // 2^64 - 1 still fits in 64 bits as a number of kB, but not once multiplied by 1024. The
    // counts must then be absent, not wrapped.
    tree.write("proc/meminfo",
               QByteArray(meminfo).replace("AnonPages:       3614520 kB", "AnonPages:       18446744073709551615 kB"));
    EXPECT_EQ(ProcMemory(tree.proc(), 4096).read().counts, std::nullopt);
  }
  {
    SCOPED_TRACE("meminfo unreadable");
    const test::FixtureTree tree(QStringLiteral("hybrid-laptop"));
    tree.makeUnreadable("proc/meminfo");
    ProcMemory memory(tree.proc(), 4096);
    // An unread total comes out as 0, unlike the counts and swap, which are absent.
    EXPECT_EQ(memory.physicalMemory(), 0u);
    const MemoryReading reading = memory.read();
    EXPECT_EQ(reading.counts, std::nullopt);
    EXPECT_EQ(reading.swap, std::nullopt);
    EXPECT_EQ(reading.swapPages, whole.swapPages);
  }
  {
    SCOPED_TRACE("no page size");
    // Without a page size, bytes can't be turned into pages, even from an intact meminfo.
    EXPECT_EQ(ProcMemory(good.proc(), std::nullopt).read().counts, std::nullopt);
  }
}

}  // namespace
}  // namespace tw
