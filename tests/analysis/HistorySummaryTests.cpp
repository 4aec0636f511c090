/*
 * Pins the exact wording that usage totals turn into: the hardware line, notes on incomplete
 * readings, short durations and shares, and the summary rows. The tests build totals or a report
 * through the shared fixtures, call the text functions and compare whole strings, so a changed
 * rounding rule or punctuation mark shows up here. Larger tests keep inputs and expected texts in
 * a table and trace the failing entry by name or index. Several tests go on changing one report
 * between checks, so their statements depend on their order.
 */
#include <gtest/gtest.h>

#include <QString>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "ReportFixtures.h"
#include "analysis/HistoryCoverage.h"
#include "analysis/HistorySummary.h"
#include "analysis/ReportHardware.h"

namespace tw {
namespace {

using namespace fixtures;
using Row = HistorySummary::Row;

// Sizes are powers of two although the texts say GB: 16 * 2^30 bytes must read "16 GB", where a
// decimal conversion would give about 17.
constexpr std::uint64_t gibibyte = std::uint64_t{1} << 30;
constexpr double hour = 3600;

TEST(ReportHardwareTest, Summary) {
  EXPECT_EQ(ReportHardware{}.summary(), std::nullopt);
  // The extra parentheses are needed because the preprocessor splits macro arguments at commas
  // inside braces. A missing half leaves no separator behind.
  EXPECT_EQ((ReportHardware{std::nullopt, 16 * gibibyte}.summary()), "16 GB");
  EXPECT_EQ((ReportHardware{"Test Chip 9", std::nullopt}.summary()), "Test Chip 9");
  EXPECT_EQ((ReportHardware{"Test Chip 9", 32 * gibibyte}.summary()), "Test Chip 9 \u00B7 32 GB");
}

// Every metric read for the whole of `observed` seconds.
UsageTotals covered(double observed) {
  UsageTotals totals = pressure(observed);
  totals.swap.counterSeconds = observed;
  totals.cpu.seconds = observed;
  totals.gpu.seconds = observed;
  totals.thermal.nominal = observed;
  return totals;
}

TEST(HistoryCoverageTest, MetricsAndNote) {
  // With nothing recorded no metric can fall short, so all five count as complete and there is no
  // note. The order checked here is also the order of clauses in a note, such as swap before
  // thermal state.
  const HistoryCoverage empty{UsageTotals{}};
  ASSERT_EQ(empty.metrics.size(), 5U);
  const char* names[] = {"Memory pressure", "Swap", "CPU", "GPU", "Thermal state"};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(empty.metrics[i].name, names[i]);
    EXPECT_TRUE(empty.metrics[i].isComplete);
  }
  EXPECT_EQ(empty.incompleteNote(), std::nullopt);

  UsageTotals nearlyFull = covered(hour);
  // Gaps within a second are tolerated: 0.6 s short isn't reported, while the 1.5 s in the last
  // case is. A GPU time above the observed time isn't a gap either.
  nearlyFull.cpu.seconds = hour - 0.6;
  nearlyFull.gpu.seconds = hour + 1;

  UsageTotals shortSwap = covered(40 * hour);
  shortSwap.swap.counterSeconds = 38 * hour;

  UsageTotals shortSwapAndThermal = shortSwap;
  // Nominal, fair, serious, critical, unknown. They still add up to 40 h, but the note counts
  // known time: 39 h 48 min, which rounds to "40 h", so only the bracket shows the 12 minutes.
  shortSwapAndThermal.thermal = {40 * hour - 720, 0, 0, 0, 720};

  UsageTotals unknownPressure = covered(hour);
  unknownPressure.memory.pressure = {hour - 120, 0, 0, 120};

  UsageTotals noGPU = covered(hour);
  // Without a separate period the totals are judged against themselves, so a GPU with no reading
  // at all is left out of the note. CPU is named although its 3598.5 s also print as 1 h.
  noGPU.gpu.seconds = 0;
  noGPU.cpu.seconds = hour - 1.5;

