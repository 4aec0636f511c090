/*
 * Checks how a HistoryReport is turned into a MemoryVerdict: its level, sums, peak day, pattern,
 * tone, texts, facts and progress. Each test feeds per-day totals through reportOf() into a 30-day
 * report, builds the verdict from it and compares the results with values worked out by hand. The
 * arguments of pressure() are seconds of normal, warning, critical and unknown pressure, in that
 * order; warning and critical together make elevated time. Most case tables sit right on a
 * threshold or one second beside it, so changing one number can move a case to another level.
 */
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "ReportFixtures.h"
#include "analysis/MemoryVerdict.h"

namespace tw {
namespace {

using namespace fixtures;
using Level = MemoryVerdict::Level;
using Pattern = MemoryVerdict::Pattern;
using Tone = MemoryVerdict::Tone;

// The cast comes before the shift because 16 << 30 doesn't fit in a 32-bit int. The texts below
// show this value as "16 GB", so a GB there is 2^30 bytes.
constexpr std::uint64_t sixteenGB = std::uint64_t{16} << 30;

// 30 days, Mar 2 to Mar 31 2025 in `zone`; recorded days from Mar 5 (index 3) on.
HistoryReport reportOf(const std::vector<UsageTotals>& days, const QTimeZone& zone = utc, std::size_t first = 3) {
  HistoryReport report = emptyReport(zone, HistoryRange::last(30), at(zone, 2025, 3, 31, 12));
  // Entries fill consecutive days: with the default start, days[0] is Mar 5 and days[3] is Mar 8.
  // At most 27 entries fit before the 30-day report ends.
  for (std::size_t i = 0; i < days.size(); ++i) record(report, first + i, days[i]);
  return report;
}

std::vector<UsageTotals> repeated(const UsageTotals& day, int count) { return std::vector<UsageTotals>(count, day); }

TEST(MemoryVerdictTest, LevelThresholdsAtAndAroundEachBoundary) {
  struct Case {
    const char* name;
    std::vector<UsageTotals> days;
    Level level;
    // Days with at least 900 s of known pressure. Unknown seconds don't help a day to qualify.
    int knownDays;
    // Known days with any elevated time, so a short day that was critical throughout still adds
    // nothing here.
    int elevatedDays;
    // Known days with a larger amount of elevated time: 479 s is enough in these cases, 200 s
    // isn't.
    int affectedDays;
  };
  std::vector<UsageTotals> tenDaysShort = repeated(pressure(2880), 10);
  // Ten days of 2880 s make exactly 28 800 s, or 8 h. Taking one second off a single day leaves 28
  // 799 s, so only the time requirement fails while the day count stays at 10.
  tenDaysShort[0] = pressure(2879);
  // An assessment needs both 28 800 known seconds and three known days: the first case has 29 699
  // s but only two such days. The share is elevated time over known time, so 480 of 9600 s is 0.05
  // and already frequent, and 96 of 9600 s is 0.01 and already tight. Critical time has its own
  // limit: 3 x 200 s is 600 s and tight although the share is 600 / 72 000 = 0.0083, while 599 of
  // 60 500 s stays comfortable. In the last case the short day counts in the sums (899 of 30 599
  // s, about 0.029) but in none of the day counts.
  const std::vector<Case> cases{
      {"8 h on two known days and a short one",
       {pressure(14400), pressure(14400), pressure(899)},
       Level::notEnoughHistory,
       2,
       0,
       0},
      {"the third day reaches 900 s", {pressure(14400), pressure(14400), pressure(900)}, Level::comfortable, 3, 0, 0},
      {"28 799 s over ten known days", tenDaysShort, Level::notEnoughHistory, 10, 0, 0},
      {"28 800 s over ten known days", repeated(pressure(2880), 10), Level::comfortable, 10, 0, 0},
      {"share exactly 0.05", repeated(pressure(9120, 480), 3), Level::frequent, 3, 3, 3},
      {"share just under 0.05",
       {pressure(9121, 479), pressure(9120, 480), pressure(9120, 480)},
       Level::tightAtPeaks,
       3,
       3,
       3},
      {"share exactly 0.01", repeated(pressure(9504, 96), 3), Level::tightAtPeaks, 3, 3, 0},
      {"share just under 0.01",
       {pressure(9505, 95), pressure(9504, 96), pressure(9504, 96)},
       Level::comfortable,
       3,
       3,
       0},
      {"600 s critical at a share under 0.01", repeated(pressure(23800, 0, 200), 3), Level::tightAtPeaks, 3, 3, 0},
      {"599 s critical at a share of 0.0099",
       {pressure(19568, 0, 599), pressure(20167), pressure(20166)},
       Level::comfortable,
       3,
       1,
       1},
      {"unknown time counts for nothing",
       {pressure(9600, 0, 0, 5000), pressure(9600), pressure(9599)},
       Level::notEnoughHistory,
       3,
       0,
       0},
      {"a short day all critical is no known day",
       {pressure(14400), pressure(14400), pressure(900), pressure(0, 0, 899)},
       Level::tightAtPeaks,
       3,
       0,
       0},
  };
  for (const Case& c : cases) {
    // All cases share the same assertions, so the name is what tells which row failed.
    SCOPED_TRACE(c.name);
    const MemoryVerdict verdict(reportOf(c.days));
    EXPECT_EQ(verdict.level, c.level);
    EXPECT_EQ(verdict.knownDays, c.knownDays);
    EXPECT_EQ(verdict.elevatedDays, c.elevatedDays);
    EXPECT_EQ(verdict.affectedDays, c.affectedDays);
  }
}

TEST(MemoryVerdictTest, SumsAndPeakDay) {
  // Mar 5 and Mar 7 tie on the most elevated time; Mar 8 is summarised.
  UsageTotals swapped = pressure(9000, 600);
  // Only swappedOut is set, and swapWritten must return exactly this amount.
  swapped.swap.swappedOut = 4096;
  HistoryReport report =
      reportOf({swapped, pressure(9000, 100, 50, 30), pressure(9000, 300, 300), pressure(0, 0, 899)});
  // Index 6 is Mar 8, the fourth entry. The flag has to be set before the verdict is built from
  // the report, and it is why peakDayHasMinutes is false below.
  report.days[6].isSummarized = true;
  const MemoryVerdict verdict(report);
  // The terms are the four days in order. The second is 9000 + 100 + 50 = 9150: its 30 unknown
  // seconds are left out here and appear only in unknownSeconds.
  EXPECT_DOUBLE_EQ(verdict.knownSeconds, 9600 + 9150 + 9600 + 899);
  EXPECT_DOUBLE_EQ(verdict.elevatedSeconds, 600 + 150 + 600 + 899);
  EXPECT_DOUBLE_EQ(verdict.criticalSeconds, 50 + 300 + 899);
  EXPECT_DOUBLE_EQ(verdict.unknownSeconds, 30);
  EXPECT_EQ(verdict.swapWritten, 4096U);
  // The short day has the most elevated time: it is the peak, though not a known day.
  EXPECT_EQ(verdict.peakDay, report.days[6].interval.start);
  EXPECT_DOUBLE_EQ(verdict.peakDayElevated, 899);
  EXPECT_FALSE(verdict.peakDayHasMinutes);
  // The day has 899 known seconds, one short of the 900 a known day needs.
  EXPECT_FALSE(verdict.peakDayIsKnown);

  // Without it, the earlier of the two equal days wins.
  const MemoryVerdict tie(reportOf({swapped, pressure(9000, 100), pressure(9000, 300, 300)}));
  // The verdict comes from a different report, but both cover the same window, so days[3] starts
  // at the same instant in each. Both days hold 600 s, one as 600 warning and the other as 300 +
  // 300, so the tie is on their sum and not on critical time.
  EXPECT_EQ(tie.peakDay, report.days[3].interval.start);
  EXPECT_TRUE(tie.peakDayHasMinutes);
  EXPECT_TRUE(tie.peakDayIsKnown);

  // Without any elevated time there is no peak day at all, and the values that go with it stay at
  // zero and false.
  const MemoryVerdict none(reportOf({pressure(9600)}));
  EXPECT_EQ(none.peakDay, std::nullopt);
  EXPECT_EQ(none.peakDayElevated, 0);
  EXPECT_FALSE(none.peakDayHasMinutes || none.peakDayIsKnown);
}

TEST(MemoryVerdictTest, PatternToneAndReview) {
  struct Case {
    const char* name;
    std::vector<UsageTotals> days;
    Level level;
    // How elevated time is spread over the days. It stays none below the tight level, even if one
    // day holds all of the elevated time.
    Pattern pattern;
    // Depends on level and pattern together: frequent pressure is serious when it recurs but only
    // a caution when one day explains it.
    Tone tone;
    // True from the tight level up. A comfortable verdict offers no review although it may have a
    // peak day, as the second case does.
    bool canReview;
  };
  // The two frequent cases have the same totals, 2000 s elevated of 29 200 s known (6.8%), and
  // differ only in the share of the peak day. At 1500 / 2000 = 0.75 the pattern is concentrated,
  // since the limit itself counts; at 1498 / 2000 = 0.749 it is recurring. The comfortable case
  // has exactly 28 800 known seconds, so it only just gets an assessment.
  const std::vector<Case> cases{
      {"no history", {}, Level::notEnoughHistory, Pattern::none, Tone::neutral, false},
      {"comfortable with some elevated time",
       {pressure(9600), pressure(9600), pressure(9590, 10)},
       Level::comfortable,
       Pattern::none,
       Tone::good,
       false},
      // 1500 of 2000 s on one day.
      {"peak day holds exactly 75%",
       {pressure(9000, 1500), pressure(9100, 250), pressure(9100, 250)},
       Level::frequent,
       Pattern::concentrated,
       Tone::caution,
       true},
      // 1498 of 2000 s.
      {"peak day holds 74.9%",
       {pressure(9000, 1498), pressure(9100, 251), pressure(9100, 251)},
       Level::frequent,
       Pattern::recurring,
       Tone::serious,
       true},
      {"tight and recurring", repeated(pressure(9504, 96), 3), Level::tightAtPeaks, Pattern::recurring, Tone::caution,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MemoryVerdict verdict(reportOf(c.days));
    EXPECT_EQ(verdict.level, c.level);
    EXPECT_EQ(verdict.pattern, c.pattern);
    EXPECT_EQ(verdict.tone(), c.tone);
    EXPECT_EQ(verdict.canReviewPeakDay(), c.canReview);
  }
}

TEST(MemoryVerdictTest, TextsInEveryZone) {
  struct Case {
    const char* name;
    std::vector<UsageTotals> days;
    // Installed memory in bytes. With nullopt the sentences say "this computer's RAM" in place of
    // a size.
    std::optional<std::uint64_t> installed;
    QString headline;
    QString detail;
    QString nextAction;
  };
  // Durations and shares here are rounded to the nearest unit: 29 200 s reads 8 h 7 min, and 600 /
  // 29 200 reads 2%. A share just below the whole isn't rounded up to 100%: 30 critical seconds of
  // 28 800 leave 99.9% normal, told as ">99%". "Short episodes" needs every day to stay under 5
  // min, so 200 s a day gets that wording and 400 s doesn't. The count of other days excludes the
  // peak day only if it is a known day: Mar 7 leaves 2 of 3, while the short Mar 8 leaves all 3.
  const std::vector<Case> cases{
      {"no history",
       {},
       sixteenGB,
       "Learning your workflow",
       "A first RAM assessment needs at least 8 h of known memory pressure across 3 days. Until then, the figures "
       "below are what was recorded so far.",
       "Keep Tidewatcher running during your usual work. Recorded time includes idle time."},
      {"comfortable, briefly critical",
       {pressure(10000), pressure(10000), pressure(8770, 0, 30)},
       sixteenGB,
       "16 GB fits this recorded workflow",
       "Memory pressure was normal for >99% of 8 h of known pressure, across 3 days. Critical only briefly (1 min in "
       "total).",
       "No RAM change is suggested for this use. Check again after heavier projects."},
      {"comfortable, never critical, memory unknown", repeated(pressure(10000), 3), std::nullopt,
       "This computer's RAM fits this recorded workflow",
       "Memory pressure was normal for 100% of 8 h 20 min of known pressure, across 3 days.",
       "No RAM change is suggested for this use. Check again after heavier projects."},
      {"tight in short episodes",
       {pressure(7000, 200), pressure(7000, 200), pressure(7000, 200), pressure(7600)},
       sixteenGB,
       "RAM got tight in short, repeated moments",
       "Memory pressure was elevated for 2% of the known time (10 min of 8 h 7 min), on 3 of 4 days, in short "
       "episodes (under 5 min on every day). The rest of the time 16 GB kept up.",
       "Review Mar 5, the day with the most pressure, to see what was running and whether anything behaved "
       "unusually."},
      {"tight in heavier sessions, memory unknown",
       {pressure(9200, 400), pressure(9200, 400), pressure(9600)},
       std::nullopt,
       "RAM gets tight during heavier sessions",
       "Memory pressure was elevated for 3% of the known time (13 min of 8 h), on 2 of 3 days. The rest of the time "
       "this computer's RAM kept up.",
       "Review Mar 5, the day with the most pressure, to see what was running and whether anything behaved "
       "unusually."},
      {"frequent and recurring", repeated(pressure(9000, 600), 3), sixteenGB,
       "RAM was often tight in this recorded workflow",
       "Memory pressure was elevated for 6% of the known time (30 min of 8 h), on 3 of 3 days: the system was often "
       "short of RAM during this recorded use.",
       "Review Mar 5 for unusual app or process behaviour first. Only if this is necessary, typical work is more RAM "
       "worth considering."},
      {"all on one day",
       {pressure(9600), pressure(9600), pressure(7600, 2000)},
       sixteenGB,
       "Most pressure came from one demanding day",
       "All of the elevated pressure (33 min) was on Mar 7; the other 2 known days had none.",
       "Review Mar 7 for unusual app or process behaviour before deciding on an upgrade."},
      {"most on one day",
       {pressure(9000, 1500), pressure(9400, 200), pressure(9600)},
       sixteenGB,
       "Most pressure came from one demanding day",
       "Mar 5 had 88% of the elevated pressure (25 min); the other 2 known days shared the rest.",
       "Review Mar 5 for unusual app or process behaviour before deciding on an upgrade."},
      {"all on a day too short to be known",
       {pressure(14400), pressure(14400), pressure(900), pressure(0, 0, 899)},
       sixteenGB,
       "Most pressure came from one demanding day",
       "All of the elevated pressure (15 min) was on Mar 8; the other 3 known days had none.",
       "Review Mar 8 for unusual app or process behaviour before deciding on an upgrade."},
  };
  for (const QTimeZone& zone : zones) {
    for (const Case& c : cases) {
      SCOPED_TRACE(zone.id().toStdString() + ": " + c.name);
      // The dates must be formatted in the zone the report was built in; otherwise a day's start
      // could be shown as the neighbouring date.
      const Format::ReportDates dates = datesIn(zone);
      const MemoryVerdict verdict(reportOf(c.days, zone));
      EXPECT_EQ(verdict.headline(c.installed), c.headline);
      EXPECT_EQ(verdict.detail(c.installed, dates), c.detail);
      // The first argument tells whether new readings are still being added. The check after the
      // loop passes false, which replaces the advice to keep recording.
      EXPECT_EQ(verdict.nextAction(true, dates), c.nextAction);
    }
  }
  EXPECT_EQ(MemoryVerdict(reportOf({})).nextAction(false, datesIn(utc)),
            "No new readings are being added, so the assessment can't progress yet. Saved observations stay below.");
}

TEST(MemoryVerdictTest, Facts) {
  using Fact = MemoryVerdict::Fact;
  const QString daysCaption = "known days with any elevated pressure";
  const QString busyCaption = "at 90% or more, in total";

  std::vector<UsageTotals> busy = repeated(pressure(9000, 600), 3);
  // These 120 s are reported separately as "2 min unknown" and don't enlarge the 8 h of known
  // time, so the share stays 1800 / 28 800, shown as 6%.
  busy[0].memory.pressure.unknown = 120;
  busy[0].cpu.seconds = 9600;
  // 7500 s is 2 h 5 min, the busy time expected in the last case.
  busy[0].cpu.highSeconds = 7500;
  // Ten known minutes are enough for a share of 0% but not for a known day, so the days figure is
  // still a dash.
  UsageTotals idleCPU = pressure(600);
  // CPU readings alone bring up the third fact, with "None" as its value. The first two cases have
  // no CPU seconds and so get only two facts.
  idleCPU.cpu.seconds = 600;

  struct Case {
    const char* name;
    std::vector<UsageTotals> days;
    std::vector<Fact> facts;
  };
  const std::vector<Case> cases{
      {"nothing recorded",
       {},
       {{"Elevated pressure", "\u2013", "No pressure readings yet"}, {"Days with pressure", "\u2013", daysCaption}}},
      {"only unknown pressure",
       {pressure(0, 0, 0, 600)},
       {{"Elevated pressure", "\u2013", "Pressure unknown so far"}, {"Days with pressure", "\u2013", daysCaption}}},
      {"CPU readings without busy time",
       {idleCPU},
       {{"Elevated pressure", "0%", "0 min of 10 min known"},
        {"Days with pressure", "\u2013", daysCaption},
        {"Busy CPU time", "None", busyCaption}}},
      {"everything",
       busy,
       {{"Elevated pressure", "6%", "30 min of 8 h known; 2 min unknown"},
        {"Days with pressure", "3 of 3", daysCaption},
        {"Busy CPU time", "2 h 5 min", busyCaption}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HistoryReport report = reportOf(c.days);
    // The report passed to facts() must be the one the verdict was built from, so that all figures
    // describe the same days.
    EXPECT_EQ(MemoryVerdict(report).facts(report), c.facts);
  }
}

TEST(MemoryVerdictTest, ProgressTowardAFirstAssessment) {
  using Progress = MemoryVerdict::Progress;
  const MemoryVerdict empty(reportOf({}));
  EXPECT_EQ(empty.progress()[0], (Progress{"0 min of 8 h", 0}));
  EXPECT_EQ(empty.progress()[1], (Progress{"0 of 3 days", 0}));

  // Rounded down to whole minutes: 3599 s is 59 min, not an hour.
  const MemoryVerdict started(reportOf({pressure(3599)}));
  // The fraction uses the same whole minutes as the text: 59 x 60 = 3540 s of 28 800.
  EXPECT_EQ(started.progress()[0], (Progress{"59 min of 8 h", 3540.0 / 28800}));
  EXPECT_EQ(started.progress()[1], (Progress{"1 of 3 days", 1.0 / 3}));

  const MemoryVerdict past(reportOf(repeated(pressure(8000), 5)));
  // 40 000 s is 11 h 6 min; the text drops the minutes at this length and may exceed the goal, but
  // the fraction stops at 1.
  EXPECT_EQ(past.progress()[0], (Progress{"11 h of 8 h", 1}));
  // Unlike the hours, the day count is capped in the text too: five known days read "3 of 3 days".
  EXPECT_EQ(past.progress()[1], (Progress{"3 of 3 days", 1}));
}

TEST(MemoryVerdictTest, Method) {
  // These sentences state the limits that the tests above check by number: 8 h, 3 days, 15 min
  // (900 s), 5%, 1%, 10 min critical (600 s) and 75%. A changed limit has to be changed in the
  // text as well, as nothing here derives one from the other.
  EXPECT_EQ(MemoryVerdict::method(),
            (QStringList{
                "Based on memory pressure, the system's own measure of demand, not on RAM used: the system fills RAM "
                "on purpose, so full RAM isn't a problem by itself. Swap is context, never decisive.",
                "A first assessment needs 8 h of known pressure across 3 days, each with at least 15 min of known "
                "pressure. That's an eligibility minimum, not proof of a representative week.",
                "Elevated (warning or critical) for 5% or more of the known time is frequent; 1% or more, or 10 min "
                "critical in total, is tight.",
                "One day holding 75% or more of the elevated time is a concentrated day. Unknown time is never "
                "counted in a share.",
                "Pressure is an observation, not its cause or a hardware verdict: software that behaves unusually "
                "(memory that keeps growing, a process that runs away) can cause it on several days. Review that "
                "first; more RAM only matters for necessary, typical work.",
                "It describes the recorded use, including idle time, not every possible workload, and doesn't show "
                "which app caused pressure.",
            }));
}

}  // namespace
}  // namespace tw
