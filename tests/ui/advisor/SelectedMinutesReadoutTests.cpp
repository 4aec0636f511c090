/*
 * Checks the texts and app columns shown for a selected stretch of minutes. The first tests call
 * the static text functions with hand-made totals, so each expected figure can be worked out from
 * the input. The last one drives a real model through a source that only stores its callbacks. The
 * test decides when each answer arrives and can therefore look at the readout before and after it.
 */
#include <gtest/gtest.h>

#include "FakeReportRecorder.h"
#include "ui/advisor/SelectedMinutesReadout.h"

namespace tw {
namespace {

using test::utcDates;
using Readout = SelectedMinutesReadout;

// Tuesday, March 5, 2024, 10:05 UTC.
constexpr std::int64_t kTenOhFive = 1'709'633'100 / 60;

// The end is exclusive: one minute from 10:05 ends at 10:06. Recorded minutes and observed seconds
// are independent, so the caller keeps them in step. Apps and their collection time stay at their
// defaults.
InspectedInterval intervalOf(std::int64_t minutes, int recorded, double observed) {
  InspectedInterval interval;
  interval.first = kTenOhFive;
  interval.end = kTenOhFive + minutes;
  interval.recordedMinutes = recorded;
  interval.totals.observedSeconds = observed;
  return interval;
}

// Byte-seconds are the footprint times the same 60 seconds they are later divided by, so the
// average equals `footprint`. An empty id gets the name "Nameless".
AppUsageRow app(const QString& id, double cpuSeconds, double footprint) {
  AppUsageRow row;
  row.app = {id, id.isEmpty() ? QStringLiteral("Nameless") : id.toUpper()};
  row.totals.observedSeconds = 60;
  row.totals.cpuSeconds = cpuSeconds;
  row.totals.cpuObservedSeconds = 60;
  row.totals.memoryByteSeconds = footprint * 60;
  row.totals.memorySeconds = 60;
  row.totals.memoryPeak = footprint;
  return row;
}

TEST(SelectedMinutesReadoutTest, Headings) {
  const InspectedInterval one = intervalOf(1, 1, 60);
  // The first check builds its text from the same formatter. The next one pins the beginning
  // literally, so a change in the formatter is noticed too.
  EXPECT_EQ(Readout::title(one, test::utcDates()), test::utcDates().weekday(Date::fromMinute(kTenOhFive)) + ", " +
                                                       test::utcDates().time(Date::fromMinute(kTenOhFive)) + " – " +
                                                       test::utcDates().time(Date::fromMinute(kTenOhFive + 1)));
  EXPECT_TRUE(Readout::title(one, test::utcDates()).startsWith("Tue, Mar 5, 10:05"));
  EXPECT_EQ(Readout::detail(one), "1 minute selected · readings in 1 of them · 1 min recorded");
  EXPECT_EQ(Readout::detail(intervalOf(4, 0, 0)), "4 minutes selected · readings in 0 of them · 0 min recorded");
}

TEST(SelectedMinutesReadoutTest, Lines) {
  UsageTotals busy;
  busy.observedSeconds = 600;
  // 300 over 600 seconds gives the 50% average, and the zero is the time at 90% or more.
  busy.cpu = {600, 300, 0, 0.7};
  // Known time is 480 + 120 = 600 seconds, so 120 elevated seconds are 2 of 10 minutes, or 20%.
  busy.memory.pressure = {480, 120, 0, 0};
  busy.swap.counterSeconds = 600;
  busy.swap.swappedOut = 512ull << 20;
  busy.swap.swappedIn = 38ull << 20;
  busy.thermal.nominal = 600;
  busy.temperature = {600, 600 * 70.0, 81.0};
  const std::vector<Readout::Line> lines = Readout::lines(busy, TemperatureUnit::fahrenheit);
  // Guards the fixed indexes below, because reading past the end of a vector is undefined.
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], (Readout::Line{"CPU", "average 50%; at least 90% for 0 min of 10 min of readings"}));
  EXPECT_EQ(lines[1], (Readout::Line{"RAM pressure", "elevated 2 min (20%) of 10 min known; critical 0 min"}));
  EXPECT_EQ(lines[2], (Readout::Line{"Swap", "512 MB written, 38 MB read back"}));
  EXPECT_EQ(lines[3].label, "Thermal state");
  EXPECT_EQ(lines[4].label, "Chip sensor maximum");
  EXPECT_TRUE(lines[4].value.contains("°F"));

  UsageTotals empty;
  const std::vector<Readout::Line> none = Readout::lines(empty, TemperatureUnit::celsius);
  // Without readings exactly four lines remain, and each says so instead of showing a zero.
  ASSERT_EQ(none.size(), 4u);
  for (const Readout::Line& line : none) EXPECT_EQ(line.value, "No readings") << line.label.toStdString();

  // The fourth value is unknown time. With no known time there is nothing to take a share of, so
  // the text gives only the 120 seconds as 2 min.
  PressureDurations unknownOnly{0, 0, 0, 120};
  EXPECT_EQ(Readout::pressureText(unknownOnly), "Unknown for 2 min");
}

