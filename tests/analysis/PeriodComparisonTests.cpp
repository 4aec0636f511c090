/*
 * Checks how PeriodComparison sets a report's current period against the one just before it. The
 * tests build a report, record totals on chosen days, attach the previous period with
 * setPrevious() and then call PeriodComparison::of(), which yields a headline, notes, observations
 * and table lines; markdownLines() joins these into one section. Expected figures follow from the
 * seconds recorded, so totals and texts have to be changed together. The last test calls
 * coverageNote() directly, as it needs no previous period.
 */
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "ReportFixtures.h"
#include "analysis/PeriodComparison.h"

namespace tw {
namespace {

using namespace fixtures;
using Line = PeriodComparison::Line;

// The expected texts print 300 of these as "300 MB", so an MB there is 2^20 bytes.
constexpr std::uint64_t mebibyte = std::uint64_t{1} << 20;

// Gives the report its previous period, as the report load does.
void setPrevious(HistoryReport& report, const std::optional<UsageTotals>& totals, int recordedDays = 1,
                 bool beyondRetention = false) {
  // The previous interval is derived from the report's own window, so the window must be set
  // first. Missing totals become empty ones while recordedDays keeps its default of 1; the cases
  // below expect "No readings" all the same, so it is the totals that decide whether there is
  // something to compare.
  report.previous =
      HistoryReport::Previous{report.window.previous(), totals.value_or(UsageTotals{}), recordedDays, beyondRetention};
}

// The last 30 days through noon on Mar 31 2025 in UTC, `current` recorded on its first day.
PeriodComparison compare(const UsageTotals& current, const std::optional<UsageTotals>& previous) {
  HistoryReport report = emptyReport(utc, HistoryRange::last(30), at(utc, 2025, 3, 31, 12));
  // Day 0 is Mar 2. Starting on the first day keeps the note about readings that begin partway out
  // of these cases.
  record(report, 0, current);
  setPrevious(report, previous);
  // value() throws if there is no comparison, so `current` must contain some observed time.
  return PeriodComparison::of(report, datesIn(utc)).value();
}

// Splits the traffic unevenly, a quarter read and the rest written, so a rate that used only one
// direction or counted one twice would show. For 10 h at 300 MiB that is 750 MiB in and 2250 MiB
// out, 3000 MiB together. swappedOut is the remainder after swappedIn, so that order matters and
// the sum has no rounding loss. Hours are cut to whole ones for the bytes but not for
// counterSeconds: 0.5 h gives 1800 s and no traffic.
UsageTotals withSwap(UsageTotals totals, double hours, std::uint64_t perHour) {
  totals.swap.counterSeconds = hours * 3600;
  totals.swap.swappedIn = perHour * static_cast<std::uint64_t>(hours) / 4;
  totals.swap.swappedOut = perHour * static_cast<std::uint64_t>(hours) - totals.swap.swappedIn;
  return totals;
}

UsageTotals withCPU(UsageTotals totals, double seconds, double mean) {
  totals.cpu.seconds = seconds;
  // The average load is this sum divided by the seconds: 36 000 s at 0.45 store 16 200, which
  // reads back as 45%. Sums of this form can be added across days without losing the right
  // average.
  totals.cpu.weightedSum = seconds * mean;
  return totals;
}

TEST(PeriodComparisonTest, NoComparisonWithoutObservedTime) {
  HistoryReport report = emptyReport(utc, HistoryRange::last(30), at(utc, 2025, 3, 31, 12));
  setPrevious(report, pressure(3600));
  // An hour in the previous period isn't enough: without time in the current one there is no
  // comparison at all.
  EXPECT_EQ(PeriodComparison::of(report, datesIn(utc)), std::nullopt);
}

TEST(PeriodComparisonTest, HeadlineAndPreviousLabelInEveryZone) {
  struct Case {
    const char* name;
    // A custom range of two default dates marks the case whose real range is made in the loop,
    // because the day depends on the zone being tested.
    HistoryRange range;
    int through[3];  // year, month, day; loaded at noon
    QString headline;
    // The dates carry a year as soon as the previous period reaches into an earlier year than the
    // current one. Seven days through Jan 14 are preceded by Jan 1 to Jan 7, without a year;
    // thirty days through Feb 10 are preceded by Dec 13 to Jan 11, and then both ends show theirs.
    QString previousLabel;
  };
  // Half of each period is recorded, from its first day, so no coverage note follows the headline.
  const std::vector<Case> cases{
      {"today",
       HistoryRange::last(1),
       {2025, 3, 31},
       "Today: 12 h recorded on 1 of 1 day, including idle time.",
       "previous day \u00B7 Mar 30 \u2013 Mar 30"},
      {"a week",
       HistoryRange::last(7),
       {2025, 3, 31},
       "Last 7 days: 84 h recorded on 1 of 7 days, including idle time.",
       "previous 7 days \u00B7 Mar 18 \u2013 Mar 24"},
      {"a custom day",
       HistoryRange::custom(Date{}, Date{}),
       {2025, 3, 31},
       "Selected period: 12 h recorded on 1 of 1 day, including idle time.",
       "previous day \u00B7 Mar 30 \u2013 Mar 30"},
      {"previous week starts on New Year's Day",
       HistoryRange::last(7),
       {2025, 1, 14},
       "Last 7 days: 84 h recorded on 1 of 7 days, including idle time.",
       "previous 7 days \u00B7 Jan 1 \u2013 Jan 7"},
      {"previous period spans New Year's Day",
       HistoryRange::last(30),
       {2025, 2, 10},
       "Last 30 days: 360 h recorded on 1 of 30 days, including idle time.",
       "previous 30 days \u00B7 Dec 13, 2024 \u2013 Jan 11, 2025"},
      {"previous period in the year before",
       HistoryRange::last(30),
       {2025, 1, 20},
       "Last 30 days: 360 h recorded on 1 of 30 days, including idle time.",
       "previous 30 days \u00B7 Nov 22, 2024 \u2013 Dec 21, 2024"},
  };
  for (const QTimeZone& zone : zones) {
    for (const Case& c : cases) {
      SCOPED_TRACE(zone.id().toStdString() + ": " + c.name);
      const Date through = at(zone, c.through[0], c.through[1], c.through[2], 12);
      // A custom period of the day of `through`.
      const HistoryRange range =
          c.range == HistoryRange::custom(Date{}, Date{}) ? HistoryRange::custom(through, through) : c.range;
      HistoryReport report = emptyReport(zone, range, through);
      // Half a day for every day of the period, all put on its first day: 12 h for one day, 84 h
      // for seven, 360 h for thirty. The amount may exceed what one day can hold, since only the
      // total and the number of recorded days matter here.
      record(report, 0, pressure(43200.0 * static_cast<double>(report.days.size())));
      setPrevious(report, pressure(3600));
      const std::optional<PeriodComparison> comparison = PeriodComparison::of(report, datesIn(zone));
      // An assertion that ends the test, because the next lines dereference the optional.
      ASSERT_TRUE(comparison);
      EXPECT_EQ(comparison->headline, c.headline);
      EXPECT_EQ(comparison->previousLabel, c.previousLabel);
    }
  }
}

TEST(PeriodComparisonTest, PreviousNotes) {
  struct Case {
    const char* name;
    int days;
    // False leaves report.previous unset. True with no totals gives a previous period that exists
    // but is empty; both lead to the same note unless the period is beyond retention.
    bool hasPrevious;
    std::optional<UsageTotals> previousTotals;
    bool beyondRetention;
    std::optional<QString> note;
    // The table is complete or absent: seven lines if the previous period has readings, otherwise
    // none. A period that is only partly retained keeps its table and gets a note as well.
    bool hasLines;
  };
  const std::vector<Case> cases{
      {"no previous period", 30, false, std::nullopt, false, "No readings in the previous 30 days to compare with.",
       false},
      {"a previous period without readings", 30, true, pressure(0, 0, 0, 0), false,
       "No readings in the previous 30 days to compare with.", false},
      {"a year with nothing retained before it", 365, true, std::nullopt, true,
       "No readings to compare with: history is kept for one year, and the previous 365 days have no retained "
       "readings.",
       false},
      {"a year with some retained readings before it", 365, true, pressure(3600), true,
       "Part of the previous 365 days is older than the one-year history, so it has fewer readings.", true},
      {"a previous period with readings", 30, true, pressure(3600), false, std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HistoryReport report = emptyReport(utc, HistoryRange::last(c.days), at(utc, 2025, 3, 31, 12));
    record(report, 0, pressure(36000));
    if (c.hasPrevious) setPrevious(report, c.previousTotals, 1, c.beyondRetention);
    const PeriodComparison comparison = PeriodComparison::of(report, datesIn(utc)).value();
    EXPECT_EQ(comparison.previousNote, c.note);
    EXPECT_EQ(comparison.lines.size(), c.hasLines ? 7U : 0U);
    if (!c.hasPrevious) {
      // Without a previous period there are no dates to show, so the label is the bare length.
      EXPECT_EQ(comparison.previousLabel, "previous 30 days");
    }
  }
}

TEST(PeriodComparisonTest, ObservationsInTheirOrder) {
  // Known time is 36 000 s: 6000 s elevated is 17%, and 1000 s critical is 17 min. Swap and CPU
  // load are also well above those of `calm`.
  UsageTotals everything = withCPU(withSwap(pressure(30000, 5000, 1000), 10, 300 * mebibyte), 36000, 0.6);
  // Adds a fifth qualifying observation, so that the limit of three has something to cut off.
  everything.thermal.serious = 60;
  const UsageTotals calm = withCPU(withSwap(pressure(36000), 10, 100 * mebibyte), 36000, 0.2);

  struct Case {
    const char* name;
    UsageTotals current;
    std::optional<UsageTotals> previous;
    QStringList observations;
  };
  // The order is critical pressure, elevated pressure, swap, CPU, thermal, and at most three are
  // kept. Changes are told only if large enough: elevated 10% against 6% is four points and gets
  // no comparison, 3% against 9% is six points and does. Swap at 150 against 80 MiB per hour is
  // left out, 50 against 200 is told. Both periods need an hour of readings for a change: 3599 s
  // before drops only the comparison, while 3599 s now drops the elevated sentence altogether.
  const std::vector<Case> cases{
      {"five qualify, the first three stay",
       everything,
       calm,
       {"Critical memory pressure for 17 min in total.",
        "Elevated memory pressure 17% of known time, up from 0% in the previous 30 days.",
        "Swap traffic 300 MB per recorded hour, more than 100 MB in the previous 30 days."}},
      {"CPU and thermal follow when the rest is quiet",
       withCPU(withSwap(pressure(36000), 10, 0), 36000, 0.45),
       withCPU(pressure(36000), 36000, 0.3),
       {"Average CPU load 45%, up from 30%. Busy isn't harmful in itself."}},
      {"a small CPU change is left out",
       withCPU(pressure(36000), 36000, 0.35),
       withCPU(pressure(36000), 36000, 0.3),
       {}},
      {"serious thermal time",
       [] {
         UsageTotals hot = pressure(36000);
         // Critical and serious time are added, so 90 + 30 s must read as 2 min. With no previous
         // totals this case also shows that the sentence needs nothing to compare with.
         hot.thermal.critical = 90;
         hot.thermal.serious = 30;
         return hot;
       }(),
       std::nullopt,
       {"Serious or critical thermal state for 2 min in total."}},
      {"elevated 10% against 6% is no change",
       pressure(32400, 3600),
       pressure(33840, 2160),
       {"Elevated memory pressure 10% of known time."}},
      {"elevated 3% against 9% is down",
       pressure(34920, 1080),
       pressure(32760, 3240),
       {"Elevated memory pressure 3% of known time, down from 9% in the previous 30 days."}},
      {"under an hour known before, no change is told",
       pressure(32400, 3600),
       pressure(3599),
       {"Elevated memory pressure 10% of known time."}},
      {"under an hour known now, nothing is told", pressure(3000, 599), pressure(36000), {}},
      {"swap 150 MiB against 80 MiB per hour",
       withSwap(pressure(36000), 10, 150 * mebibyte),
       withSwap(pressure(36000), 10, 80 * mebibyte),
       {}},
      {"swap 50 MiB against 200 MiB per hour",
       withSwap(pressure(36000), 10, 50 * mebibyte),
       withSwap(pressure(36000), 10, 200 * mebibyte),
       {"Swap traffic 50 MB per recorded hour, less than 200 MB in the previous 30 days."}},
      {"swap under an hour of counters before",
       withSwap(pressure(36000), 10, 300 * mebibyte),
       withSwap(pressure(36000), 0.5, 0),
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(compare(c.current, c.previous).observations, c.observations);
  }
}

// Ten hours over two days against two hours on one day.
HistoryReport tableReport() {
  HistoryReport report = emptyReport(utc, HistoryRange::last(30), at(utc, 2025, 3, 31, 12));
  // One day is 17 000 + 900 + 100 = 18 000 s, or 5 h, and is recorded twice. Over both days
  // elevated time is 2000 of 36 000 s, shown as 6%, and critical time is 200 s, shown as 3 min.
  // Swap is 1536 MiB an hour, shown as 1.5 GB.
  UsageTotals day = withCPU(withSwap(pressure(17000, 900, 100), 5, 1536 * mebibyte), 18000, 0.25);
  // Bytes times seconds, like the CPU sum: divided by the 18 000 s of the day this is an average
  // of 512 MiB.
  day.memory.compressedWeightedSum = 512.0 * mebibyte * 18000;
  // The serious and critical values, 250 and 50, give 300 of 18 000 s, which rounds to 2%.
  day.thermal = {17500, 200, 250, 50, 0};
  // Index 27 is Mar 29. With so late a start and only 10 h recorded, the headline gets the note
  // about readings that begin partway through.
  record(report, 27, day);
  record(report, 28, day);

  UsageTotals before = withCPU(pressure(7200), 7200, 0.5);
  // The average is 360 / 3600 = 10%. The period has two hours of CPU readings but one of GPU
  // readings, so each row must name its own time base.
  before.gpu = {3600, 360, 0, 0.3};
  setPrevious(report, before, 1);
  return report;
}

TEST(PeriodComparisonTest, Table) {
  const PeriodComparison comparison = PeriodComparison::of(tableReport(), datesIn(utc)).value();
  // Zero and missing are kept apart. The previous period has memory readings with nothing
  // compressed, hence "0 MB", but no swap counters, GPU time on the current side or earlier
  // thermal readings, hence "No readings".
  EXPECT_EQ(comparison.lines, (std::vector<Line>{
                                  {"Recorded", "10 h on 2 days", "2 h on 1 day"},
                                  {"Elevated memory pressure", "6% of 10 h known", "0% of 2 h known"},
                                  {"Compressed memory, average", "512 MB", "0 MB"},
                                  {"Swap reads and writes", "1.5 GB per hour", "No readings"},
                                  {"Average CPU load", "25% over 10 h", "50% over 2 h"},
                                  {"Average GPU load", "No readings", "10% over 1 h"},
                                  {"Serious or critical thermal", "2% of 10 h known", "No readings"},
                              }));
}

TEST(PeriodComparisonTest, MarkdownSection) {
  const PeriodComparison full = PeriodComparison::of(tableReport(), datesIn(utc)).value();
  // Blocks follow a fixed order: headline with its coverage note, observations, label, table,
  // closing remark on CPU load. The 10 min of serious or critical thermal time would qualify too,
  // but three observations come before it. Swap isn't among them because the previous period has
  // no counters.
  EXPECT_EQ(full.markdownLines(),
            (QStringList{
                "",
                "## Selected period",
                "",
                "Last 30 days: 10 h recorded on 2 of 30 days, including idle time. Readings begin partway through "
                "this period, so earlier days are gaps, not idle time.",
                "",
                "- Critical memory pressure for 3 min in total.",
                "- Elevated memory pressure 6% of known time, up from 0% in the previous 30 days.",
                "- Average CPU load 25%, down from 50%. Busy isn't harmful in itself.",
                "",
                "### Compared with the previous 30 days \u00B7 Jan 31 \u2013 Mar 1",
                "",
                "| Measure | This period | Previous period |",
                "|---|---|---|",
                "| Recorded | 10 h on 2 days | 2 h on 1 day |",
                "| Elevated memory pressure | 6% of 10 h known | 0% of 2 h known |",
                "| Compressed memory, average | 512 MB | 0 MB |",
                "| Swap reads and writes | 1.5 GB per hour | No readings |",
                "| Average CPU load | 25% over 10 h | 50% over 2 h |",
                "| Average GPU load | No readings | 10% over 1 h |",
                "| Serious or critical thermal | 2% of 10 h known | No readings |",
                "",
                "Average CPU load is the share of all cores' capacity in use while recorded; it isn't total CPU time. "
                "The app lists show CPU time, which adds up time on every core.",
            }));

  HistoryReport report = emptyReport(utc, HistoryRange::last(30), at(utc, 2025, 3, 31, 12));
  // 500 h of the 708 h elapsed by noon on the last day is about 71%, so no coverage note is added.
  // All pressure is normal, so there are no observations either, and their block disappears
  // together with its blank line.
  record(report, 0, pressure(1800000));
  setPrevious(report, pressure(3600), 1, true);
  EXPECT_EQ(PeriodComparison::of(report, datesIn(utc)).value().markdownLines(),
            (QStringList{
                "",
                "## Selected period",
                "",
                "Last 30 days: 500 h recorded on 1 of 30 days, including idle time.",
                "",
                "### Compared with the previous 30 days \u00B7 Jan 31 \u2013 Mar 1",
                "",
                "Part of the previous 30 days is older than the one-year history, so it has fewer readings.",
                "",
                "| Measure | This period | Previous period |",
                "|---|---|---|",
                "| Recorded | 500 h on 1 day | 1 h on 1 day |",
                "| Elevated memory pressure | 0% of 500 h known | 0% of 1 h known |",
                "| Compressed memory, average | 0 MB | 0 MB |",
                "| Swap reads and writes | No readings | No readings |",
                "| Average CPU load | No readings | No readings |",
                "| Average GPU load | No readings | No readings |",
                "| Serious or critical thermal | No readings | No readings |",
                "",
                "Average CPU load is the share of all cores' capacity in use while recorded; it isn't total CPU time. "
                "The app lists show CPU time, which adds up time on every core.",
            }));

  // Replaces the previous period set above, and the retention flag falls back to false. Without
  // readings the section ends at the note: the table goes, and so does the remark on CPU load.
  setPrevious(report, std::nullopt);
  EXPECT_EQ(
      PeriodComparison::of(report, datesIn(utc)).value().markdownLines(),
      (QStringList{"", "## Selected period", "", "Last 30 days: 500 h recorded on 1 of 30 days, including idle time.",
                   "", "### Compared with the previous 30 days \u00B7 Jan 31 \u2013 Mar 1", "",
                   "No readings in the previous 30 days to compare with."}));
}

TEST(PeriodComparisonTest, CoverageNote) {
  // 29.5 days have elapsed at noon on the last day.
  constexpr double elapsed = 29.5 * 86400;
  struct Case {
    const char* name;
    // Index into the report's days, so 4 is the fifth day, Mar 6.
    std::size_t firstDay;
    double observed;
    std::optional<QString> note;
  };
  // The late-start note needs both a late first day and less than half of the elapsed time
  // covered: 49% gets it, 50% gets none. A start on the third day isn't late enough, so 5%
  // coverage is described by its percentage instead. That second note ends somewhere between 5%
  // and 10%, as the last case gets none.
  const std::vector<Case> cases{
      {"readings from the fifth day, under half covered", 4, 0.49 * elapsed,
       "Readings begin partway through this period, so earlier days are gaps, not idle time."},
      {"readings from the fifth day, half covered", 4, 0.5 * elapsed, std::nullopt},
      {"readings from the third day, 5% covered", 2, 0.05 * elapsed,
       "Readings cover 5% of the elapsed time, so the figures describe only the recorded hours."},
      {"readings from the first day, 5% covered", 0, 0.05 * elapsed,
       "Readings cover 5% of the elapsed time, so the figures describe only the recorded hours."},
      {"readings from the first day, 10% covered", 0, 0.1 * elapsed, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HistoryReport report = emptyReport(utc, HistoryRange::last(30), at(utc, 2025, 3, 31, 12));
    record(report, c.firstDay, pressure(c.observed));
    // Works on the report alone; no previous period has been set here.
    EXPECT_EQ(PeriodComparison::coverageNote(report), c.note);
  }

  // Loaded before the period began (a clock set back): nothing has elapsed.
  HistoryReport early = emptyReport(utc, HistoryRange::last(30), at(utc, 2025, 3, 31, 12));
  // Elapsed time is now zero, so a covered share would have nothing to be divided by. The expected
  // result is no note rather than one with a meaningless percentage.
  early.through = early.window.start;
  EXPECT_EQ(PeriodComparison::coverageNote(early), std::nullopt);
}

}  // namespace
}  // namespace tw
