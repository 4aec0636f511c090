/*
 * Checks how per-minute summaries are joined into busy periods, which minutes count as undecided,
 * and how the busiest CPU minutes are ranked. Small builders make rows that qualify by CPU, by
 * memory pressure or not at all, and the tables combine them around the limits. The last test pins
 * the explanatory text, whose limits are the ones exercised by the cases before it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "analysis/BusyPeriods.h"

namespace tw {
namespace {

using Span = BusyPeriods::Span;

// Minute 10:00 of some day, as a minute number.
constexpr std::int64_t ten = 29'000'000 + 600;

// The CPU mean is stored as a weighted sum, so 60 s at 0.95 become 57, and dividing by the seconds
// gives the mean back. The pressure seconds go in as normal, warning, a fixed zero and unknown;
// known pressure is what remains without the unknown part.
MinuteSummary minute(std::int64_t number, double cpuSeconds = 0, double cpuMean = 0, double normal = 0,
                     double warning = 0, double unknown = 0) {
  MinuteSummary row;
  row.minute = number;
  row.totals.observedSeconds = 60;
  row.totals.cpu.seconds = cpuSeconds;
  row.totals.cpu.weightedSum = cpuSeconds * cpuMean;
  row.totals.memory.pressure = {normal, warning, 0, unknown};
  return row;
}

MinuteSummary busyCPU(std::int64_t number, double mean = 0.95) { return minute(number, 60, mean); }
// A CPU mean of 0.2 is far below the limit, so the row qualifies by pressure alone: 40 of 60 known
// seconds are warning.
MinuteSummary pressured(std::int64_t number) { return minute(number, 60, 0.2, 20, 40); }
// Fully covered on both counts yet below both limits, so it is neither busy nor undecided.
MinuteSummary quiet(std::int64_t number) { return minute(number, 60, 0.2, 60); }

TEST(BusyPeriodsTest, Spans) {
  struct Case {
    const char* name;
    std::vector<MinuteSummary> rows;
    std::vector<Span> spans;
  };
  // A span lists its first minute, the minute after its last, the minutes qualifying by CPU and by
  // pressure, the highest mean among the CPU ones, and the observed seconds. Rows at ten to ten +
  // 2 thus end at ten + 3 with 180 s. A minute that qualifies both ways adds to both counts but
  // only once to the seconds, and a span with no CPU minute has no highest mean.
  const std::vector<Case> cases{
      {"nothing", {}, {}},
      {"one minute alone", {busyCPU(ten)}, {{ten, ten + 1, 1, 0, 0.95, 60}}},
      {"a missing row ends a period",
       {busyCPU(ten), busyCPU(ten + 2)},
       {{ten, ten + 1, 1, 0, 0.95, 60}, {ten + 2, ten + 3, 1, 0, 0.95, 60}}},
      {"a quiet row ends a period",
       {busyCPU(ten), quiet(ten + 1), busyCPU(ten + 2)},
       {{ten, ten + 1, 1, 0, 0.95, 60}, {ten + 2, ten + 3, 1, 0, 0.95, 60}}},
      {"rows out of order",
       {busyCPU(ten + 2, 0.91), quiet(ten + 3), busyCPU(ten), busyCPU(ten + 1, 0.99)},
       {{ten, ten + 3, 3, 0, 0.99, 180}}},
      {"pressure only, whatever its CPU load",
       {pressured(ten), pressured(ten + 1)},
       {{ten, ten + 2, 0, 2, std::nullopt, 120}}},
      {"a minute that qualifies both ways",
       {pressured(ten), minute(ten + 1, 60, 0.9, 30, 30)},
       {{ten, ten + 2, 1, 2, 0.9, 120}}},
      {"CPU with too little known pressure counts by CPU only",
       {minute(ten, 60, 1.0, 0, 29)},
       {{ten, ten + 1, 1, 0, 1.0, 60}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BusyPeriods::spans(c.rows), c.spans);
  }
}

TEST(BusyPeriodsTest, QualifyingAndUndecidedMinutes) {
  struct Case {
    const char* name;
    MinuteSummary row;
    bool busy;
    bool undecided;
  };
  // The pairs sit on either side of each limit: 30 s against 29 s of readings, 0.9 against 0.899,
  // and 15 against 14.9 warning seconds out of 30. Undecided means that some readings exist but
  // too few to judge. Enough coverage on one count settles the minute, and so does qualifying by
  // the other; with no known readings at all it is not undecided either.
  const std::vector<Case> cases{
      {"30 s of CPU at exactly 90%", minute(ten, 30, 0.9), true, false},
      {"30 s of CPU just under 90%", minute(ten, 30, 0.899), false, false},
      {"29 s of CPU at 100%", minute(ten, 29, 1.0), false, true},
      {"30 s known, exactly half warning", minute(ten, 0, 0, 15, 15), true, false},
      {"30 s known, just under half warning", minute(ten, 0, 0, 15.1, 14.9), false, false},
      {"20 s known, all warning", minute(ten, 0, 0, 0, 20), false, true},
      {"short on both counts is counted once", minute(ten, 10, 1.0, 0, 10), false, true},
      {"only unknown pressure, no CPU readings", minute(ten, 0, 0, 0, 0, 60), false, false},
      {"busy by CPU, short on pressure", minute(ten, 60, 1.0, 0, 10), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A single row can form at most one period, so the number of spans tells whether it qualified.
    EXPECT_EQ(BusyPeriods::spans({c.row}).size(), c.busy ? 1U : 0U);
    EXPECT_EQ(BusyPeriods::undecidedMinutes({c.row}), c.undecided ? 1 : 0);
  }
  EXPECT_EQ(BusyPeriods::undecidedMinutes({}), 0);
  // The first row is short on CPU readings and the last on pressure, while the quiet one between
  // them is decided, which makes two.
  EXPECT_EQ(BusyPeriods::undecidedMinutes({minute(ten, 29, 1.0), quiet(ten + 1), minute(ten + 2, 0, 0, 0, 20)}), 2);
}

TEST(BusyPeriodsTest, BusiestCPUMinutes) {
  // The rows are shuffled on purpose. The one with 29 s has the highest mean and would lead the
  // list if short coverage were let in; the one with exactly 30 s has to stay.
  const std::vector<MinuteSummary> rows{busyCPU(ten + 3, 0.5), minute(ten + 4, 29, 1.0), busyCPU(ten + 2, 0.8),
                                        busyCPU(ten + 1, 0.8), minute(ten + 5, 30, 0.6)};
  const std::vector<LoadMinute> all = BusyPeriods::busiestCPUMinutes(rows, 10);
  // Equal means list the earlier minute first; minutes under 30 s of readings never appear.
  EXPECT_EQ(all, (std::vector<LoadMinute>{{Date::fromMinute(ten + 1), 0.8, 60},
                                          {Date::fromMinute(ten + 2), 0.8, 60},
                                          {Date::fromMinute(ten + 5), 0.6, 30},
                                          {Date::fromMinute(ten + 3), 0.5, 60}}));
  // A smaller limit has to return the start of the same ranking, so the cut comes after the
  // sorting.
  EXPECT_EQ(BusyPeriods::busiestCPUMinutes(rows, 2), std::vector<LoadMinute>(all.begin(), all.begin() + 2));
  EXPECT_TRUE(BusyPeriods::busiestCPUMinutes(rows, 0).empty());
  EXPECT_TRUE(BusyPeriods::busiestCPUMinutes({}, 5).empty());
}

TEST(BusyPeriodsTest, RuleText) {
  EXPECT_EQ(BusyPeriods::ruleText(),
            "A busy period is consecutive recorded minutes that each qualify: CPU averaged at least 90% over at least "
            "30 s of CPU readings, or RAM pressure was warning or critical for at least half of at least 30 s of "
            "known pressure. Minutes with less coverage don't count. A minute without readings ends a period, so "
            "gaps are never bridged. Counts are qualifying minutes, not continuous time in that state; when within a "
            "minute something happened isn't known.");
}

}  // namespace
}  // namespace tw
