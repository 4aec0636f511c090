/*
 * Checks the text and chart settings that the pressure and swap sections derive from usage totals.
 * Most tests fill a few fields of the totals or of a made-up report, call a static function of the
 * section and compare the rows it returns, so no widget is needed. Averages are stored as weighted
 * sums, value times seconds, and become readable only when divided by the right time. Much of the
 * checking is about that division: which seconds count, and what shows when there are none or the
 * sum is damaged. The last test builds both sections as widgets for their coverage lines and
 * closed details.
 */
#include <gtest/gtest.h>

#include <limits>

#include "FakeReportRecorder.h"
#include "FigurePrint.h"
#include "ui/advisor/DaySelection.h"
#include "ui/advisor/PressureSection.h"
#include "ui/advisor/ReportSection.h"
#include "ui/advisor/SwapSection.h"
#include "ui/kit/Disclosure.h"
#include "ui/kit/ViewContext.h"

namespace tw {

namespace {

constexpr Date kNow{1'700'000'000};
// Sizes are binary throughout: the rows print 2^20 bytes as 1 MB and 2^30 as 1.0 GB.
constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
// Shown in place of a value that can't be worked out, as distinct from a true zero.
const QString kDash = QStringLiteral("\u2013");

// A missing row gives a text of its own, so it can't be mistaken for a row that shows a dash.
QString valueOf(const Figures& figures, const QString& label) {
  for (const Figure& figure : figures) {
    if (figure.label == label) return figure.value;
  }
  return QStringLiteral("<none>");
}

QStringList labels(const Figures& figures) {
  QStringList result;
  for (const Figure& figure : figures) result << figure.label;
  return result;
}

TEST(PressureSectionTest, Rows) {
  struct Case {
    const char* name;
    PressureDurations pressure;
    SwapSummary swap;
    QStringList labels;
    Figures expected;  // checked values
  };
  SwapSummary counted;
  counted.counterSeconds = 3600;
  counted.swappedOut = 300 * kMiB;
  counted.swappedIn = 20 * kMiB;
  SwapSummary occupiedOnly;
  occupiedOnly.occupiedSeconds = 100;
  // 100 s at 512 MB each; divided by the 100 occupied seconds this gives back the average of 512
  // MB.
  occupiedOnly.occupiedWeightedSum = 100.0 * 512 * kMiB;
  occupiedOnly.occupiedPeak = kGiB;
  // Shares divide by known time alone: 3600 of 7200 s is 50%, with the 7200 unknown seconds left
  // out. A zero share reads "0 min (0%)" when some time is known and a dash when none is. The
  // compressed memory row appears even if all recorded time is unknown, and goes only when nothing
  // is recorded. The swap row shows traffic when there are counters, and occupancy when there is
  // only that.
  const std::vector<Case> cases{
      {"shares of known time only",
       {3600, 3600, 0, 7200},
       {},
       {"Normal", "Elevated (warning)", "Critical", "Unknown", "Compressed memory, average"},
       {{"Normal", "1 h (50%)"},
        {"Elevated (warning)", "1 h (50%)"},
        {"Critical", "0 min (0%)"},
        {"Unknown", "2 h, not included in the shares"}}},
      {"no known time",
       {0, 0, 0, 600},
       {},
       {"Normal", "Elevated (warning)", "Critical", "Unknown", "Compressed memory, average"},
       {{"Normal", kDash}, {"Critical", kDash}, {"Unknown", "10 min, not included in the shares"}}},
      {"swap counters",
       {3600, 0, 0, 0},
       counted,
       {"Normal", "Elevated (warning)", "Critical", "Compressed memory, average", "Swap written / read back"},
       {{"Swap written / read back", "300 MB / 20 MB"}}},
      {"swap occupancy without counters",
       {3600, 0, 0, 0},
       occupiedOnly,
       {"Normal", "Elevated (warning)", "Critical", "Compressed memory, average", "Swap occupied on disk"},
       {{"Swap occupied on disk", "average 512 MB, peak 1.0 GB"}}},
      {"nothing known", {}, {}, {"Normal", "Elevated (warning)", "Critical"}, {{"Elevated (warning)", kDash}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UsageTotals totals;
    totals.memory.pressure = c.pressure;
    totals.swap = c.swap;
    const Figures rows = PressureSection::figures(totals);
    // Compares the whole list of labels and its order; the loop below checks just the values named
    // in the case.
    EXPECT_EQ(labels(rows), c.labels);
    for (const Figure& figure : c.expected)
      EXPECT_EQ(valueOf(rows, figure.label), figure.value) << figure.label.toStdString();
  }
}

TEST(PressureSectionTest, DamagedAveragesShowADash) {
  struct Case {
    const char* name;
    double weightedSum;
    QString compressed;
  };
  // Each sum is divided by the 3600 s set below. The last case averages 2^64 bytes, one more than
  // a 64-bit count can hold, so it must be caught before it is converted to an integer.
  const std::vector<Case> cases{
      {"a sound average", 3600.0 * 256 * kMiB, "256 MB"},
      {"negative", -3600.0 * kGiB, kDash},
      {"not finite", std::numeric_limits<double>::infinity(), kDash},
      {"not a number", std::numeric_limits<double>::quiet_NaN(), kDash},
      {"beyond the byte range", 3600.0 * 0x1p64, kDash},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UsageTotals totals;
    totals.memory.pressure.normal = 3600;
    totals.memory.compressedWeightedSum = c.weightedSum;
    EXPECT_EQ(valueOf(PressureSection::figures(totals), "Compressed memory, average"), c.compressed);
  }
}

TEST(PressureSectionTest, RamUsedFigures) {
  UsageTotals totals;
  EXPECT_TRUE(PressureSection::usedFigures(totals).empty());
  // The average divides by all recorded time, unknown pressure included: 2250 / 3600 is 62.5%,
  // shown as 63%. Dividing by the 1800 known seconds would give 125%.
  totals.memory.pressure = {1800, 0, 0, 1800};
  totals.memory.usedWeightedSum = 3600 * 0.625;
  totals.memory.usedPeak = 0.91;
  const Figures expected{{"RAM used, average", "63%"}, {"RAM used, highest reading", "91%"}};
  EXPECT_EQ(PressureSection::usedFigures(totals), expected);
}

TEST(SwapSectionTest, Rows) {
  struct Case {
    const char* name;
    SwapSummary swap;
    std::optional<SwapMinute> busiest;
    Figures expected;
  };
  const Date minuteStart = kNow - 3 * 3600;
  const QString at = " at " + test::utcDates().dayAndTime(minuteStart);
  auto swap = [](double counterSeconds, std::uint64_t out, std::uint64_t in, double active) {
    SwapSummary s;
    s.counterSeconds = counterSeconds;
    s.swappedOut = out;
    s.swappedIn = in;
    s.activeSeconds = active;
    return s;
  };
  // The busiest minute's share is taken of writes and reads together: 15 of 10 + 5 MB is all of
  // them, 1024 of 1536 + 512 MB is 50%. Active time is rounded up to whole minutes, so 61 s reads
  // "at most 2 min", while 30 s reads "less than 1 min". With no counter time a single row
  // replaces the rest, so that unread counters don't look like zero traffic.
  const std::vector<Case> cases{
      {"unreadable counters",
       swap(0, 0, 0, 0),
       std::nullopt,
       {{"Swap traffic", "Not available: the swap counters couldn't be read"}}},
      {"no traffic",
       swap(3600, 0, 0, 0),
       std::nullopt,
       {{"Written to swap", "0 MB"}, {"Read back from swap", "0 MB"}, {"Intervals with swap traffic", "none"}}},
      {"less than a minute",
       swap(3600, 10 * kMiB, 5 * kMiB, 30),
       SwapMinute{minuteStart, 15 * kMiB, 42},
       {{"Written to swap", "10 MB"},
        {"Read back from swap", "5 MB"},
        {"Most swap traffic in a minute", "15 MB" + at + " (42 s of readings), all of the recorded reads and writes"},
        {"Intervals with swap traffic", "less than 1 min"}}},
      {"a minute and a second",
       swap(3600, 1536 * kMiB, 512 * kMiB, 61),
       SwapMinute{minuteStart, 1024 * kMiB, 60},
       {{"Written to swap", "1.5 GB"},
        {"Read back from swap", "512 MB"},
        {"Most swap traffic in a minute",
         "1.0 GB" + at + " (60 s of readings), about 50% of the recorded reads and writes"},
        {"Intervals with swap traffic", "at most 2 min"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HistoryReport report = test::makeReport(3, kNow, 3600);
    report.totals.swap = c.swap;
    report.busiestSwapMinute = c.busiest;
    EXPECT_EQ(SwapSection::figures(report, test::utcDates()), c.expected);
  }
}

TEST(SwapSectionTest, MoreFiguresSumWithSaturation) {
  UsageTotals totals;
  EXPECT_TRUE(SwapSection::moreFigures(totals).empty());
  // 200 MB written and read over 2 h of readings gives 100 MB per hour.
  totals.swap.counterSeconds = 7200;
  totals.swap.swappedOut = 100 * kMiB;
  totals.swap.swappedIn = 100 * kMiB;
  totals.swap.occupiedSeconds = 10;
  totals.swap.occupiedWeightedSum = 10.0 * 2 * kGiB;
  totals.swap.occupiedPeak = 3 * kGiB;
  const Figures expected{{"Average traffic", "100 MB per hour of readings"},
                         {"Swap space in use", "Average 2.0 GB, peak 3.0 GB"}};
  EXPECT_EQ(SwapSection::moreFigures(totals), expected);
  // A damaged pair of counters near the top of the range neither wraps round nor ends the program.
  totals.swap.swappedOut = std::numeric_limits<std::uint64_t>::max();
  // Plain 64-bit addition would wrap to 4 bytes and show a tiny but believable rate; the dash
  // shows that the total is not taken as a real amount.
  totals.swap.swappedIn = 5;
  totals.swap.counterSeconds = 3600;
  EXPECT_EQ(SwapSection::moreFigures(totals)[0].value, kDash + " per hour of readings");
}

TEST(SwapSectionTest, ChartUnitFromTheLargestRecordedDay) {
  struct Case {
    const char* name;
    std::uint64_t out;
    std::uint64_t in;
    bool gigabytes;
  };
  // The unit turns to gigabytes when a day's writes and reads together reach 2^30 bytes: 600 + 300
  // MB stays below, and so does 2^30 - 1. In the last case a wrapping sum would be 0 and wrongly
  // pick megabytes.
  const std::vector<Case> cases{
      {"900 MB together", 600 * kMiB, 300 * kMiB, false},
      {"one byte short of 2^30", kGiB - 1, 0, false},
      {"2^30 across both", kGiB - kMiB, kMiB, true},
      {"1.5 GB written", 1536 * kMiB, 0, true},
      {"near the top of the range", std::numeric_limits<std::uint64_t>::max(), 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HistoryReport report = test::makeReport(5, kNow, 3600);
    // Only the middle day is changed, so one large day is enough to set the unit for the whole
    // chart.
    report.days[2].totals.swap.swappedOut = c.out;
    report.days[2].totals.swap.swappedIn = c.in;
    EXPECT_EQ(SwapSection::chartUnit(report),
              c.gigabytes ? DailyChart::Unit::gigabytes() : DailyChart::Unit::megabytes());
  }
  EXPECT_EQ(SwapSection::chartUnit(test::makeReport(5, kNow, 0)), DailyChart::Unit::megabytes());
}

TEST(SwapSectionTest, ChartDaysAndTheirDescriptions) {
  HistoryReport report = test::makeReport(3, kNow, 3600);
  // Only this day gets counter time. The day before it comes from the same made-up report but
  // doesn't count as recorded here, because this chart goes by the swap counters.
  report.days[1].totals.swap.counterSeconds = 3600;
  report.days[1].totals.swap.swappedOut = 1536 * kMiB;
  report.days[1].totals.swap.swappedIn = 512 * kMiB;
  // The day's 2048 MB together pick gigabytes, and the bars are scaled to that unit: 1536 / 1024
  // is 1.5 and 512 / 1024 is 0.5. The description picks a unit for each amount instead, hence "512
  // MB".
  const DailyChart::Config config = SwapSection::chart(SwapSection::chartUnit(report));
  EXPECT_EQ(config.unit, DailyChart::Unit::gigabytes());
  EXPECT_FALSE(config.isRecorded(report.days[0]));
  EXPECT_TRUE(config.isRecorded(report.days[1]));
  EXPECT_DOUBLE_EQ(*config.bars[0].value(report.days[1]), 1.5);
  EXPECT_DOUBLE_EQ(*config.bars[1].value(report.days[1]), 0.5);
  EXPECT_EQ(config.describe(report.days[1]), "1.5 GB written, 512 MB read back");
}

TEST(MemorySectionsTest, CoverageLinesAndCollapsedDisclosures) {
  HistoryReport report = test::makeReport(3, kNow, 3600);
  // Three hours are recorded but none with a known pressure, which must read differently from
  // having no records.
  report.totals.memory.pressure = {0, 0, 0, 3 * 3600};
  report.totals.swap.counterSeconds = 0;
  ViewContext context;
  DaySelection selection;
  // With no parent widget the pointers own the sections. The context and selection are declared
  // earlier, so they outlive both.
  std::unique_ptr<ReportSection> pressure(new PressureSection::View(report.totals, &context, nullptr));
  std::unique_ptr<ReportSection> swap(new SwapSection::View(
      report, ChartDomain(report.recordedDays(), test::utcDates()), selection, &context, nullptr));
  EXPECT_EQ(pressure->coverage(), "No known pressure in the recorded time");
  EXPECT_EQ(swap->coverage(), "No swap counters in the recorded time");
  for (ReportSection* section : {pressure.get(), swap.get()}) {
    const QList<Disclosure*> details = section->findChildren<Disclosure*>();
    // Stops the test here if the count is wrong, so that the next line doesn't read from an empty
    // list.
    ASSERT_EQ(details.size(), 1);
    EXPECT_FALSE(details[0]->isExpanded());
  }
}

}  // namespace
}  // namespace tw
