/*
 * Checks that minute rows, day summaries and the recorded-through time survive the trip through
 * SystemHistoryTables and the SQLite file. Most tests write through the class and read back
 * through it, and where a round trip alone proves too little, a raw connection to the same file
 * looks at single columns or plants rows. That covers mistakes that cancel out between writing and
 * reading, and values outside the range of a signed 64-bit integer. The fixture prepares a fresh
 * file for each test, so no rows carry over.
 */
#include <gtest/gtest.h>

#include <limits>

#include "history/RawSQLite.h"
#include "history/tables/HistoryFileFormat.h"
#include "history/tables/SystemHistoryTables.h"
#include "support/TempFolder.h"

namespace tw {
namespace {

// Every figure different, so a figure written to or read from the wrong column shows.
UsageTotals distinctTotals() {
  UsageTotals t;
  double next = 1;
  // Increments before returning, so the figures run 1.5, 2, 2.5 and so on, in steps a double holds
  // exactly. Braced lists evaluate left to right, which fixes who gets what: the CPU takes 2 to
  // 3.5 and the GPU 4 to 5.5, its peak being 5.5.
  const auto value = [&] { return next += 0.5; };
  t.observedSeconds = value();
  for (LoadSummary* load : {&t.cpu, &t.gpu}) *load = {value(), value(), value(), value()};
  t.memory.pressure = {value(), value(), value(), value()};
  t.memory.usedWeightedSum = value();
  t.memory.usedPeak = value();
  t.memory.compressedWeightedSum = value();
  t.swap.counterSeconds = value();
  // Byte counts are integers, so they get their own distinct values instead of the fractional
  // sequence.
  t.swap.swappedIn = 1000;
  t.swap.swappedOut = 2000;
  t.swap.activeSeconds = value();
  t.swap.occupiedSeconds = value();
  t.swap.occupiedWeightedSum = value();
  t.swap.occupiedPeak = 3000;
  t.thermal = {value(), value(), value(), value(), value()};
  t.temperature = {value(), value(), value()};
  return t;
}

class SystemHistoryTablesTest : public ::testing::Test {
 protected:
  SystemHistoryTablesTest() { HistoryFileFormat::prepare(database_); }

