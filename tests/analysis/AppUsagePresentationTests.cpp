/*
 * Checks how recorded app usage is turned into ranked lists, amounts, coverage notes and history
 * dates. Most expectations are exact display strings, so a change of wording or number format
 * shows up here. Rows come from the shared appRow() fixture, and some totals are then overwritten
 * by hand to reach states such as NaN, infinity or partial readings.
 */
#include <gtest/gtest.h>

#include <QString>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "ReportFixtures.h"
#include "analysis/AppUsagePresentation.h"

namespace tw {
namespace {

using namespace fixtures;
using AppUsagePresentation::amount;
using AppUsagePresentation::amountLabel;
using AppUsagePresentation::coverage;
using AppUsagePresentation::shortCoverage;

constexpr double mebibyte = 1024.0 * 1024.0;

TEST(AppUsagePresentationTest, ListsKeepTheFiveFirstOfEachRanking) {
  AppUsageReport report;
  // An empty report still yields both lists, memory first, each without rows.
  EXPECT_EQ(AppUsagePresentation::lists(report, std::nullopt),
            (std::array<AppUsagePresentation::List, 2>{{{AppUsageMetric::memory, {}}, {AppUsageMetric::cpu, {}}}}));
  // Memory rises with i while CPU time falls: app-6 has 7 MiB and 64 s, app-0 has 1 MiB and 70 s.
  // The two rankings are therefore opposite, and a list sorted by the wrong metric would start
  // with the wrong app.
  for (int i = 0; i < 7; ++i) {
    const AppUsageRow row = appRow(QStringLiteral("app-%1").arg(i), QStringLiteral("App %1").arg(i), 60,
                                   (i + 1) * mebibyte, 60, 70.0 - i, 60);
    report.minutes.push_back({100, row.app, row.totals});
  }
  const auto lists = AppUsagePresentation::lists(report, std::nullopt);
  ASSERT_EQ(lists[0].rows.size(), 5U);
  ASSERT_EQ(lists[1].rows.size(), 5U);
  EXPECT_EQ(lists[0].rows.front().app.id, "app-6");
  EXPECT_EQ(lists[1].rows.front().app.id, "app-0");
}

TEST(AppUsagePresentationTest, AmountsAndCoverage) {
  struct Case {
    const char* name;
    AppUsageRow row;
    AppUsageMetric metric;
    QString amount;
    QString label;
    QString coverage;
    QString shortCoverage;
  };
  // Zero seconds of memory readings must read as unavailable, not as 0 MB.
  AppUsageRow cpuOnly = appRow("a", "A", 600, 0, 0, 3600, 600);
  AppUsageRow partial = appRow("a", "A", 600, 512 * mebibyte, 600, 60, 600);
  // The partial seconds concern memory alone, so the same row has to show complete CPU coverage.
  partial.totals.memoryPartialSeconds = 60;
  AppUsageRow unreadable = partial;
  // Cleared so that the partial note for this row can come from the unavailable CPU seconds alone.
  unreadable.totals.memoryPartialSeconds = 0;
  unreadable.totals.cpuUnavailableSeconds = 30;
  AppUsageRow notANumber = appRow("a", "A", 60, 0, 60, 0, 0);
  // The totals hold byte-seconds, which are divided by the seconds covered to give the average.
  // Writing NaN here reaches the formatter by that route, and it has to print 0 MB.
  notANumber.totals.memoryByteSeconds = std::numeric_limits<double>::quiet_NaN();
  AppUsageRow negative = appRow("a", "A", 60, -5 * mebibyte, 60, 0, 0);
  AppUsageRow endless = appRow("a", "A", 60, 0, 60, 0, 0);
  // An infinite average is limited to 2^63 bytes; divided by 2^30 bytes per GB that is 2^33 =
  // 8,589,934,592.
  endless.totals.memoryByteSeconds = std::numeric_limits<double>::infinity();
  // CPU time adds up over cores, so it may exceed the observed time: four busy cores over 3600 s
  // give 14,400 s, shown as 4 h beside 1 h observed. Memory is an average instead, so 1024 MiB
  // held for 60 s stays 1.0 GB. Half a MiB shows as under 1 MB, which keeps a small reading apart
  // from zero.
  const std::vector<Case> cases{
      {"no memory readings", cpuOnly, AppUsageMetric::memory, "Unavailable", "Unavailable",
       "No valid readings for this metric", "No valid readings"},
      {"its CPU time", cpuOnly, AppUsageMetric::cpu, "1 h", "1 h CPU time", "10 min observed", "10 min observed"},
      {"four cores for an hour", appRow("a", "A", 3600, 0, 0, 4 * 3600, 3600), AppUsageMetric::cpu, "4 h",
       "4 h CPU time", "1 h observed", "1 h observed"},
      {"partly readable memory", partial, AppUsageMetric::memory, "512 MB", "512 MB average",
       "10 min observed \u00B7 Partial helpers or intervals", "10 min observed \u00B7 partial"},
      {"its CPU is complete", partial, AppUsageMetric::cpu, "1 min", "1 min CPU time", "10 min observed",
       "10 min observed"},
      {"unavailable CPU seconds", unreadable, AppUsageMetric::cpu, "1 min", "1 min CPU time",
       "10 min observed \u00B7 Partial helpers or intervals", "10 min observed \u00B7 partial"},
      {"under 1 MiB", appRow("a", "A", 60, 0.5 * mebibyte, 60, 0, 0), AppUsageMetric::memory, "<1 MB", "<1 MB average",
       "1 min observed", "1 min observed"},
      {"1024 MiB", appRow("a", "A", 60, 1024 * mebibyte, 60, 0, 0), AppUsageMetric::memory, "1.0 GB", "1.0 GB average",
       "1 min observed", "1 min observed"},
      {"not a number", notANumber, AppUsageMetric::memory, "0 MB", "0 MB average", "1 min observed", "1 min observed"},
      {"negative", negative, AppUsageMetric::memory, "0 MB", "0 MB average", "1 min observed", "1 min observed"},
      {"limited to 2^63 bytes", endless, AppUsageMetric::memory, "8,589,934,592.0 GB", "8,589,934,592.0 GB average",
       "1 min observed", "1 min observed"},
  };
  for (const Case& c : cases) {
    // Names the failing row of the table in the test output.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(amount(c.row, c.metric), c.amount);
    EXPECT_EQ(amountLabel(c.row, c.metric), c.label);
    EXPECT_EQ(coverage(c.row, c.metric), c.coverage);
    EXPECT_EQ(shortCoverage(c.row, c.metric), c.shortCoverage);
  }
}

TEST(AppUsagePresentationTest, RecordedSinceIsTheLocalDay) {
  // The locale is passed in explicitly, so the month name and date order do not depend on the
  // machine running the test.
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  // 23:30 UTC on March 2 is already 00:30 on March 3 in Berlin, one hour ahead in winter, so the
  // two zones must name different days.
  const Date lateEvening = at(utc, 2025, 3, 2, 23, 30);
  EXPECT_EQ(AppUsagePresentation::recordedSince(lateEvening, utc, english), "App history recorded since Mar 2, 2025.");
  EXPECT_EQ(AppUsagePresentation::recordedSince(lateEvening, berlin, english),
            "App history recorded since Mar 3, 2025.");
}

TEST(AppUsagePresentationTest, FirstDateAndRecordedMinutes) {
  AppUsageReport report;
  EXPECT_FALSE(AppUsagePresentation::hasRecordedMinutes(report));
  EXPECT_EQ(AppUsagePresentation::firstDate(report), std::nullopt);
  // Added out of order: the first date is the smallest minute, 20 * 60 = 1200 s, not the first
  // element.
  report.minutes.push_back({30, {}, {}});
  report.minutes.push_back({20, {}, {}});
  EXPECT_TRUE(AppUsagePresentation::hasRecordedMinutes(report));
  EXPECT_EQ(AppUsagePresentation::firstDate(report), Date{1200});

  // With day tables the store's count and first date decide, not raw minutes.
  report.scopes.emplace();
  // The two raw minutes are still in the report, so a result taken from them would be true here.
  EXPECT_FALSE(AppUsagePresentation::hasRecordedMinutes(report));
  EXPECT_EQ(AppUsagePresentation::firstDate(report), std::nullopt);
  report.storedMinuteCount = 1;
  report.storedFirst = Date{600};
  EXPECT_TRUE(AppUsagePresentation::hasRecordedMinutes(report));
  // 600 is the stored date; the raw minutes would still give 1200.
  EXPECT_EQ(AppUsagePresentation::firstDate(report), Date{600});
}

}  // namespace
}  // namespace tw
