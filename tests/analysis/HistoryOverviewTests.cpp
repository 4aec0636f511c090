/*
 * Checks the summary items that HistoryOverview derives from a period's totals: figure, sentence,
 * level and the comparison with the period before. Some tests call the function for a single item
 * with hand-made durations; others build a whole report and pass it to items(), which adds the
 * previous period and its label. Shares are taken of the time with a known state, so unknown time
 * is reported but not counted.
 */
#include <gtest/gtest.h>

#include <QString>
#include <ostream>
#include <vector>

#include "ReportFixtures.h"
#include "analysis/HistoryOverview.h"

namespace tw::HistoryOverview {

// Has to be in the namespace of Item for GoogleTest to find it. A missing comparison prints as
// "(none)", which tells it apart from an empty text. The item's second value, the symbol name, is
// not printed, so items that differ just there look alike in a failure message.
void PrintTo(const Item& item, std::ostream* os) {
  *os << item.title.toStdString() << " | " << item.figure.toStdString() << " | " << item.sentence.toStdString() << " | "
      << item.previous.value_or(QStringLiteral("(none)")).toStdString() << " | " << static_cast<int>(item.level);
}

namespace {

using namespace fixtures;

constexpr double hour = 3600;
// An integer, since the swap counters are whole bytes; the durations around it are doubles.
constexpr std::uint64_t mebibyte = 1024 * 1024;

// Observed time is set to the counter time as well, because a report without observed time yields
// no items.
UsageTotals swapTotals(double counterSeconds, std::uint64_t in, std::uint64_t out) {
  UsageTotals totals;
  totals.observedSeconds = counterSeconds;
  totals.swap.counterSeconds = counterSeconds;
  totals.swap.swappedIn = in;
  totals.swap.swappedOut = out;
  return totals;
}

// A report of `days` days, all of `totals` recorded today, and `previous` for the period before.
HistoryReport reportOf(int days, const UsageTotals& totals, const std::optional<UsageTotals>& previous = {}) {
  const Date through = at(utc, 2025, 3, 3, 18, 0);
  HistoryReport report = emptyReport(utc, HistoryRange::last(days), through);
  // The last day is today, the day of `through`.
  record(report, report.days.size() - 1, totals);
  // Without `previous` the report's own field is left as emptyReport made it.
  if (previous) report.previous = HistoryReport::Previous{report.window.previous(), *previous, 1, false};
  return report;
}

TEST(HistoryOverviewTest, NoItemsWithoutRecordedTimeAndAllFourWithIt) {
  // Empty totals have no observed time, so the list is empty, which differs from items that say
  // nothing could be read.
  EXPECT_TRUE(items(reportOf(7, {}), datesIn(utc)).empty());

  UsageTotals observedOnly;
  observedOnly.observedSeconds = 60;
  const std::vector<Item> all = items(reportOf(7, observedOnly), datesIn(utc));
  // The order is fixed: RAM pressure, swap, CPU, thermal state. An observed minute without any
  // readings still gives four items, with an en dash as the figure. The test stops here on another
  // count, as the elements are then read by index.
  ASSERT_EQ(all.size(), 4U);
  EXPECT_EQ(all[0], (Item{"RAM pressure", "memorychip", "\u2013", "No RAM pressure readings.", {}, Level::unknown}));
  EXPECT_EQ(all[1], (Item{"Swap activity",
                          "arrow.left.arrow.right",
                          "\u2013",
                          "The swap counters couldn't be read.",
                          {},
                          Level::unknown}));
  EXPECT_EQ(all[2], (Item{"High CPU activity", "cpu", "\u2013", "No CPU readings.", {}, Level::unknown}));
  EXPECT_EQ(all[3],
            (Item{"Thermal state", "thermometer.medium", "\u2013", "No thermal readings.", {}, Level::unknown}));
}

// Pressure becomes notable at an elevated share of 5%, inclusive: 50 s of 1000 qualifies, 49 s
// does not. A single critical second makes it severe, even among 10,000. For thermal state, a
// serious minute is notable and a critical second severe. Swap and CPU stay quiet here however
// heavy the load, or unknown without readings.
TEST(HistoryOverviewTest, Levels) {
  struct Case {
    const char* name;
    Item item;
    Level level;
  };
  const auto pressureOf = [](double normal, double warning, double critical, double unknown = 0) {
    return pressureItem({normal, warning, critical, unknown}, std::nullopt, QString());
  };
  // Adds an hour of nominal time to each case, so the one with nothing but unknown time has to
  // call thermalItem directly.
  const auto thermalOf = [](double fair, double serious, double critical, double unknown = 0) {
    return thermalItem({hour, fair, serious, critical, unknown}, std::nullopt, QString());
  };
  const Format::ReportDates dates = datesIn(utc);
  const std::vector<Case> cases{
      {"pressure elevated 0.049", pressureOf(951, 49, 0), Level::quiet},
      {"pressure elevated 0.05", pressureOf(950, 50, 0), Level::notable},
      {"pressure, one critical second", pressureOf(9999, 0, 1), Level::severe},
      {"pressure, all unknown", pressureOf(0, 0, 0, 600), Level::unknown},
      {"pressure, no readings", pressureOf(0, 0, 0), Level::unknown},
      {"swap without counters", swapItem({}, std::nullopt, std::nullopt, QString(), dates), Level::unknown},
      {"swap without traffic", swapItem(swapTotals(hour, 0, 0).swap, std::nullopt, std::nullopt, QString(), dates),
       Level::quiet},
      {"heavy swap",
       swapItem(swapTotals(hour, 1ULL << 40, 1ULL << 40).swap, std::nullopt, std::nullopt, QString(), dates),
       Level::quiet},
      {"CPU without readings", cpuItem({}, std::nullopt, QString()), Level::unknown},
      {"CPU always busy", cpuItem({hour, hour, hour, 1}, std::nullopt, QString()), Level::quiet},
      {"thermal fair", thermalOf(600, 0, 0), Level::quiet},
      {"thermal serious", thermalOf(0, 60, 0), Level::notable},
      {"thermal critical", thermalOf(0, 0, 1), Level::severe},
      {"thermal all unknown", thermalItem({0, 0, 0, 0, 600}, std::nullopt, QString()), Level::unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.item.level, c.level);
  }
}

// Plain rounding would turn 0.4% into 0% and 99.7% into 100%. Those two figures are kept for exact
// shares, and near misses read "<1%" and ">99%". In between, shares are rounded: 12.5% becomes
// 13%.
TEST(HistoryOverviewTest, PressureFiguresAreBoundedShares) {
  struct Case {
    double elevated;
    QString figure;
  };
  for (const Case& c : std::vector<Case>{{0.004, "<1% elevated"},
                                         {0.997, ">99% elevated"},
                                         {1.0, "100% elevated"},
                                         {0.0, "0% elevated"},
                                         {0.125, "13% elevated"}}) {
    SCOPED_TRACE(c.elevated);
    EXPECT_EQ(pressureItem({10000 * (1 - c.elevated), 10000 * c.elevated, 0, 0}, std::nullopt, QString()).figure,
              c.figure);
  }
}

TEST(HistoryOverviewTest, Sentences) {
  const Format::ReportDates dates = datesIn(berlin);
  // Warning and critical add up to 45 min; with 3 h normal, the known time is 3 h 45 min. The 10
  // unknown minutes stay out of both.
  EXPECT_EQ(pressureItem({3 * hour, 0.5 * hour, 0.25 * hour, 600}, std::nullopt, QString()).sentence,
            "Warning or critical for 45 min of 3 h 45 min with a known state; critical for 15 min in total; 10 min "
            "unknown, not counted.");
  EXPECT_EQ(pressureItem({hour, 0, 0}, std::nullopt, QString()).sentence,
            "Warning or critical for 0 min of 1 h with a known state; no critical readings recorded.");
  EXPECT_EQ(pressureItem({0, 0, 0, 600}, std::nullopt, QString()).sentence,
            "Pressure unknown for all 10 min of readings.");

  const SwapMinute busiest{at(berlin, 2025, 3, 3, 15, 41), 300 * mebibyte, 60};
  // The figure is both directions together, 200 MB in and 800 MB out. The busiest minute is passed
  // in separately and not worked out from the totals.
  const Item swap =
      swapItem(swapTotals(2 * hour, 200 * mebibyte, 800 * mebibyte).swap, busiest, std::nullopt, QString(), dates);
  EXPECT_EQ(swap.figure, "1000 MB");
  EXPECT_EQ(swap.sentence,
            "Written to and read back from swap in 2 h of readings; the most in one minute was 300 MB at Mar 3, "
            "3:41\u202FPM.");
  const Item none = swapItem(swapTotals(2 * hour, 0, 0).swap, std::nullopt, std::nullopt, QString(), dates);
  EXPECT_EQ(none.figure, "None");
  EXPECT_EQ(none.sentence, "No swap reads or writes in 2 h of readings.");

  // 0.5 h of 4 h is 12.5%, shown as 13%. The average is the second value over the first, 2 h of 4
  // h.
  const Item busy = cpuItem({4 * hour, 2 * hour, 0.5 * hour, 1}, std::nullopt, QString());
  EXPECT_EQ(busy.figure, "30 min");
  EXPECT_EQ(busy.sentence, "At least 90% busy across all cores, in total (13% of 4 h of CPU readings); average 50%.");
  const Item calm = cpuItem({4 * hour, 0.4 * hour, 0, 0.5}, std::nullopt, QString());
  EXPECT_EQ(calm.figure, "None");
  EXPECT_EQ(calm.sentence, "No time at 90% or more in 4 h of CPU readings; average 10%.");

  const Item serious = thermalItem({hour, 0, 600, 0, 0}, std::nullopt, QString());
  EXPECT_EQ(serious.figure, "10 min");
  EXPECT_EQ(serious.sentence, "Serious or critical in total, of 1 h 10 min with a known state.");
  // Serious and critical make 600 + 120 s = 12 min. The known time also holds the nominal hour and
  // 300 s of fair: 4620 s, or 1 h 17 min. Critical, fair and unknown each add a clause when they
  // are not zero.
  const Item hot = thermalItem({hour, 300, 600, 120, 900}, std::nullopt, QString());
  EXPECT_EQ(hot.figure, "12 min");
  EXPECT_EQ(hot.sentence,
            "Serious or critical in total, of 1 h 17 min with a known state; critical for 2 min; fair for 5 min; 15 "
            "min unknown, not counted.");
  const Item cool = thermalItem({hour, 0, 0, 0, 0}, std::nullopt, QString());
  EXPECT_EQ(cool.figure, "None");
  EXPECT_EQ(cool.sentence, "No serious or critical state in 1 h with a known state.");
  EXPECT_EQ(thermalItem({0, 0, 0, 0, 600}, std::nullopt, QString()).sentence,
            "Thermal state unknown for all 10 min of readings.");
}

// Each item is judged by its own readings, so the CPU comparison can be missing while the other
// three are shown.
TEST(HistoryOverviewTest, PreviousTextsNeedAnHourOfTheirOwnReadingsInBothPeriods) {
  // 0.2 h of warning in 2.2 h known is the 9% read out further down.
  UsageTotals now = pressure(2 * hour, 0.2 * hour);
  now.cpu = {2 * hour, hour, 0.2 * hour, 1};
  now.thermal.nominal = 2 * hour;
  now.swap = swapTotals(2 * hour, 100 * mebibyte, 140 * mebibyte).swap;
  // 0.9 h and 0.1 h make exactly one known hour, which is enough, with 10% elevated.
  UsageTotals before = pressure(0.9 * hour, 0.1 * hour);
  before.cpu = {hour - 1, 0, 0, 0};  // a second short
  before.thermal = {0.5 * hour, 0, 0.5 * hour, 0, 0};
  before.swap = swapTotals(hour, 0, 80 * mebibyte).swap;

  const std::vector<Item> month = items(reportOf(30, now, before), datesIn(utc));
  ASSERT_EQ(month.size(), 4U);
  EXPECT_EQ(month[0].previous, "Previous 30 days: 10% elevated");
  // Swap is compared per recorded hour, since the periods may differ in recorded time: 240 MB over
  // 2 h is 120 MB, against 80 MB over 1 h.
  EXPECT_EQ(month[1].previous, "Per recorded hour 120 MB; previous 30 days 80 MB");
  EXPECT_EQ(month[2].previous, std::nullopt);
  EXPECT_EQ(month[3].previous, "Previous 30 days: 50% serious or critical");

  // The same totals over a one-day range change the label from "previous 30 days" to "previous
  // day".
  const std::vector<Item> day = items(reportOf(1, now, before), datesIn(utc));
  EXPECT_EQ(day[0].previous, "Previous day: 10% elevated");
  EXPECT_EQ(day[1].previous, "Per recorded hour 120 MB; previous day 80 MB");
  // Title, figure, sentence and comparison are joined by full stops; the one that already ends the
  // sentence is not doubled.
  EXPECT_EQ(day[0].accessibilityText().toStdString(),
            "RAM pressure. 9% elevated. Warning or critical for 12 min of 2 h 12 min with a known state; no critical "
            "readings recorded. Previous day: 10% elevated");

  // 59 minutes of known pressure time in one period: no comparison.
  EXPECT_EQ(pressureItem({59 * 60, 0, 0}, PressureDurations{hour, 0, 0}, "Previous day").previous, std::nullopt);
  // The same shortage on the other side, now in the previous period.
  EXPECT_EQ(pressureItem({hour, 0, 0}, PressureDurations{59 * 60, 0, 0}, "Previous day").previous, std::nullopt);
  // Exactly one hour on both sides is enough, and a previous share of zero is still a comparison
  // worth showing.
  EXPECT_EQ(pressureItem({hour, 0, 0}, PressureDurations{hour, 0, 0}, "Previous day").previous,
            "Previous day: 0% elevated");
  // A previous period without observed time is no previous period.
  EXPECT_EQ(items(reportOf(30, now, UsageTotals{}), datesIn(utc))[0].previous, std::nullopt);
}

}  // namespace
}  // namespace tw::HistoryOverview
