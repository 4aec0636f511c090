/*
 * Checks the wording a DayReadout builds from one day of a HistoryReport: title, status, labelled
 * lines and the text read aloud. A test makes minute or day totals by hand, turns them into a
 * report for a fixed time zone and a fixed current time, picks a day and compares the text. The
 * readout also takes the totals of the whole period, which is how a figure missing on one day is
 * told apart from one missing throughout. The last test covers a separate rule: which selected day
 * a report keeps.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <QString>
#include <algorithm>
#include <optional>
#include <ostream>
#include <vector>

#include "ReportFixtures.h"
#include "analysis/DayReadout.h"

namespace tw {

// GoogleTest finds this by argument-dependent lookup, so it has to stand in `tw`, the namespace
// around DayReadout, and not in the unnamed one below. A failed comparison then shows label and
// value as text.
void PrintTo(const DayReadout::Line& line, std::ostream* os) {
  *os << '{' << line.label.toStdString() << ": " << line.value.toStdString() << '}';
}

namespace {

using namespace fixtures;
using Line = DayReadout::Line;

constexpr double mebibyte = 1024.0 * 1024.0;

// A full minute of readings from `start`: CPU at `cpu` (all of it at 90% or more when that high),
// GPU at 20%, memory pressure and thermal state mostly calm, and swap traffic.
MinuteSummary busyMinute(Date start, double cpu) {
  UsageTotals t;
  t.observedSeconds = 60;
  // The average is the second number over the first, so 60 * cpu over 60 s gives back `cpu`.
  // Minutes are added up before dividing: 57 and 18 busy seconds over 120 s make 62.5%.
  t.cpu = {60, 60 * cpu, cpu >= 0.9 ? 60.0 : 0.0, cpu};
  t.gpu = {60, 12, 0, 0.2};
  // Normal, warning, critical and unknown seconds. They add up to 60, so warning is 12/60 = 20%
  // and critical 3/60 = 5%, however many such minutes are summed.
  t.memory.pressure = {45, 12, 3, 0};
  t.swap.counterSeconds = 60;
  t.swap.swappedIn = static_cast<std::uint64_t>(3 * mebibyte);
  t.swap.swappedOut = static_cast<std::uint64_t>(5 * mebibyte);
  // Fair is 10 s of 60, which the lines show as 17%.
  t.thermal = {50, 10, 0, 0, 0};
  return MinuteSummary{start.minuteFloor(), t};
}

TEST(DayReadoutTest, TodayIsPartialAndListsItsLines) {
  const Date through = at(berlin, 2025, 3, 3, 15, 30);
  MinuteSummary quiet = busyMinute(at(berlin, 2025, 3, 3, 14, 1), 0.3);
  // One minute with GPU readings and one without is what brings up the Coverage line: 1 min of 2.
  quiet.totals.gpu = {};  // no GPU readings in this minute
  const HistoryReport report =
      loadedReport(berlin, HistoryRange::last(7), through, {busyMinute(at(berlin, 2025, 3, 3, 14, 0), 0.95), quiet});
  // The last day of the report is the one that holds `through`, hence the status "Today, so far".
  const DayReadout readout(report.days.back(), datesIn(berlin), report.totals);

  EXPECT_EQ(readout.title, "Mon, Mar 3");
  EXPECT_EQ(readout.status, "Today, so far");
  EXPECT_TRUE(readout.isRecorded);
  // Sums of both minutes: swap is 2 * 5 MB out and 2 * 3 MB in, warning is 24 s and so "<1 min",
  // CPU is 75/120, rounded up to 63%. The times hold U+202F, a narrow no-break space, before PM;
  // an ordinary space there would fail the comparison.
  EXPECT_EQ(readout.lines,
            (std::vector<Line>{
                {"Recorded", "2 min"},
                {"Coverage", "GPU 1 min of 2 min recorded"},
                {"Memory pressure", "Warning <1 min (20%), critical <1 min (5%) of 2 min known"},
                {"Swap", "10 MB written, 6 MB read back"},
                {"CPU", "Average 63%; busiest recorded minute 95% at 2:00\u202FPM (60 s of readings)"},
                {"GPU", "Average 20%; busiest recorded minute 20% at 2:00\u202FPM (60 s of readings)"},
                {"Thermal state", "Fair <1 min (17%), serious 0 min (0%), critical 0 min (0%) of 2 min known"},
            }));
  // Title and status are joined by a comma, the lines by full stops, and the text ends without
  // one.
  EXPECT_EQ(
      readout.accessibilityText().toStdString(),
      "Mon, Mar 3, Today, so far. Recorded: 2 min. Coverage: GPU 1 min of 2 min recorded. Memory pressure: "
      "Warning <1 min (20%), critical <1 min (5%) of 2 min known. Swap: 10 MB written, 6 MB read back. CPU: Average "
      "63%; busiest recorded minute 95% at 2:00\u202FPM (60 s of readings). GPU: Average 20%; busiest recorded minute "
      "20% at 2:00\u202FPM (60 s of readings). Thermal state: Fair <1 min (17%), serious 0 min (0%), critical 0 min "
      "(0%) of 2 min known");
}

TEST(DayReadoutTest, APastDaySummarizedInAnotherTimeZoneSaysItIsApproximate) {
  // A day summary written while the computer was on UTC, read back in India (+5:30): it lands on
  // the local day that holds its midpoint, and its busiest minute reads in local time.
  UsageTotals totals = busyMinute(at(utc, 2025, 3, 1, 10, 0), 0.5).totals;
  // This report has no other readings, so emptying swap here leaves the whole period without it,
  // and the line says "Not read on this computer".
  totals.swap = {};
  totals.cpu = {60, 30, 0, 0.5};
  // 2 busy seconds of 20 give the 10% average, but 20 s is under the 30 s a minute needs to be
  // named as the busiest.
  totals.gpu = {20, 2, 0, 0.1};
  DaySummary summary;
  // The UTC day's midpoint is 12:00, which is 17:30 on the same date in India, so the summary
  // counts for March 1. The busiest minute, 10:00 UTC, reads 3:30 PM.
  summary.startMinute = at(utc, 2025, 3, 1).minuteFloor();
  summary.endMinute = at(utc, 2025, 3, 2).minuteCeil();
  summary.firstMinute = at(utc, 2025, 3, 1, 10, 0).minuteFloor();
  summary.lastMinute = summary.firstMinute;
  summary.totals = totals;
  summary.busiestCPU = LoadMinute{at(utc, 2025, 3, 1, 10, 0), 0.5, 60};

  const Date through = at(kolkata, 2025, 3, 5, 9, 0);
  // The day summary is the sole source of readings here; the list before it is empty.
  const HistoryReport report({}, {summary}, HistoryWindow(HistoryRange::last(7), through, kolkata), through,
                             std::nullopt, HistoryRange::last(7));
  const auto day = std::find_if(report.days.begin(), report.days.end(),
                                [](const HistoryReport::Day& d) { return d.totals.observedSeconds > 0; });
  // Has to stop the test, since `day` is dereferenced next.
  ASSERT_NE(day, report.days.end());
  ASSERT_TRUE(day->isApproximate);
  const DayReadout readout(*day, datesIn(kolkata), report.totals);

  EXPECT_EQ(readout.title, "Sat, Mar 1");
  // A past day has no status; that it is approximate is told by the Time zone line at the end.
  EXPECT_EQ(readout.status, std::nullopt);
  EXPECT_EQ(readout.lines,
            (std::vector<Line>{
                {"Recorded", "1 min"},
                {"Coverage", "GPU <1 min of 1 min recorded"},
                {"Memory pressure", "Warning <1 min (20%), critical <1 min (5%) of 1 min known"},
                {"Swap", "Not read on this computer"},
                {"CPU", "Average 50%; busiest recorded minute 50% at 3:30\u202FPM (60 s of readings)"},
                {"GPU", "Average 10%; no minute with 30 s of readings"},
                {"Thermal state", "Fair <1 min (17%), serious 0 min (0%), critical 0 min (0%) of 1 min known"},
                {"Time zone", "Summarized in another time zone; approximate for this day"},
            }));
}

// An empty day is reduced to its title, with the status if it is today, and "No readings".
TEST(DayReadoutTest, ADayWithoutReadingsHasNoLines) {
  const Date through = at(utc, 2025, 3, 3, 9, 0);
  const HistoryReport report = emptyReport(utc, HistoryRange::last(2), through);
  const DayReadout yesterday(report.days.front(), datesIn(utc), report.totals);
  EXPECT_FALSE(yesterday.isRecorded);
  EXPECT_TRUE(yesterday.lines.empty());
  EXPECT_EQ(yesterday.accessibilityText(), "Sun, Mar 2: No readings");
  EXPECT_EQ(DayReadout(report.days.back(), datesIn(utc), report.totals).accessibilityText(),
            "Mon, Mar 3, Today, so far: No readings");
}

// A German day ends with the abbreviation's full stop ("Fr., 4. Dez."): read aloud, no second one follows it.
TEST(DayReadoutTest, AGermanDayIsReadWithOneFullStop) {
  // December 4, 2020 is a Friday, two days before `through`, so the title carries no status and
  // its own full stop comes right before the first line.
  const Date through = at(berlin, 2020, 12, 6, 9, 0);
  const HistoryReport report =
      loadedReport(berlin, HistoryRange::last(7), through, {busyMinute(at(berlin, 2020, 12, 4, 14, 0), 0.5)});
  const auto day = std::find_if(report.days.begin(), report.days.end(),
                                [](const HistoryReport::Day& d) { return d.totals.observedSeconds > 0; });
  ASSERT_NE(day, report.days.end());
  const DayReadout readout(*day, {berlin, QLocale(QLocale::German, QLocale::Germany)}, report.totals);
  // The title comes from the locale's data. Were it to end without a full stop, the checks below
  // would not exercise the case they are for.
  ASSERT_TRUE(readout.title.endsWith(u'.')) << readout.title.toStdString();
  const QString text = readout.accessibilityText();
  EXPECT_TRUE(text.startsWith(readout.title + QStringLiteral(" Recorded: "))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral(".."))) << text.toStdString();
}

// Tuesday's empty GPU reads "No readings" because Monday has some in the period totals. Thermal
// state is empty in those totals too, so it is named as not read and is left out of Coverage:
// Monday has no Coverage line at all.
TEST(DayReadoutTest, AFigureNeverReadInThePeriodIsNamedNotCounted) {
  // GPU read on Monday only; no thermal state on any day.
  MinuteSummary monday = busyMinute(at(utc, 2025, 3, 3, 10, 0), 0.5);
  monday.totals.thermal = {};
  MinuteSummary tuesday = busyMinute(at(utc, 2025, 3, 4, 10, 0), 0.5);
  tuesday.totals.thermal = {};
  tuesday.totals.gpu = {};
  const Date through = at(utc, 2025, 3, 5, 9, 0);
  const HistoryReport report = loadedReport(utc, HistoryRange::last(7), through, {monday, tuesday});
  // `day` is a date in March 2025 that must be in the report, because the search result is
  // dereferenced directly. Days are matched by their exact UTC midnight.
  const auto readoutOf = [&](int day) {
    const auto found = std::find_if(report.days.begin(), report.days.end(), [&](const HistoryReport::Day& d) {
      return d.interval.start == at(utc, 2025, 3, day);
    });
    return DayReadout(*found, datesIn(utc), report.totals);
  };
  // Gives nullopt when no line has the label, so a test can expect a line to be absent.
  const auto valueOf = [](const DayReadout& readout, const QString& label) {
    for (const Line& line : readout.lines) {
      if (line.label == label) return std::optional<QString>(line.value);
    }
    return std::optional<QString>();
  };
  struct Case {
    int day;
    std::optional<QString> coverage;
    QString gpu;
  };
  const std::vector<Case> cases{
      {3, std::nullopt, "Average 20%; busiest recorded minute 20% at 10:00\u202FAM (60 s of readings)"},
      {4, "GPU 0 min of 1 min recorded", "No readings"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    const DayReadout readout = readoutOf(c.day);
    EXPECT_EQ(valueOf(readout, "Coverage"), c.coverage);
    EXPECT_EQ(valueOf(readout, "GPU"), c.gpu);
    EXPECT_EQ(valueOf(readout, "Thermal state"), "Not read on this computer");
    EXPECT_TRUE(readout.accessibilityText().contains("Thermal state: Not read on this computer"));
  }
}

// A selection is kept when it equals the start of a day from the first recorded one up to today,
// even if that day itself has no readings. A time within a day is not rounded down to its start.
TEST(DayReadoutTest, ASelectedDayIsKeptOnlyWhileItStartsARecordedDay) {
  const Date through = at(utc, 2025, 3, 5, 9, 0);
  // Held as an optional because that is what recordedDayStart takes; the last check passes no
  // report.
  const std::optional<HistoryReport> report =
      loadedReport(utc, HistoryRange::last(7), through, {busyMinute(at(utc, 2025, 3, 3, 10, 0), 0.5)});
  struct Case {
    const char* name;
    std::optional<Date> selected;
    bool kept;
  };
  const std::vector<Case> cases{
      {"the first recorded day", at(utc, 2025, 3, 3), true},
      {"a later day without readings", at(utc, 2025, 3, 4), true},
      {"today", at(utc, 2025, 3, 5), true},
      {"inside a recorded day", at(utc, 2025, 3, 3, 10, 0), false},
      {"before the first recorded day", at(utc, 2025, 3, 2), false},
      {"no selection", std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HistoryReport::recordedDayStart(c.selected, report), c.kept ? c.selected : std::nullopt);
  }
  EXPECT_EQ(HistoryReport::recordedDayStart(at(utc, 2025, 3, 3), std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace tw
