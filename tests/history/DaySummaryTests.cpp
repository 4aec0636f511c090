/*
 * Checks how the minute rows of one day are condensed into a DaySummary, and how two such
 * summaries are merged. The builders at the top make rows at offsets from a fixed start minute;
 * withCPU, withGPU and withSwap take a row by value and return it changed, so calls can be nested
 * around observed(). One group of tests passes such rows to DaySummary::fromMinutes and checks
 * bounds, totals and busiest minutes. The other starts from finished summaries made by stored()
 * and checks what merge() leaves in the summary it is called on.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QTimeZone>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "history/values/DaySummary.h"

namespace tw {
namespace {

constexpr std::int64_t dayStartMinute = 29000000;  // a local midnight in UTC

DateInterval utcDay() { return {Date::fromMinute(dayStartMinute), Date::fromMinute(dayStartMinute + 1440)}; }

// The default of 60 is a fully observed minute; 0 makes a row that fromMinutes has to pass over.
MinuteSummary observed(std::int64_t offset, double seconds = 60) {
  MinuteSummary row;
  row.minute = dayStartMinute + offset;
  row.totals.observedSeconds = seconds;
  return row;
}

// The sum is stored weighted by time, so dividing it by the seconds gives the mean back: 40 s at
// 0.5 is stored as 20.
MinuteSummary withCPU(MinuteSummary row, double seconds, double mean) {
  row.totals.cpu.seconds = seconds;
  row.totals.cpu.weightedSum = seconds * mean;
  return row;
}

MinuteSummary withGPU(MinuteSummary row, double seconds, double mean) {
  row.totals.gpu.seconds = seconds;
  row.totals.gpu.weightedSum = seconds * mean;
  return row;
}

// The seconds go into counterSeconds, which busiestSwap reports as its third figure next to the
// minute and the bytes.
MinuteSummary withSwap(MinuteSummary row, std::uint64_t in, std::uint64_t out, double seconds = 60) {
  row.totals.swap.swappedIn = in;
  row.totals.swap.swappedOut = out;
  row.totals.swap.counterSeconds = seconds;
  return row;
}

Date minuteStart(std::int64_t offset) { return Date::fromMinute(dayStartMinute + offset); }

TEST(DaySummaryTest, NoSummaryWithoutObservedTime) {
  MinuteSummary empty = observed(5, 0);
  empty.totals.cpu.seconds = 40;  // figures without observed time do not make a day
  EXPECT_EQ(DaySummary::fromMinutes(utcDay(), {}), std::nullopt);
  EXPECT_EQ(DaySummary::fromMinutes(utcDay(), {empty, observed(6, 0)}), std::nullopt);
}

TEST(DaySummaryTest, BoundsAndTotalsFromObservedMinutesInAnyOrder) {
  // This row lies before the others and carries a thermal figure, so counting it would show twice:
  // as firstMinute + 1 instead of + 3, and as 99 nominal seconds.
  MinuteSummary ignored = observed(1, 0);
  ignored.totals.thermal.nominal = 99;
  // The rows are out of order on purpose: the bounds must come from comparing minutes (3 and 700),
  // not from the first and last list entries. The observed time is 30 + 20 + 10 = 60.
  const auto summary =
      DaySummary::fromMinutes(utcDay(), {observed(700, 30), ignored, observed(3, 20), observed(90, 10)});
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->startMinute, dayStartMinute);
  EXPECT_EQ(summary->endMinute, dayStartMinute + 1440);
  EXPECT_EQ(summary->firstMinute, dayStartMinute + 3);
  EXPECT_EQ(summary->lastMinute, dayStartMinute + 700);
  EXPECT_EQ(summary->totals.observedSeconds, 60);
  EXPECT_EQ(summary->totals.thermal.nominal, 0);
  // The counted rows have neither load seconds nor swapped bytes, so there is no busiest minute to
  // name.
  EXPECT_EQ(summary->busiestCPU, std::nullopt);
  EXPECT_EQ(summary->busiestGPU, std::nullopt);
  EXPECT_EQ(summary->busiestSwap, std::nullopt);
}

TEST(DaySummaryTest, DayBoundsRoundOutwardAndFollowTheLocalDay) {
  // A 23-hour day in Berlin: 1380 minutes.
  const QTimeZone berlin("Europe/Berlin");
  // Both midnights are taken in the zone itself, as adding 24 hours to the first would miss the
  // clock change and give 1440 minutes.
  const auto start = QDate(2025, 3, 30).startOfDay(berlin).toSecsSinceEpoch();
  const auto end = QDate(2025, 3, 31).startOfDay(berlin).toSecsSinceEpoch();
  const DateInterval day{Date::fromSeconds(static_cast<double>(start)), Date::fromSeconds(static_cast<double>(end))};
  MinuteSummary row;
  row.minute = day.start.minuteFloor() + 10;
  row.totals.observedSeconds = 60;
  const auto summary = DaySummary::fromMinutes(day, {row});
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->endMinute - summary->startMinute, 1380);

  // The start, 10 s into minute 0, is rounded down to 0; the end, at 130 s or 2 min 10 s, is
  // rounded up to 3.
  const DateInterval ragged{Date::fromSeconds(60.0 * dayStartMinute + 10),
                            Date::fromSeconds(60.0 * dayStartMinute + 130)};
  const auto rounded = DaySummary::fromMinutes(ragged, {observed(1)});
  ASSERT_TRUE(rounded);
  EXPECT_EQ(rounded->startMinute, dayStartMinute);
  EXPECT_EQ(rounded->endMinute, dayStartMinute + 3);
}

TEST(DaySummaryTest, BusiestLoadNeedsThirtySecondsAndTheEarliestWinsATie) {
  // For the CPU, minutes 50 and 10 tie at 0.5 and the earlier wins though it is listed later; the
  // 1.0 at minute 20 has 0.1 s too little. For the GPU, minutes 20 and 10 tie at 0.2 in the same
  // way. Minute 5 is the earliest but has no CPU time, so it must not win either.
  const auto summary = DaySummary::fromMinutes(
      utcDay(), {
                    withGPU(withCPU(observed(50), 30, 0.5), 29.9, 1.0),  // GPU too thin to count
                    withGPU(withCPU(observed(20), 29.9, 1.0), 30, 0.2),  // CPU too thin to count
                    withGPU(withCPU(observed(10), 40, 0.5), 60, 0.2),    // ties: earliest
                    withCPU(observed(5), 0, 0),
                });
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->busiestCPU, (LoadMinute{minuteStart(10), 0.5, 40}));
  EXPECT_EQ(summary->busiestGPU, (LoadMinute{minuteStart(10), 0.2, 60}));

  // The mean decides, not the time or the weighted sum: 0.95 over 30 s (28.5) beats 0.5 over 60 s
  // (30).
  const auto higherLater =
      DaySummary::fromMinutes(utcDay(), {withCPU(observed(10), 60, 0.5), withCPU(observed(11), 30, 0.95)});
  ASSERT_TRUE(higherLater);
  EXPECT_EQ(higherLater->busiestCPU, (LoadMinute{minuteStart(11), 0.95, 30}));
}

TEST(DaySummaryTest, BusiestSwapIsTheMostBytesEarliestOnATie) {
  const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
  // Bytes in and out are added: minutes 40 and 20 both reach 500, so the earlier one wins with its
  // own 45 counter seconds, although its split between in and out differs.
  const auto summary = DaySummary::fromMinutes(
      utcDay(), {
                    withSwap(observed(30), 0, 0), withSwap(observed(40), 300, 200, 50),
                    withSwap(observed(20), 400, 100, 45), withSwap(observed(50), max, 2),  // wraps to 1 byte
                });
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->busiestSwap, (SwapMinute{minuteStart(20), 500, 45}));

  // A minute with usable counters but no traffic is not a busiest minute.
  const auto none = DaySummary::fromMinutes(utcDay(), {withSwap(observed(30), 0, 0)});
  ASSERT_TRUE(none);
  EXPECT_EQ(none->busiestSwap, std::nullopt);
}

// Puts the one load minute into both the CPU and the GPU field, so each merge case below tests the
// two together.
DaySummary stored(std::optional<LoadMinute> cpu, std::optional<SwapMinute> swap) {
  DaySummary summary;
  summary.startMinute = dayStartMinute;
  summary.endMinute = dayStartMinute + 1440;
  summary.firstMinute = dayStartMinute + 100;
  summary.lastMinute = dayStartMinute + 200;
  summary.totals.observedSeconds = 120;
  summary.busiestCPU = cpu;
  summary.busiestGPU = cpu;
  summary.busiestSwap = swap;
  return summary;
}

TEST(DaySummaryTest, MergeTakesTheOuterBoundsAndAddsTotals) {
  // The bounds are chosen so that neither summary has all the right ones: start and last minute
  // must stay from self, end and first minute must come from other.
  DaySummary self = stored(std::nullopt, std::nullopt);
  DaySummary other = stored(std::nullopt, std::nullopt);
  other.startMinute = dayStartMinute + 1;
  other.endMinute = dayStartMinute + 1500;
  other.firstMinute = dayStartMinute + 50;
  other.lastMinute = dayStartMinute + 150;
  other.totals.observedSeconds = 30;
  self.merge(other);
  EXPECT_EQ(self.startMinute, dayStartMinute);
  EXPECT_EQ(self.endMinute, dayStartMinute + 1500);
  EXPECT_EQ(self.firstMinute, dayStartMinute + 50);
  EXPECT_EQ(self.lastMinute, dayStartMinute + 200);
  EXPECT_EQ(self.totals.observedSeconds, 150);
}

TEST(DaySummaryTest, MergeKeepsTheBusierLoadMinute) {
  const LoadMinute early{minuteStart(100), 0.5, 60};
  const LoadMinute late{minuteStart(200), 0.5, 60};
  // Later and with half the time of the others, so it can win by its mean alone.
  const LoadMinute higher{minuteStart(300), 0.7, 30};
  struct Case {
    const char* name;
    std::optional<LoadMinute> self;
    std::optional<LoadMinute> other;
    std::optional<LoadMinute> expected;
  };
  const Case cases[] = {
      {"neither", std::nullopt, std::nullopt, std::nullopt},
      {"only self", early, std::nullopt, early},
      {"only other", std::nullopt, late, late},
      {"higher mean replaces", early, higher, higher},
      {"lower mean stays out", higher, early, higher},
      {"stored earlier kept against a new later one", early, late, early},
      {"new earlier replaces a stored later one", late, early, early},
      {"full equality keeps self", early, early, early},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DaySummary self = stored(c.self, std::nullopt);
    self.merge(stored(c.other, std::nullopt));
    EXPECT_EQ(self.busiestCPU, c.expected);
    EXPECT_EQ(self.busiestGPU, c.expected);
  }
}

TEST(DaySummaryTest, MergeKeepsTheBusierSwapMinute) {
  const SwapMinute early{minuteStart(100), 500, 60};
  // Has the same bytes as early but fewer seconds, so a tie has to be settled by the minute.
  const SwapMinute late{minuteStart(200), 500, 30};
  const SwapMinute more{minuteStart(300), 900, 60};
  // The earliest minute of the four, but without bytes: merge must not take it over even when self
  // has no swap minute. This keeps the rule of fromMinutes that a busiest swap minute has traffic.
  const SwapMinute nothing{minuteStart(50), 0, 60};
  struct Case {
    const char* name;
    std::optional<SwapMinute> self;
    std::optional<SwapMinute> other;
    std::optional<SwapMinute> expected;
  };
  const Case cases[] = {
      {"neither", std::nullopt, std::nullopt, std::nullopt},
      {"only self", early, std::nullopt, early},
      {"only other with bytes", std::nullopt, late, late},
      {"only other without bytes", std::nullopt, nothing, std::nullopt},
      {"more bytes replace", early, more, more},
      {"fewer bytes stay out", more, early, more},
      {"equal bytes, earlier replaces", late, early, early},
      {"equal bytes, later stays out", early, late, early},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DaySummary self = stored(std::nullopt, c.self);
    self.merge(stored(std::nullopt, c.other));
    EXPECT_EQ(self.busiestSwap, c.expected);
  }
}

}  // namespace
}  // namespace tw
