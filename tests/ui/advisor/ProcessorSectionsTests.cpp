/*
 * Checks the texts and chart values that the processor and thermal sections derive from a report.
 * Summaries held in seconds go through static functions whose rows and bars are compared with
 * exact values, while coverage lines are read from constructed sections. One test follows the name
 * of the busiest minute through the CPU section, the day readout, the Markdown copy and the image.
 * Expected times are formatted with the same UTC dates that the tested code receives, so they hold
 * in any time zone.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "FakeReportRecorder.h"
#include "FigurePrint.h"
#include "analysis/DayReadout.h"
#include "analysis/MarkdownReport.h"
#include "analysis/ReportShareContent.h"
#include "ui/advisor/DaySelection.h"
#include "ui/advisor/LoadSection.h"
#include "ui/advisor/ReportSection.h"
#include "ui/advisor/ThermalSection.h"
#include "ui/kit/Disclosure.h"
#include "ui/kit/ViewContext.h"

namespace tw {

namespace {

constexpr Date kNow{1'700'000'000};
const QString kDash = QStringLiteral("\u2013");

TEST(LoadSectionTest, Rows) {
  struct Case {
    const char* name;
    LoadSummary load;
    std::optional<LoadMinute> busiest;
    Figures expected;
  };
  const Date minute = kNow - 7200;
  const QString at = " at " + test::utcDates().dayAndTime(minute);
  // A summary holds the seconds read, the busy seconds, the seconds at 90% or more, and the peak:
  // 900 busy of 3600 s is 25%, and 1800 s is 30 min or 50%. Shares close to an end are not rounded
  // onto it: 10 of 36000 s shows <1%, and 35900 of 36000 s shows >99%. Without a busiest minute
  // its row is left out.
  const std::vector<Case> cases{
      {"no CPU readings", {}, std::nullopt, {{"Average", kDash}, {"At least 90% busy, in total", kDash}}},
      {"a busiest minute",
       {3600, 3600 * 0.25, 1800, 0.99},
       LoadMinute{minute, 0.874, 42},
       {{"Average", "25%"},
        {"At least 90% busy, in total", "30 min (50%)"},
        {"Busiest recorded minute", "87%" + at + " (42 s of readings)"}}},
      {"a tiny share",
       {36000, 3600, 10, 0.5},
       std::nullopt,
       {{"Average", "10%"}, {"At least 90% busy, in total", "<1 min (<1%)"}}},
      {"nearly all",
       {36000, 36000 * 0.95, 35900, 1},
       std::nullopt,
       {{"Average", "95%"}, {"At least 90% busy, in total", "9 h 58 min (>99%)"}}},
      // Today's first minutes, begun and read partway through, lift the average above every full one.
      {"shorter minutes busier than the busiest",
       {93, 0.96 * 60 + 33, 93, 1},
       LoadMinute{minute, 0.96, 60},
       {{"Average", "97%"},
        {"At least 90% busy, in total", "2 min (100%)"},
        {"Busiest minute with at least 30 s of readings", "96%" + at + " (60 s of readings)"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // In the last case the average is (57.6 + 33) / 93 ≈ 97.4%, above the 96% of the busiest
    // minute. "Busiest recorded minute" would then contradict the average, so the row names the 30
    // s of readings a minute needs to count.
    EXPECT_EQ(LoadSection::figures(c.load, c.busiest, test::utcDates()), c.expected);
  }
}

TEST(LoadSectionTest, CoverageChartAndDisclosure) {
  struct Case {
    const char* name;
    double cpuSeconds;  // of 3 days of 3600 s each
    std::optional<QString> coverage;
    bool details;
  };
  // The three days hold 10800 s. A shortfall of one second counts as complete and gives no
  // coverage line; two seconds give one, although both of its figures read 3 h. Without any
  // readings the details are left out too.
  const std::vector<Case> cases{
      {"none with observed time", 0, "No CPU readings in the recorded time", false},
      {"one second short", 3 * 3600 - 1, std::nullopt, true},
      {"two seconds short", 3 * 3600 - 2, "Over 3 h with CPU readings, of 3 h recorded", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HistoryReport report = test::makeReport(3, kNow, 3600);
    // Coverage is taken from the report's totals, so changing them is enough; the single days stay
    // as they were made.
    report.totals.cpu.seconds = c.cpuSeconds;
    ViewContext context;
    DaySelection selection;
    std::unique_ptr<ReportSection> section(new LoadSection::View(LoadSection::Processor::cpu, report,
                                                                 ChartDomain(report.recordedDays(), test::utcDates()),
                                                                 selection, &context, nullptr));
    EXPECT_EQ(section->coverage(), c.coverage);
    const QList<Disclosure*> details = section->findChildren<Disclosure*>();
    EXPECT_EQ(details.size(), c.details ? 1 : 0);
    if (!details.empty()) {
      EXPECT_FALSE(details[0]->isExpanded());
    }
  }
  HistoryReport report = test::makeReport(3, kNow, 3600);
  report.totals.gpu.seconds = 0;
  ViewContext context;
  DaySelection selection;
  std::unique_ptr<ReportSection> gpu(new LoadSection::View(LoadSection::Processor::gpu, report,
                                                           ChartDomain(report.recordedDays(), test::utcDates()),
                                                           selection, &context, nullptr));
  EXPECT_EQ(gpu->coverage(), "No GPU readings in the recorded time");
}

TEST(LoadSectionTest, ChartDays) {
  HistoryReport report = test::makeReport(3, kNow, 3600);
  // Day 0 has no CPU readings, day 1 averages 1440 / 3600 = 40% with a busiest minute, and day 2
  // gets a single minute of GPU readings.
  report.days[0].totals.cpu = {};
  report.days[1].totals.cpu = {3600, 3600 * 0.4, 0, 0.7};
  report.days[1].busiestCPUMinute = LoadMinute{report.days[1].interval.start + 3600, 0.66, 60};
  report.days[2].totals.gpu = {60, 30, 0, 0.5};
  const DailyChart::Config cpu = LoadSection::chart(LoadSection::Processor::cpu, test::utcDates());
  EXPECT_FALSE(cpu.isRecorded(report.days[0]));
  // An absent value, not 0, keeps a day without readings from looking like an idle one.
  EXPECT_EQ(cpu.bars[0].value(report.days[0]), std::nullopt);
  EXPECT_DOUBLE_EQ(*cpu.bars[0].value(report.days[1]), 0.4);
  EXPECT_DOUBLE_EQ(*cpu.points->value(report.days[1]), 0.66);
  EXPECT_FALSE(cpu.points->color);
  EXPECT_EQ(cpu.describe(report.days[0]), "No readings");
  EXPECT_TRUE(cpu.describe(report.days[1]).startsWith("Average 40%; busiest recorded minute 66% at "));
  const DailyChart::Config gpu = LoadSection::chart(LoadSection::Processor::gpu, test::utcDates());
  ASSERT_TRUE(gpu.bars[0].color);
  EXPECT_EQ(std::get<Style::NamedColor>(*gpu.bars[0].color), Style::NamedColor::purple);
  // Day 1 has CPU readings but none for the GPU, so a day counts as recorded for one processor and
  // not for the other.
  EXPECT_FALSE(gpu.isRecorded(report.days[1]));
  EXPECT_TRUE(gpu.isRecorded(report.days[2]));
}

TEST(LoadSectionTest, PeakFigures) {
  // The figure is the fourth value of the summary, 0.97; the average of the same summary would be
  // 30 / 60 = 50%.
  const Figures expected{{"Peak reading (1\u20135 s)", "97%"}};
  EXPECT_EQ(LoadSection::peakFigures({60, 30, 0, 0.97}), expected);
}

// The busiest minute is named one way wherever the report goes: the window's CPU section, its day readout, the
// copied Markdown and the image. Where minutes of fewer than 30 s of readings lift the average above it (a day
// begun and read partway through minutes), it is named by the readings it needs, which its 60 s meet.
TEST(BusiestMinuteWordingTest, TheWindowTheCopyAndTheImageNameItAlike) {
  struct Case {
    const char* what;
    LoadSummary cpu;
    QString name;
  };
  // Both averages are set against a busiest minute of 96%: 25% lies below it and about 97.4% above
  // it, which is what switches the name.
  const std::vector<Case> cases{
      {"the average below it", {3600, 3600 * 0.25, 60, 0.99}, "busiest recorded minute"},
      {"shorter minutes lift the average above it",
       {93, 0.96 * 60 + 33, 93, 1},
       "busiest minute with at least 30 s of readings"},
  };
  const Format::ReportDates dates = test::utcDates();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HistoryReport report = test::makeReport(1, kNow, c.cpu.seconds);
    HistoryReport::Day& day = report.days.back();
    day.totals.cpu = c.cpu;
    day.busiestCPUMinute = LoadMinute{kNow - 600, 0.96, 60};
    // The report has one day, so its totals and busiest minute are copied from that day. Texts
    // drawn from the report and from the day must therefore agree.
    report.totals = day.totals;
    report.busiestCPUMinute = day.busiestCPUMinute;
    const QString value = "96% at " + dates.dayAndTime(kNow - 600);

    // The name opens a row in the section and so takes a capital; the readout and the Markdown use
    // it in lower case after other words.
    QString section = c.name;
    section[0] = section[0].toUpper();
    const Figures rows = LoadSection::figures(report.totals.cpu, report.busiestCPUMinute, dates);
    EXPECT_EQ(rows.back(), (Figure{section, value + " (60 s of readings)"}));

    const DayReadout readout(day, dates, report.totals);
    const auto cpu = std::ranges::find(readout.lines, QStringLiteral("CPU"), &DayReadout::Line::label);
    // The iterator is dereferenced next, so a readout without a CPU line has to end the test here.
    ASSERT_NE(cpu, readout.lines.end());
    EXPECT_TRUE(cpu->value.endsWith("; " + c.name + " 96% at " + dates.time(kNow - 600) + " (60 s of readings)"))
        << cpu->value.toStdString();

    const QString markdown = HistorySummary::markdownReport(
        report, std::nullopt, kNow, dates.locale, QStringLiteral("on"), false, std::nullopt,
        QStringLiteral("Whole period"), false, true, TemperatureUnit::celsius);
    EXPECT_TRUE(markdown.contains("\n| CPU " + c.name + " | " + value + " (UTC+00:00), 60 s of readings |"))
        << markdown.toStdString();

    // The image names no busiest minute; were it to, it would name it so.
    const ReportShareContent image(report, std::nullopt, kNow, dates.locale, true, std::nullopt,
                                   QStringLiteral("Whole period"), false, false, std::nullopt);
    for (const QString& line : image.textLines()) {
      if (line.contains(QStringLiteral("busiest"), Qt::CaseInsensitive)) {
        EXPECT_TRUE(line.contains(c.name)) << line.toStdString();
      }
    }
  }
}

TEST(ThermalSectionTest, Rows) {
  struct Case {
    const char* name;
    ThermalDurations thermal;
    TemperatureSummary temperature;
    TemperatureUnit unit;
    Figures expected;
  };
  // The durations are nominal, fair, serious, critical and unknown. Shares are of the first four:
  // 36000 of 72000 s is 50%, where counting the unknown 7200 s would give about 45%. With unknown
  // time alone there is nothing to divide by, so the rows show a dash. Zero unknown time drops its
  // row, and an empty temperature summary drops both sensor rows. In the last case the average is
  // 180000 / 3600 = 50 °C, which is 122°F.
  const std::vector<Case> cases{
      {"shares of known time only",
       {36000, 36000, 0, 0, 7200},
       {},
       TemperatureUnit::celsius,
       {{"Nominal", "10 h (50%)"},
        {"Fair (slightly elevated)", "10 h (50%)"},
        {"Serious", "0 min (0%)"},
        {"Critical", "0 min (0%)"},
        {"Unknown", "2 h, not included in the shares"}}},
      {"only unknown",
       {0, 0, 0, 0, 600},
       {},
       TemperatureUnit::celsius,
       {{"Nominal", kDash},
        {"Fair (slightly elevated)", kDash},
        {"Serious", kDash},
        {"Critical", kDash},
        {"Unknown", "10 min, not included in the shares"}}},
      {"temperatures in Fahrenheit",
       {3600, 0, 0, 0, 0},
       {3600, 3600 * 50.0, 100},
       TemperatureUnit::fahrenheit,
       {{"Nominal", "1 h (100%)"},
        {"Fair (slightly elevated)", "0 min (0%)"},
        {"Serious", "0 min (0%)"},
        {"Critical", "0 min (0%)"},
        {"Chip sensor maximum, average", "122°F over 1 h of readings"},
        {"Highest sampled reading", "212°F"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UsageTotals totals;
    totals.thermal = c.thermal;
    totals.temperature = c.temperature;
    EXPECT_EQ(ThermalSection::figures(totals, c.unit), c.expected);
  }
}

TEST(ThermalSectionTest, CoverageAndChartDays) {
  HistoryReport report = test::makeReport(3, kNow, 3600);
  // Known time is 72000 s (20 h), and the unknown 7200 s bring it to the 79200 s (22 h) set as
  // observed. The coverage text quotes all three, so these numbers have to be changed together.
  report.totals.thermal = {36000, 36000, 0, 0, 7200};
  report.totals.observedSeconds = 79200;
  ViewContext context;
  DaySelection selection;
  std::unique_ptr<ReportSection> section(new ThermalSection::View(report, TemperatureUnit::celsius,
                                                                  ChartDomain(report.recordedDays(), test::utcDates()),
                                                                  selection, &context, nullptr));
  EXPECT_EQ(section->coverage(), "Shares of 20 h with known thermal state, of 22 h recorded; 2 h unknown");
  report.totals.thermal = {0, 0, 0, 0, 600};
  std::unique_ptr<ReportSection> unknown(new ThermalSection::View(report, TemperatureUnit::celsius,
                                                                  ChartDomain(report.recordedDays(), test::utcDates()),
                                                                  selection, &context, nullptr));
  EXPECT_EQ(unknown->coverage(), "No known thermal state in the recorded time");

  const DailyChart::Config chart = ThermalSection::chart();
  HistoryReport::Day nominal = report.days[0];
  nominal.totals.thermal = {3600, 0, 0, 0, 0};
  EXPECT_TRUE(chart.isRecorded(nominal));
  // A nominal day is recorded but its bars are 0: they stand for the elevated states, so zero
  // means calm here and not missing.
  for (const DailyChart::Series& series : chart.bars) EXPECT_EQ(series.value(nominal), 0.0);
  HistoryReport::Day hot = report.days[1];
  hot.totals.thermal = {1800, 3600, 1800, 0, 0};
  // Bars are in hours and begin with fair: 3600 s gives 1.0, and 1800 s of serious gives 0.5.
  EXPECT_DOUBLE_EQ(*chart.bars[0].value(hot), 1.0);
  EXPECT_DOUBLE_EQ(*chart.bars[1].value(hot), 0.5);
  HistoryReport::Day unknownDay = report.days[2];
  unknownDay.totals.thermal = {0, 0, 0, 0, 600};
  // Unknown time does not make a day recorded, yet the description still says how long it lasted.
  EXPECT_FALSE(chart.isRecorded(unknownDay));
  EXPECT_EQ(chart.describe(unknownDay), "Unknown for 10 min");
}

}  // namespace
}  // namespace tw