TEST(SelectedMinutesReadoutTest, AppColumnsAndTheirEmptyTexts) {
  std::vector<AppUsageRow> apps;
  // CPU time rises with the index while the footprint falls, so the two columns must come out in
  // opposite orders: app6 leads CPU with 60 seconds, app0 leads memory with 7e8 bytes.
  for (int i = 0; i < 7; ++i) apps.push_back(app(QString("app%1").arg(i), 10.0 * i, 1e8 * (7 - i)));
  // Would lead both columns by far, so its absence shows that rows without an id are dropped
  // before the cut to five.
  apps.push_back(app("", 1000, 1e10));
  const std::vector<AppUsageRow> cpu = Readout::column(apps, AppUsageMetric::cpu);
  const std::vector<AppUsageRow> memory = Readout::column(apps, AppUsageMetric::memory);
  ASSERT_EQ(cpu.size(), 5u);
  ASSERT_EQ(memory.size(), 5u);
  EXPECT_EQ(cpu.front().app.id, "app6");
  EXPECT_EQ(memory.front().app.id, "app0");
  for (const auto* rows : {&cpu, &memory}) {
    for (const AppUsageRow& row : *rows) EXPECT_FALSE(row.app.id.isEmpty());
  }
  InspectedInterval interval = intervalOf(10, 10, 600);
  EXPECT_EQ(Readout::noAppsText(interval),
            "No app observations for these minutes: app recording was off, paused or not yet saved then.");
  // Collection time tells two empty cases apart: none means that apps were not recorded, while
  // some time without rows means that measurements were unavailable.
  interval.appCollectionSeconds = 30;
  EXPECT_EQ(Readout::noAppsText(interval), "App measurements are unavailable for these minutes.");
}

TEST(SelectedMinutesReadoutTest, FollowsTheModel) {
  std::vector<HistoryInspectionSource::DayDone> days;
  std::vector<HistoryInspectionSource::IntervalDone> intervals;
  HistoryInspectionSource source;
  // Answers nothing by itself and only keeps the callback. The vectors are captured by reference
  // and declared before the model, so they outlive it.
  source.day = [&days](const DateInterval&, QObject*, HistoryInspectionSource::DayDone done) {
    days.push_back(std::move(done));
  };
  source.interval = [&intervals](std::int64_t, std::int64_t, QObject*, HistoryInspectionSource::IntervalDone done) {
    intervals.push_back(std::move(done));
  };
  HistoryInspectionModel model(source, [] { return std::int64_t{0}; });
  // 605 minutes are 10 h 5 min, which takes 10:05 back to midnight UTC.
  const Date dayStart = Date::fromMinute(kTenOhFive - 605);
  InspectedDay day;
  day.day = {dayStart, dayStart + 86'400};
  day.firstMinute = kTenOhFive - 605;
  // Exclusive end: 1440 minutes after midnight, matching the 86,400 seconds of the day's interval.
  day.selectableEnd = day.firstMinute + 1440;
  day.hasMinuteDetail = true;
  model.loadDay(day.day);
  // Relies on loadDay() having asked the source before it returned, since back() on an empty
  // vector is undefined. The same holds for select() and the interval callbacks below.
  days.back()({day, std::nullopt});

  SelectedMinutesReadout readout(model, test::utcDates(), TemperatureUnit::celsius, nullptr);
  ASSERT_EQ(readout.shownTexts().size(), 1);
  EXPECT_TRUE(readout.shownTexts().front().startsWith("Choose a busy period"));
  model.select(kTenOhFive, kTenOhFive + 1);
  // Checked before the answer is delivered, the only moment at which the waiting text can be seen.
  EXPECT_EQ(readout.shownTexts(), QStringList{"Reading these minutes…"});
  InspectedInterval loaded = intervalOf(1, 1, 60);
  loaded.appTruncated = true;
  intervals.back()({loaded, std::nullopt});
  const QStringList texts = readout.shownTexts();
  EXPECT_TRUE(texts.contains("1 minute selected · readings in 1 of them · 1 min recorded"));
  EXPECT_TRUE(texts.contains("Some app observations were dropped while saving was unavailable."));
  EXPECT_TRUE(
      texts.contains("No app observations for these minutes: app recording was off, paused or not yet saved then."));

  // Long app names end in "…": the readout fits the inspector's narrowest sheet, 620 less its margins.
  model.select(kTenOhFive, kTenOhFive + 2);
  InspectedInterval withApps = intervalOf(2, 2, 120);
  withApps.apps = {app("org.example.image-manipulation-program-with-a-long-name", 90, 4e9),
                   app("org.example.another-program-whose-name-runs-on-and-on", 30, 6e9)};
  withApps.appCollectionSeconds = 120;
  // The second selection asked again, so back() is now the newer callback, not the one already
  // answered.
  intervals.back()({withApps, std::nullopt});
  // Measured once the long names are in place: 620 less 40 for the margins leaves 580.
  EXPECT_LE(readout.minimumSizeHint().width(), 580);
}

}  // namespace
}  // namespace tw
