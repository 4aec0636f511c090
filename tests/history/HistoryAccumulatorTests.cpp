/*
 * Checks how successive history samples become usage totals per wall-clock minute.
 * HistoryAccumulator::add pairs each sample with the previous one; a pair that passes the clock
 * rules adds its time to the minute buckets and moves the frontier, the point up to which time is
 * already recorded. The static steps intervalTotals, which turns a pair into totals, and split,
 * which shares totals out over minutes, are also tested alone. drain then takes closed minutes out
 * of the buckets. The last test plays long runs with a clock that is set back through this path
 * and merges the drained minutes in StoredMinutes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <vector>

#include "history/recording/HistoryAccumulator.h"

namespace tw {
namespace {

// 2025-03-03 12:00:00 UTC, a minute boundary.
constexpr double noon = 1741003200.0;
// This is noon divided by 60; the two constants must be changed together.
constexpr std::int64_t noonMinute = 29016720;

// The wall time is counted from noon while the uptime is taken as given, so a test can let the two
// clocks drift apart.
HistorySample sample(double wall, double uptime, double interval = 2) {
  HistorySample s;
  s.date = Date::fromSeconds(noon + wall);
  s.uptime = uptime;
  s.interval = interval;
  return s;
}

double recordedSeconds(const HistoryAccumulator& accumulator) {
  double seconds = 0;
  for (const auto& [minute, totals] : accumulator.buckets) seconds += totals.observedSeconds;
  return seconds;
}

// A pair counts if its uptime gap is positive and within a limit set by the sample interval, its
// wall span is positive, and the two spans differ by at most 1.5 s. With 2 s intervals a gap of 6
// s still counts and 6.1 s does not. What is recorded is the shorter span: 3.5 s of wall time
// against 2 s of uptime gives 2, and 0.5 s against 2 s gives 0.5.
TEST(HistoryAccumulatorTest, PairingRules) {
  struct Case {
    const char* name;
    HistorySample earlier;
    HistorySample later;
    // A pair that begins before this point is dropped whole, because part of its time may already
    // be recorded; one that begins exactly on it counts.
    std::optional<double> frontier;  // seconds after noon
    double recorded;
  };
  const Case cases[] = {
      {"both clocks 2 s", sample(10, 100), sample(12, 102), std::nullopt, 2},
      {"uptime gap at the limit", sample(10, 100), sample(16, 106), std::nullopt, 6},
      {"uptime gap past the limit", sample(10, 100), sample(16.1, 106.1), std::nullopt, 0},
      {"the larger interval sets the limit", sample(10, 100, 5), sample(23.5, 113.5, 1), std::nullopt, 13.5},
      {"no uptime elapsed", sample(10, 100), sample(12, 100), std::nullopt, 0},
      {"uptime went back", sample(10, 100), sample(12, 99), std::nullopt, 0},
      {"wall clock went back", sample(10, 100), sample(9, 102), std::nullopt, 0},
      {"wall clock 1.6 s ahead", sample(10, 100), sample(13.6, 102), std::nullopt, 0},
      {"wall clock exactly 1.5 s ahead", sample(10, 100), sample(13.5, 102), std::nullopt, 2},
      {"wall clock 1.6 s behind", sample(10, 100), sample(10.4, 102), std::nullopt, 0},
      // The minutes are wall-clock minutes: only the wall span is recorded, the rest was
      // recorded before the clock went back.
      {"wall clock exactly 1.5 s behind", sample(10, 100), sample(10.5, 102), std::nullopt, 0.5},
      {"earlier sample before the frontier", sample(10, 100), sample(12, 102), 10.5, 0},
      {"earlier sample on the frontier", sample(10, 100), sample(12, 102), 10, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HistoryAccumulator accumulator;
    if (c.frontier) accumulator.frontier = Date::fromSeconds(noon + *c.frontier);
    accumulator.add(c.earlier);
    EXPECT_TRUE(accumulator.buckets.empty()) << "the first sample only opens a pair";
    accumulator.add(c.later);
    EXPECT_DOUBLE_EQ(recordedSeconds(accumulator), c.recorded);
    // A refused pair still replaces the previous sample, so the next pair starts from the newest
    // reading and one clock jump costs one pair.
    EXPECT_EQ(accumulator.previous, c.later);
    // Only recorded time moves the frontier. A refused pair leaves it as the case set it, at 10.5
    // or unset for example.
    const std::optional<Date> frontier =
        c.recorded > 0 ? std::optional(c.later.date)
                       : (c.frontier ? std::optional(Date::fromSeconds(noon + *c.frontier)) : std::nullopt);
    EXPECT_EQ(accumulator.frontier, frontier);
  }
}

TEST(HistoryAccumulatorTest, ForgettingThePreviousSampleOpensANewPair) {
  HistoryAccumulator accumulator;
  accumulator.add(sample(0, 100));
  accumulator.add(sample(2, 102));
  // With no previous sample the one at 4 s only opens a pair, so the span from 2 s to 4 s stays
  // unrecorded: the total is still 2, and reaches 4 with the sample at 6 s.
  accumulator.previous.reset();
  accumulator.add(sample(4, 104));
  EXPECT_DOUBLE_EQ(recordedSeconds(accumulator), 2);
  accumulator.add(sample(6, 106));
  EXPECT_DOUBLE_EQ(recordedSeconds(accumulator), 4);
}

// No date and an earlier date both leave the frontier alone. Moving it back would let minutes
// already recorded be counted a second time.
TEST(HistoryAccumulatorTest, FrontierOnlyMovesForward) {
  HistoryAccumulator accumulator;
  accumulator.advanceFrontier(std::nullopt);
  EXPECT_EQ(accumulator.frontier, std::nullopt);
  accumulator.advanceFrontier(Date::fromSeconds(noon));
  EXPECT_EQ(accumulator.frontier, Date::fromSeconds(noon));
  accumulator.advanceFrontier(Date::fromSeconds(noon - 60));
  EXPECT_EQ(accumulator.frontier, Date::fromSeconds(noon));
  accumulator.advanceFrontier(std::nullopt);
  EXPECT_EQ(accumulator.frontier, Date::fromSeconds(noon));
  accumulator.advanceFrontier(Date::fromSeconds(noon + 60));
  EXPECT_EQ(accumulator.frontier, Date::fromSeconds(noon + 60));
}

// Sets each optional reading to a fixed value. Two such samples therefore have equal counters, and
// a test sees a difference only in what it changes itself.
HistorySample fullSample(double wall, double uptime) {
  HistorySample s = sample(wall, uptime);
  s.cpuTicks = CPUTicks{1000, 500, 8000, 100};
  s.gpuUtilization = 0.95;
  s.memory = HistorySample::Memory{MemoryPressure::warning, 0.6, 1000};
  s.swapCounters = SwapCounters{5000, 7000};
  s.swapOccupied = 400;
  s.thermal = ThermalLevel::serious;
  s.temperature = 70;
  return s;
}

TEST(HistoryAccumulatorTest, IntervalTotalsFromEveryReading) {
  HistorySample earlier = fullSample(0, 100);
  HistorySample later = fullSample(2, 102);
  // 1024 ticks: 256 user, 128 nice, 128 system, 512 idle: load 0.5.
  later.cpuTicks = CPUTicks{1256, 628, 8512, 228};
  later.swapCounters = SwapCounters{5300, 7000};

  // Levels are weighted by the 2 s of the interval: 0.95 gives 1.9, 0.6 gives 1.2, 1000 compressed
  // gives 2000, 70 degrees give 140. Counters give differences: 5300 - 5000 is 300 swapped in, and
  // the unchanged 7000 gives 0 out. The third load figure takes the whole 2 s at a load of 0.95
  // and nothing at 0.5.
  UsageTotals expected;
  expected.observedSeconds = 2;
  expected.cpu = {2, 1, 0, 0.5};
  expected.gpu = {2, 1.9, 2, 0.95};
  expected.memory.pressure.warning = 2;
  expected.memory.usedWeightedSum = 1.2;
  expected.memory.usedPeak = 0.6;
  expected.memory.compressedWeightedSum = 2000;
  expected.swap = {2, 300, 0, 2, 2, 800, 400};
  expected.thermal.serious = 2;
  expected.temperature = {2, 140, 70};
  EXPECT_EQ(HistoryAccumulator::intervalTotals(earlier, later, 2), expected);
}

// Time without a thermal reading goes to unknown, so that the thermal durations still add up to
// the observed time.
TEST(HistoryAccumulatorTest, IntervalTotalsWithoutReadingsRecordOnlyTimeAndThermal) {
  const UsageTotals totals = HistoryAccumulator::intervalTotals(sample(0, 100), sample(2, 102), 2);
  UsageTotals expected;
  expected.observedSeconds = 2;
  expected.thermal.unknown = 2;
  EXPECT_EQ(totals, expected);
}

// Levels come from the later sample of the pair: the earlier one keeps its usual values
// throughout, yet the results follow the changes made to the later one.
TEST(HistoryAccumulatorTest, IntervalTotalsEdgeReadings) {
  HistorySample earlier = fullSample(0, 100);

  // No tick elapsed: no CPU seconds.
  HistorySample still = fullSample(2, 102);
  // The summary stays empty rather than showing a load of 0 over 2 s, which would pull the mean of
  // the minute down.
  EXPECT_EQ(HistoryAccumulator::intervalTotals(earlier, still, 2).cpu, LoadSummary{});

  // Load and utilisation are clamped to 0..1; the used fraction is not.
  HistorySample wild = fullSample(2, 102);
  // 1000 ticks elapsed and none was idle, so the load is exactly 1.
  wild.cpuTicks = CPUTicks{1900, 600, 8000, 100};  // no idle tick
  wild.gpuUtilization = 1.4;
  wild.memory->usedFraction = 1.1;
  const UsageTotals clamped = HistoryAccumulator::intervalTotals(earlier, wild, 2);
  EXPECT_EQ(clamped.cpu, (LoadSummary{2, 2, 2, 1}));
  EXPECT_EQ(clamped.gpu, (LoadSummary{2, 2, 2, 1}));
  EXPECT_EQ(clamped.memory.usedPeak, 1.1);

  // A negative temperature counts, but the peak never goes below 0; a non-finite one is no reading.
  HistorySample cold = fullSample(2, 102);
  cold.temperature = -5;
  EXPECT_EQ(HistoryAccumulator::intervalTotals(earlier, cold, 2).temperature, (TemperatureSummary{2, -10, 0}));
  // Such a value must add no seconds and nothing to the sum: one NaN added to a running sum would
  // turn the whole sum into NaN.
  for (double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
    HistorySample broken = fullSample(2, 102);
    broken.temperature = bad;
    EXPECT_EQ(HistoryAccumulator::intervalTotals(earlier, broken, 2).temperature, TemperatureSummary{});
  }
}

TEST(HistoryAccumulatorTest, UnusableSwapCountersCostOnlySwapTraffic) {
  // A whole number that a double holds exactly, so the cast below is exact and the + 1 is a single
  // byte over the limit.
  const double limit = 2 * 34359738368.0;  // 32 GiB per second over 2 s
  struct Case {
    const char* name;
    std::optional<SwapCounters> later;
    bool usable;
    double activeSeconds;
  };
  const Case cases[] = {
      {"unchanged counters are usable and idle", SwapCounters{5000, 7000}, true, 0},
      {"a counter went back", SwapCounters{4999, 9000}, false, 0},
      {"a jump above 32 GiB per second", SwapCounters{5000, 7000 + static_cast<std::uint64_t>(limit) + 1}, false, 0},
      {"a jump of exactly 32 GiB per second", SwapCounters{5000, 7000 + static_cast<std::uint64_t>(limit)}, true, 2},
      {"no later reading", std::nullopt, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HistorySample later = fullSample(2, 102);
    later.swapCounters = c.later;
    const UsageTotals totals = HistoryAccumulator::intervalTotals(fullSample(0, 100), later, 2);
    EXPECT_EQ(totals.swap.counterSeconds, c.usable ? 2 : 0);
    EXPECT_EQ(totals.swap.activeSeconds, c.activeSeconds);
    // One bad counter discards both directions: in the case that went back, the other counter rose
    // by 2000 and is still not recorded.
    if (!c.usable) {
      EXPECT_EQ(totals.swap.swappedIn, 0U);
      EXPECT_EQ(totals.swap.swappedOut, 0U);
    }
    // Occupied swap, observed time and memory do not depend on the counters and keep their full 2
    // s.
    EXPECT_EQ(totals.swap.occupiedSeconds, 2);
    EXPECT_EQ(totals.observedSeconds, 2);
    EXPECT_EQ(totals.memory.pressure.warning, 2);
  }
}

// The pair runs from 59 s to 61 s, so each minute gets half. Seconds and weighted sums are halved,
// while peaks (0.5 and 50) are copied, since a peak does not shrink with the time.
TEST(HistoryAccumulatorTest, SplitAcrossAMinuteBoundary) {
  UsageTotals totals;
  totals.observedSeconds = 2;
  totals.cpu = {2, 1, 2, 0.5};
  totals.swap.swappedIn = 3;
  totals.swap.swappedOut = 1;
  totals.temperature = {2, 100, 50};
  const auto pieces = HistoryAccumulator::split(totals, sample(59, 100), sample(61, 102));
  ASSERT_EQ(pieces.size(), 2U);
  EXPECT_EQ(pieces[0].minute, noonMinute);
  EXPECT_EQ(pieces[1].minute, noonMinute + 1);
  for (const MinuteSummary& piece : pieces) {
    EXPECT_EQ(piece.totals.observedSeconds, 1);
    EXPECT_EQ(piece.totals.cpu, (LoadSummary{1, 0.5, 1, 0.5}));
    EXPECT_EQ(piece.totals.temperature, (TemperatureSummary{1, 50, 50}));
  }
  // trunc(1.5) bytes to the first minute, the rest to the last.
  EXPECT_EQ(pieces[0].totals.swap.swappedIn, 1U);
  EXPECT_EQ(pieces[1].totals.swap.swappedIn, 2U);
  EXPECT_EQ(pieces[0].totals.swap.swappedOut, 0U);
  EXPECT_EQ(pieces[1].totals.swap.swappedOut, 1U);
}

// The end is exclusive: 60 s is already the next minute, but no time falls into it, so there must
// be no empty piece for it.
TEST(HistoryAccumulatorTest, SplitEndingOnABoundaryStaysInOneMinute) {
  UsageTotals totals;
  totals.observedSeconds = 2;
  const auto pieces = HistoryAccumulator::split(totals, sample(58, 100), sample(60, 102));
  ASSERT_EQ(pieces.size(), 1U);
  EXPECT_EQ(pieces[0].minute, noonMinute);
  EXPECT_EQ(pieces[0].totals, totals);
}

// The 200 s from 30 to 230 fall into pieces of 30, 60, 60 and 50 s. Shares are rounded down and
// the last piece takes what is left, so no byte is lost.
TEST(HistoryAccumulatorTest, SplitBytesAddUpExactlyOverManyMinutes) {
  UsageTotals totals;
  totals.observedSeconds = 200;
  totals.swap.swappedIn = 1001;
  // A double cannot hold this value exactly, so shares worked out in floating point would not add
  // up without the remainder going to the last piece.
  totals.swap.swappedOut = std::numeric_limits<std::uint64_t>::max();
  const auto pieces = HistoryAccumulator::split(totals, sample(30, 100), sample(230, 300));
  ASSERT_EQ(pieces.size(), 4U);
  double seconds = 0;
  std::uint64_t in = 0;
  std::uint64_t out = 0;
  for (const MinuteSummary& piece : pieces) {
    seconds += piece.totals.observedSeconds;
    in += piece.totals.swap.swappedIn;
    out += piece.totals.swap.swappedOut;
  }
  EXPECT_DOUBLE_EQ(seconds, 200);
  EXPECT_DOUBLE_EQ(pieces[0].totals.observedSeconds, 30);
  EXPECT_DOUBLE_EQ(pieces[3].totals.observedSeconds, 50);
  EXPECT_EQ(in, 1001U);
  EXPECT_EQ(out, std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(pieces[0].totals.swap.swappedIn, 150U);  // trunc(0.15 × 1001)
}

TEST(HistoryAccumulatorTest, DrainClosesMinutesBelowTheCutoffInOrder) {
  HistoryAccumulator accumulator;
  // The last sample lies exactly on 180 s, so it completes minute 2 without opening a fourth
  // bucket.
  for (int i = 0; i <= 90; ++i) accumulator.add(sample(2.0 * i, 100 + 2.0 * i));  // minutes 0, 1, 2
  ASSERT_EQ(accumulator.buckets.size(), 3U);

  // The cutoff itself is excluded: minute 2 stays although it already has its 60 s.
  const auto closed = accumulator.drain(noonMinute + 2);
  ASSERT_EQ(closed.size(), 2U);
  EXPECT_EQ(closed[0].minute, noonMinute);
  EXPECT_EQ(closed[1].minute, noonMinute + 1);
  EXPECT_DOUBLE_EQ(closed[0].totals.observedSeconds, 60);
  EXPECT_DOUBLE_EQ(closed[1].totals.observedSeconds, 60);
  EXPECT_EQ(accumulator.buckets.count(noonMinute + 2), 1U);

  // Drained minutes are gone from the buckets, so the same cutoff returns nothing the second time;
  // otherwise the store would count them twice.
  EXPECT_TRUE(accumulator.drain(noonMinute + 2).empty());
  // Without a cutoff the rest is closed as well, whether or not its minutes are over.
  const auto rest = accumulator.drain(std::nullopt);
  ASSERT_EQ(rest.size(), 1U);
  EXPECT_EQ(rest[0].minute, noonMinute + 2);
  EXPECT_TRUE(accumulator.buckets.empty());
}

// Plays samples into the accumulator as the recorder does, merging every drained minute into
// one store, and checks that no minute ever holds more than a minute of observed time.
class StoredMinutes {
 public:
  // The sample is added before draining, because a pair that crosses a boundary still has time for
  // the old minute: from 59 s to 61 s, one second belongs to the minute about to be closed.
  void record(HistoryAccumulator& accumulator, const HistorySample& s) {
    accumulator.add(s);
    const std::int64_t minute = s.date.minuteFloor();
    if (current_ && *current_ != minute) {
      // Moving forward closes the minutes before the new one. After a step back the open minutes
      // lie ahead of the clock and no cutoff at the new minute would reach them, so everything is
      // drained.
      keep(accumulator.drain(*current_ < minute ? std::optional(minute) : std::nullopt));
    }
    current_ = minute;
  }
  // Has to be called after the last sample, since the minute then open is not closed by a
  // following one.
  void finish(HistoryAccumulator& accumulator) { keep(accumulator.drain(std::nullopt)); }
  const std::map<std::int64_t, UsageTotals>& rows() const { return rows_; }

 private:
  // A minute can be drained more than once when the clock returns to it, so its totals are merged
  // into the row instead of replacing it.
  void keep(const std::vector<MinuteSummary>& minutes) {
    for (const MinuteSummary& m : minutes) rows_[m.minute].merge(m.totals);
  }
  std::map<std::int64_t, UsageTotals> rows_;
  // The minute of the latest sample, not the highest one seen; empty until the first sample.
  std::optional<std::int64_t> current_;
};

TEST(HistoryAccumulatorTest, NoMinuteHoldsMoreThanAMinuteAcrossClockSetBacks) {
  // The small steps stay within the 1.5 s tolerance, so their pairs count with the short wall
  // span: 2 - 1.5 = 0.5 s per tick. The large steps bring the clock back into minutes already
  // recorded, where the frontier has to hold until the clock has passed it again. Forgetting the
  // pair must not get round that.
  struct Case {
    const char* name;
    double setBack;    // seconds the wall clock is set back before each listed tick
    int everyNthTick;  // how often
    bool forgetPair;   // whether the clock change also forgets the previous sample
  };
  const Case cases[] = {
      {"1.5 s back every tick", 1.5, 1, false},   {"1.4 s back every third tick", 1.4, 3, false},
      {"40 s back, pairing kept", 40, 50, false}, {"40 s back, pairing forgotten", 40, 50, true},
      {"two hours back", 7200, 200, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HistoryAccumulator accumulator;
    StoredMinutes store;
    double wall = 0;
    double uptime = 1000;
    for (int tick = 1; tick <= 2000; ++tick) {
      wall += 2;
      uptime += 2;
      // The step back comes on top of the 2 s of the same tick, while the uptime runs on evenly.
      if (tick % c.everyNthTick == 0) {
        wall -= c.setBack;
        if (c.forgetPair) accumulator.previous.reset();
      }
      store.record(accumulator, sample(wall, uptime));
    }
    store.finish(accumulator);
    ASSERT_FALSE(store.rows().empty());
    for (const auto& [minute, totals] : store.rows()) {
      // The margin only absorbs rounding from adding many fractions of a second.
      EXPECT_LE(totals.observedSeconds, 60 + 1e-9) << "minute " << minute - noonMinute;
      const ThermalDurations& t = totals.thermal;
      // Splitting and merging must keep the thermal durations equal to the observed time in each
      // stored minute.
      EXPECT_NEAR(t.nominal + t.fair + t.serious + t.critical + t.unknown, totals.observedSeconds, 1e-9);
    }
  }
}

}  // namespace
}  // namespace tw