  test::TempFolder folder_;
  QString path_ = folder_.file(QStringLiteral("UsageHistory.sqlite"));
  SQLiteDatabase database_{path_};
};

TEST_F(SystemHistoryTablesTest, EveryFigureLandsInItsOwnColumnAndReadsBack) {
  const UsageTotals totals = distinctTotals();
  SystemHistoryTables::writeMinutes(database_, {{42, totals}});
  EXPECT_EQ(SystemHistoryTables::minutes(database_, 42, 43), (std::vector<MinuteSummary>{{42, totals}}));

  // A round trip cannot reveal two columns swapped in both the write and the read. Asking for
  // columns by name does.
  test::RawSQLite file(path_);
  EXPECT_EQ(file.real(QStringLiteral("SELECT observed_s FROM minutes")), totals.observedSeconds);
  EXPECT_EQ(file.real(QStringLiteral("SELECT gpu_peak FROM minutes")), totals.gpu.peak);
  EXPECT_EQ(file.real(QStringLiteral("SELECT mem_unknown_s FROM minutes")), totals.memory.pressure.unknown);
  EXPECT_EQ(file.integer(QStringLiteral("SELECT swap_out_bytes FROM minutes")), 2000);
  EXPECT_EQ(file.integer(QStringLiteral("SELECT swap_occupied_peak FROM minutes")), 3000);
  EXPECT_EQ(file.real(QStringLiteral("SELECT thermal_unknown_s FROM minutes")), totals.thermal.unknown);
  EXPECT_EQ(file.real(QStringLiteral("SELECT temp_peak FROM minutes")), totals.temperature.peak);
}

TEST_F(SystemHistoryTablesTest, ByteCountsAreCappedOnWritingAndNeverReadNegative) {
  UsageTotals huge;
  // 2^64 - 1 does not fit SQLite's signed 64-bit integer, so the largest one, 2^63 - 1, is stored
  // instead of a value wrapped to -1.
  huge.swap.swappedIn = std::numeric_limits<std::uint64_t>::max();
  SystemHistoryTables::writeMinutes(database_, {{1, huge}});
  test::RawSQLite file(path_);
  EXPECT_EQ(file.integer(QStringLiteral("SELECT swap_in_bytes FROM minutes")),
            std::numeric_limits<std::int64_t>::max());

  file.exec(QStringLiteral(
      "INSERT INTO minutes (minute, swap_in_bytes, swap_out_bytes, swap_occupied_peak) VALUES (2, -5, -6, -7)"));
  const std::vector<MinuteSummary> rows = SystemHistoryTables::minutes(database_, 2, 3);
  // Must stop the test on a wrong count, because rows[0] is read next. A plain cast would turn -5
  // into a number near 2^64; the reader is expected to give 0.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].totals.swap.swappedIn, 0u);
  EXPECT_EQ(rows[0].totals.swap.swappedOut, 0u);
  EXPECT_EQ(rows[0].totals.swap.occupiedPeak, 0u);
}

TEST_F(SystemHistoryTablesTest, MinuteRangesAreHalfOpenAndAscending) {
  SystemHistoryTables::writeMinutes(database_, {{7, {}}, {5, {}}, {6, {}}});
  // Equal bounds select nothing, even though minute 6 exists. Below, 5 to 7 finds 5 and 6 but not
  // 7.
  EXPECT_TRUE(SystemHistoryTables::minutes(database_, 6, 6).empty());
  std::vector<std::int64_t> found;
  for (const MinuteSummary& row : SystemHistoryTables::minutes(database_, 5, 7)) found.push_back(row.minute);
  EXPECT_EQ(found, (std::vector<std::int64_t>{5, 6}));
}

TEST_F(SystemHistoryTablesTest, DaySummariesReadBackWithTheirBusiestMinutes) {
  DaySummary full;
  full.startMinute = 1440;
  full.endMinute = 2880;
  full.firstMinute = 1500;
  full.lastMinute = 2000;
  full.totals = distinctTotals();
  full.busiestCPU = LoadMinute{Date::fromMinute(1600), 0.75, 45};
  full.busiestGPU = LoadMinute{Date::fromMinute(1700), 0.5, 30};
  // Above 2^32, so a byte count cut to 32 bits anywhere on the way would show.
  full.busiestSwap = SwapMinute{Date::fromMinute(1800), 5'000'000'000, 12};
  DaySummary bare = full;
  bare.startMinute = 2880;
  bare.endMinute = 4320;
  // An absent busiest minute must come back absent, not as a minute with zero load.
  bare.busiestCPU.reset();
  bare.busiestGPU.reset();
  bare.busiestSwap.reset();
  SystemHistoryTables::writeDaySummary(database_, full);
  SystemHistoryTables::writeDaySummary(database_, bare);

  // The bounds apply to the start minute alone: 2881 is just enough to take in the day starting at
  // 2880. The next query finds nothing, although the day from 1440 to 2880 overlaps its range.
  EXPECT_EQ(SystemHistoryTables::daySummaries(database_, 0, 2881), (std::vector<DaySummary>{full, bare}));
  EXPECT_EQ(SystemHistoryTables::daySummaries(database_, 1441, 2880), std::vector<DaySummary>{});

  // The same start replaces the row.
  bare.totals.observedSeconds = 1;
  SystemHistoryTables::writeDaySummary(database_, bare);
  EXPECT_EQ(SystemHistoryTables::daySummaries(database_, 2880, 2881), std::vector<DaySummary>{bare});

  // A count beyond the integer range is stored capped; the cap marks it as out of range, so the row
  // is left out where it is read.
  DaySummary capped = full;
  capped.startMinute = 4320;
  capped.endMinute = 5760;
  capped.busiestSwap->bytes = std::numeric_limits<std::uint64_t>::max();
  SystemHistoryTables::writeDaySummary(database_, capped);
  // Reading the column directly proves the row was stored, so the empty result below comes from
  // the reader leaving it out and not from a failed write.
  EXPECT_EQ(test::RawSQLite(path_).integer(QStringLiteral("SELECT swap_best_bytes FROM day_summaries WHERE "
                                                          "start_minute = 4320")),
            std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(SystemHistoryTables::daySummaries(database_, 4320, 4321), std::vector<DaySummary>{});
}

TEST_F(SystemHistoryTablesTest, TheRecordedThroughTimeOnlyRises) {
  EXPECT_EQ(SystemHistoryTables::frontier(database_), std::nullopt);
  SystemHistoryTables::raiseFrontier(database_, Date::fromSeconds(100.25));
  // The earlier time must be ignored without an error, leaving 100.25 in place.
  SystemHistoryTables::raiseFrontier(database_, Date::fromSeconds(50));
  EXPECT_EQ(SystemHistoryTables::frontier(database_), Date::fromSeconds(100.25));
}

}  // namespace
}  // namespace tw