  struct Case {
    const char* name;
    UsageTotals totals;
    std::optional<QString> note;
  };
  const std::vector<Case> cases{
      {"within a second of the recorded time", nearlyFull, std::nullopt},
      {"swap counters short", shortSwap, "Swap 38 h of 40 h recorded"},
      {"thermal state partly unknown", shortSwapAndThermal,
       "Swap 38 h of 40 h recorded; Thermal state 40 h of 40 h recorded (12 min unknown)"},
      {"pressure partly unknown", unknownPressure, "Memory pressure 58 min of 1 h recorded (2 min unknown)"},
      {"GPU never read, CPU 1.5 s short", noGPU, "CPU 1 h of 1 h recorded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HistoryCoverage coverage(c.totals);
    EXPECT_EQ(coverage.recordedSeconds, c.totals.observedSeconds);
    EXPECT_EQ(coverage.incompleteNote(), c.note);
    EXPECT_EQ(coverage.incompleteMetrics().size(), static_cast<std::size_t>(coverage.incompleteClauses().size()));
  }
}

// The second constructor argument is the period the day belongs to. A metric with no known time
// anywhere in it moves from the incomplete note to the unread texts; one that was read on another
// day stays in the note as a gap.
TEST(HistoryCoverageTest, AFigureNeverReadInThePeriodIsNamedNotCounted) {
  // A day without GPU readings and without any thermal state, in periods that read them or not.
  UsageTotals day = covered(hour);
  day.gpu.seconds = 0;
  day.thermal = {};
  UsageTotals readElsewhere = covered(3 * hour);
  readElsewhere.gpu.seconds = 2 * hour;
  readElsewhere.thermal = {0, 0, 0, 0, 2 * hour};  // only unknown states: nothing known
  UsageTotals neverRead = covered(3 * hour);
  neverRead.gpu.seconds = 0;
  neverRead.thermal = {};

  struct Case {
    const char* name;
    UsageTotals period;
    std::optional<QString> note;
    QStringList unread;
  };
  // The last entry passes a period with no observed time. It gives no ground for calling a metric
  // unread, so GPU and thermal state both fall back to zero-minute clauses.
  const std::vector<Case> cases{
      {"GPU read on other days, thermal state only unknown",
       readElsewhere,
       "GPU 0 min of 1 h recorded",
       {"Thermal state: not read on this computer"}},
      {"neither ever read",
       neverRead,
       std::nullopt,
       {"GPU: not read on this computer", "Thermal state: not read on this computer"}},
      {"the day is the period",
       day,
       std::nullopt,
       {"GPU: not read on this computer", "Thermal state: not read on this computer"}},
      {"an empty period reads as the old rule",
       UsageTotals{},
       "GPU 0 min of 1 h recorded; Thermal state 0 min of 1 h recorded",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HistoryCoverage coverage(day, c.period);
    EXPECT_EQ(coverage.incompleteNote(), c.note);
    EXPECT_EQ(coverage.unreadTexts(), c.unread);
    EXPECT_EQ(coverage.unreadMetrics().size(), static_cast<std::size_t>(c.unread.size()));
  }
}

TEST(HistorySummaryTest, ShortTexts) {
  // Infinity and NaN must read "none", like zero and negative values, rather than reach a
  // conversion to whole minutes, which C++ leaves undefined for them.
  const double infinity = std::numeric_limits<double>::infinity();
  struct Case {
    QString actual;
    QString expected;
  };
  // The inputs sit on rounding edges. 200 s of 100 s is capped at 100%, 995 of 1000 stays "more
  // than 99%", and 5 of 1000 rounds to 1% while 4 doesn't. Upper bounds round up, 61 s to 2 min,
  // and seconds are cut off, 59.6 to 59, so a bound isn't set too low and a reading time isn't
  // overstated.
  const std::vector<Case> cases{
      {HistorySummary::durationWithShare(0, 0), "0 min (\u2013)"},
      {HistorySummary::durationWithShare(20, 100000), "<1 min (<1%)"},
      {HistorySummary::durationWithShare(7500, 150000), "2 h 5 min (5%)"},
      {HistorySummary::durationWithShare(200, 100), "3 min (100%)"},
      {HistorySummary::shareText(1000, 1000), "all"},
      {HistorySummary::shareText(0, 0), "\u2013"},
      {HistorySummary::shareText(995, 1000), "more than 99%"},
      {HistorySummary::shareText(1, 2), "about 50%"},
      {HistorySummary::shareText(5, 1000), "about 1%"},
      {HistorySummary::shareText(4, 1000), "less than 1%"},
      {HistorySummary::upperBoundText(0), "none"},
      {HistorySummary::upperBoundText(-5), "none"},
      {HistorySummary::upperBoundText(infinity), "none"},
      {HistorySummary::upperBoundText(std::nan("")), "none"},
      {HistorySummary::upperBoundText(59), "less than 1 min"},
      {HistorySummary::upperBoundText(60), "at most 1 min"},
      {HistorySummary::upperBoundText(61), "at most 2 min"},
      {HistorySummary::upperBoundText(3599), "at most 1 h"},
      {HistorySummary::secondsText(29.99), "29 s"},
      {HistorySummary::secondsText(59.6), "59 s"},
      {HistorySummary::secondsText(60), "60 s"},
      {HistorySummary::recordedText(10 * hour, 0, 11 * hour), "10 h of 11 h recorded"},
      {HistorySummary::recordedText(10 * hour, 720, 11 * hour), "10 h of 11 h recorded (12 min unknown)"},
      {HistorySummary::sentence({"critical 5 min", "fair"}), "Critical 5 min; fair."},
      {HistorySummary::highLoadText("GPU", 0, 0), "GPU: no readings"},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cases[i].actual, cases[i].expected);
  }

  EXPECT_EQ(HistorySummary::temperatureText(TemperatureUnit::celsius, 0, 0, 90), std::nullopt);
  EXPECT_EQ(HistorySummary::temperatureText(TemperatureUnit::celsius, 2 * hour, 61 * 2 * hour, 88.4),
            "average 61\u00B0C, highest sampled 88\u00B0C over 2 h of readings");
  // Conversion comes before rounding: 88.4 degrees Celsius is 191.12 Fahrenheit and prints 191,
  // whereas the rounded 88 would give 190. The average is the weighted sum over the seconds, 61 or
  // 141.8 degrees.
  EXPECT_EQ(HistorySummary::temperatureText(TemperatureUnit::fahrenheit, 2 * hour, 61 * 2 * hour, 88.4),
            "average 142\u00B0F, highest sampled 191\u00B0F over 2 h of readings");
}

TEST(HistorySummaryTest, PressureAndThermalBreakdowns) {
  EXPECT_EQ(HistorySummary::pressureText({}), "No readings");
  EXPECT_EQ(HistorySummary::pressureText({0, 0, 0, 180}), "Unknown for 3 min");
  EXPECT_EQ(HistorySummary::pressureText({34200, 1800, 0, 0}),
            "Warning 30 min (5%), critical 0 min (0%) of 10 h known");
  // Shares are taken of known time: 34170 + 1800 + 30 = 36000 s, so warning is 5%. The 30 critical
  // seconds read as 1 min but <1%, and the 600 unknown seconds are appended outside the shares.
  EXPECT_EQ(HistorySummary::pressureText({34170, 1800, 30, 600}),
            "Warning 30 min (5%), critical 1 min (<1%) of 10 h known; unknown 10 min");

  EXPECT_EQ(HistorySummary::thermalText({}), "No readings");
  EXPECT_EQ(HistorySummary::thermalText({0, 0, 0, 0, 180}), "Unknown for 3 min");
  EXPECT_EQ(HistorySummary::thermalText({30000, 6000, 0, 0, 0}),
            "Fair 1 h 40 min (17%), serious 0 min (0%), critical 0 min (0%) of 10 h known");
  EXPECT_EQ(HistorySummary::thermalText({28800, 6000, 1200, 0, 120}),
            "Fair 1 h 40 min (17%), serious 20 min (3%), critical 0 min (0%) of 10 h known; unknown 2 min");
}

// 2:41 PM in UTC is 3:41 PM in Berlin and 8:11 PM in Kolkata.
const Date afternoon = at(utc, 2025, 3, 3, 14, 41);

TEST(HistorySummaryTest, TimesInEveryZone) {
  const LoadMinute busiest{afternoon, 0.95, 59.6};
  // Indexed in step with the fixtures' zones, so the order must match: UTC, Berlin, Kolkata. The
  // space before PM is the narrow no-break U+202F.
  const std::vector<QString> times{"2:41\u202FPM", "3:41\u202FPM", "8:11\u202FPM"};

  HistoryReport report = emptyReport(utc, HistoryRange::last(30), at(utc, 2025, 3, 31, 12));
  UsageTotals swapped = pressure(40 * hour);
  // 1.5 GiB and 0.5 GiB make 2 GiB of traffic in both directions, so the 512 MiB minute set below
  // is 25% of it.
  swapped.swap = {40 * hour, 3 * (gibibyte / 2), gibibyte / 2, 60, 0, 0, 0};
  record(report, 1, swapped);
  report.busiestSwapMinute = SwapMinute{afternoon, 512 << 20, 60};

  for (std::size_t i = 0; i < zones.size(); ++i) {
    SCOPED_TRACE(zones[i].id().toStdString());
    const Format::ReportDates dates = datesIn(zones[i]);
    EXPECT_EQ(HistorySummary::loadText(busiest, dates, 10 * hour, 0.12 * 10 * hour),
              "Average 12%; busiest recorded minute 95% at " + times[i] + " (59 s of readings)");
    EXPECT_EQ(HistorySummary::swapRow(report, dates),
              (Row{"Swap",
                   "Most swap traffic in a minute: 512 MB at Mar 3, " + times[i] +
                       ", about 25% of the recorded reads and writes.",
                   false}));
  }
  const Format::ReportDates dates = datesIn(utc);
  EXPECT_EQ(HistorySummary::loadText(std::nullopt, dates, 10 * hour, 0.12 * 10 * hour),
            "Average 12%; no minute with 30 s of readings");
  // Zero seconds of readings win over a busiest minute that is passed in.
  EXPECT_EQ(HistorySummary::loadText(busiest, dates, 0, 0), "No readings");
}

// The busiest minute needs 30 s of readings; the average counts every reading. On a day of a few minutes, begun
// and read partway through minutes (Tidewatcher started at 10:00:45 and its report read at 10:02:20), those
// shorter minutes may lift the average above every minute that counts: the minute is then named for what it
// is, so the two figures agree.
TEST(HistorySummaryTest, ABusiestMinuteBelowTheAverageIsNamedForWhatItIs) {
  const Format::ReportDates dates = datesIn(utc);
  const Date minute = at(utc, 2025, 3, 3, 10, 1);
  struct Case {
    const char* what;
    LoadMinute busiest;
    double seconds;
    double weightedSum;
    const char* text;
  };
  // The wording is chosen on the rounded percentages. In the second case the average of 97.2%
  // exceeds the minute's 96.8%, but both print as 97%, so the usual wording stays. In the third,
  // (57.6 + 13 + 20) / 93 is 97.4% against 96%, and the longer wording explains the higher
  // average.
  const Case cases[] = {
      {"the average below the minute",
       {minute, 0.96, 60},
       93,
       0.90 * 93,
       "Average 90%; busiest recorded minute 96% at 10:01\u202FAM (60 s of readings)"},
      {"equal as they read",
       {minute, 0.968, 60},
       93,
       0.972 * 93,
       "Average 97%; busiest recorded minute 97% at 10:01\u202FAM (60 s of readings)"},
      {"shorter minutes lift the average above it",
       {minute, 0.96, 60},
       93,
       0.96 * 60 + 1.0 * 13 + 1.0 * 20,
       "Average 97%; busiest minute with at least 30 s of readings 96% at 10:01\u202FAM (60 s of readings)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(HistorySummary::loadText(c.busiest, dates, c.seconds, c.weightedSum), QString::fromUtf8(c.text));
  }
}

TEST(HistorySummaryTest, SwapRowWithoutAMinuteToName) {
  const Format::ReportDates dates = datesIn(berlin);
  HistoryReport report = emptyReport(berlin, HistoryRange::last(7), at(berlin, 2025, 3, 31, 12));
  record(report, 0, pressure(40 * hour));
  // Only pressure was recorded, so the swap counters have no reading time. That must read
  // differently from counters that were read and saw nothing, which the next step sets up.
  EXPECT_EQ(HistorySummary::swapRow(report, dates).text, "Swap traffic couldn't be read.");

  report.totals.swap.counterSeconds = 40 * hour;
  EXPECT_EQ(HistorySummary::swapRow(report, dates).text, "No swap traffic recorded in 40 h of readings.");

  report.totals.swap.swappedOut = 1000;
  // This minute holds the full 1000 bytes, so its share reads "all". Mar 3 lies outside the
  // seven-day window, and the row prints the minute as given.
  report.busiestSwapMinute = SwapMinute{afternoon, 1000, 60};
  EXPECT_EQ(HistorySummary::swapRow(report, dates).text,
            "Most swap traffic in a minute: <1 MB at Mar 3, 3:41\u202FPM, all of the recorded reads and writes.");
}

TEST(HistorySummaryTest, MemoryAndThermalRows) {
  struct Case {
    Row actual;
    Row expected;
  };
  // The flag closing a row is set by critical pressure and by serious or critical thermal time,
  // not by warning, fair or unknown time; the flagged state then opens the sentence. 143424 of
  // 144000 s is 99.6%, kept at ">99%" because there was some warning time.
  const std::vector<Case> cases{
      {HistorySummary::memoryRow({}), {"Memory", "No memory readings.", false}},
      {HistorySummary::memoryRow({0, 0, 0, 180}),
       {"Memory", "Pressure unknown for all 3 min of memory readings.", false}},
      {HistorySummary::memoryRow({139680, 4320, 0, 0}),
       {"Memory", "Normal pressure 97% of known time; warning 1 h 12 min in total; no critical readings recorded.",
        false}},
      {HistorySummary::memoryRow({143424, 576, 0, 0}),
       {"Memory", "Normal pressure >99% of known time; warning 10 min in total; no critical readings recorded.",
        false}},
      {HistorySummary::memoryRow({144000, 0, 0, 0}),
       {"Memory", "Normal pressure 100% of known time; no warning readings recorded; no critical readings recorded.",
        false}},
      {HistorySummary::memoryRow({143700, 0, 300, 600}),
       {"Memory",
        "Critical pressure 5 min in total; no warning readings recorded; normal >99% of known time; unknown for 10 "
        "min, not counted in the shares.",
        true}},
      {HistorySummary::thermalRow({}), {"Thermal", "No thermal readings.", false}},
      {HistorySummary::thermalRow({0, 0, 0, 0, 180}),
       {"Thermal", "Thermal state unknown for all 3 min of readings.", false}},
      {HistorySummary::thermalRow({30000, 7800, 1200, 0, 0}),
       {"Thermal", "Serious 20 min in total; fair 2 h 10 min.", true}},
      {HistorySummary::thermalRow({30000, 0, 0, 60, 0}), {"Thermal", "Critical 1 min in total.", true}},
      {HistorySummary::thermalRow({30000, 600, 0, 0, 0}),
       {"Thermal", "No serious or critical readings recorded; fair for 10 min.", false}},
      {HistorySummary::thermalRow({30000, 0, 0, 0, 120}),
       {"Thermal",
        "No serious or critical readings recorded; nominal throughout the known time; unknown for 2 min, not counted.",
        false}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cases[i].actual, cases[i].expected);
  }
}

TEST(HistorySummaryTest, SummaryRows) {
  const Format::ReportDates dates = datesIn(kolkata);
  HistoryReport report = emptyReport(kolkata, HistoryRange::last(30), at(kolkata, 2025, 3, 31, 12));
  EXPECT_TRUE(HistorySummary::rows(report, dates).empty());

  UsageTotals day = pressure(36000);
  // Seconds read, load-weighted sum, seconds at high load, peak. 7500 s become "2 h 5 min"; the
  // GPU has readings but none at high load, so it says "none recorded" and not "no readings".
  day.cpu = {36000, 3600, 7500, 1};
  day.gpu = {3600, 360, 0, 0.5};
  day.thermal.nominal = 36000;
  record(report, 2, day);
  EXPECT_EQ(HistorySummary::rows(report, dates),
            (std::vector<Row>{
                {"Memory",
                 "Normal pressure 100% of known time; no warning readings recorded; no critical readings "
                 "recorded.",
                 false},
                {"Swap", "Swap traffic couldn't be read.", false},
                {"CPU / GPU", "CPU \u226590%: 2 h 5 min in total; GPU \u226590%: none recorded.", false},
                {"Thermal", "No serious or critical readings recorded; nominal throughout the known time.", false},
            }));

  // Index 2 is the combined CPU / GPU row. It stays when one half has no readings, and that half
  // says so.
  report.totals.cpu = {};
  EXPECT_EQ(HistorySummary::rows(report, dates)[2].text, "CPU: no readings; GPU \u226590%: none recorded.");
}

// The note depends on the number of recorded days, not on the length of the period: it appears
// from one to six days and goes at the seventh. Without a recorded day there is no note either.
TEST(HistorySummaryTest, EarlySampleNote) {
  HistoryReport report = emptyReport(berlin, HistoryRange::last(30), at(berlin, 2025, 3, 31, 12));
  EXPECT_EQ(HistorySummary::earlySampleNote(report), std::nullopt);
  record(report, 0, pressure(600));
  EXPECT_EQ(HistorySummary::earlySampleNote(report),
            "Early sample: readings on 1 day so far, which may not reflect how this computer is usually used.");
  for (std::size_t day = 1; day < 6; ++day) record(report, day, pressure(600));
  EXPECT_EQ(HistorySummary::earlySampleNote(report),
            "Early sample: readings on 6 days so far, which may not reflect how this computer is usually used.");
  record(report, 6, pressure(600));
  EXPECT_EQ(HistorySummary::earlySampleNote(report), std::nullopt);
}

}  // namespace
}  // namespace tw
