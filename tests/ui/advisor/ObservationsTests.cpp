/*
 * Checks the items, notes and spoken lines of the observations and comparison cards. Static
 * functions are tried on plain data, and one widget test reads the comparison card through the
 * accessible tree. fullReport supplies a period whose readings all cover the same time; a test
 * then shortens one reading or flags a few days and looks for the note this brings. Notes are
 * found by a fixed phrase, so rewording one in the cards means changing it here too.
 */
#include <gtest/gtest.h>

#include "AccessibleTree.h"
#include "FakeReportRecorder.h"
#include "ui/advisor/ComparisonCard.h"
#include "ui/advisor/ObservationsCard.h"
#include "ui/kit/Disclosure.h"
#include "ui/kit/ViewContext.h"

namespace tw {
namespace {

constexpr Date kNow{1'700'000'000};

// Full days of every reading through the last day; the last day is the whole day too.
HistoryReport fullReport(int days) {
  HistoryReport report = test::makeReport(days, kNow, 0, HistoryRange::last(days));
  // The sums are rebuilt from nothing by merging the days below, so totals and days agree whatever
  // makeReport put there.
  report.totals = {};
  for (HistoryReport::Day& day : report.days) {
    // A day that starts after kNow has no readings yet and adds nothing to the totals.
    if (day.interval.start > kNow) continue;
    UsageTotals& totals = day.totals;
    // One hour of each reading per day, so the hours in the totals equal the number of days
    // filled: seven days give 7 h.
    const double seconds = 3600;
    totals.observedSeconds = seconds;
    totals.memory.pressure.normal = seconds;
    totals.swap.counterSeconds = seconds;
    totals.cpu.seconds = seconds;
    totals.gpu.seconds = seconds;
    totals.thermal.nominal = seconds;
    report.totals.merge(totals);
  }
  return report;
}

TEST(ObservationsCardTest, ShowsOnlySwapAndThermalItems) {
  // The report also holds pressure, CPU and GPU time, so leaving those out is a choice and not a
  // lack of data.
  const std::vector<HistoryOverview::Item> items = ObservationsCard::items(fullReport(7), test::utcDates());
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].title, "Swap activity");
  EXPECT_EQ(items[1].title, "Thermal state");
}

TEST(ObservationsCardTest, Notes) {
  struct Case {
    const char* name;
    int days;
    bool swapShort;
    QString early;  // empty: no early-sample note
    bool coverage;
  };
  const std::vector<Case> cases{
      {"one day", 1, false, "Early sample: readings on 1 day so far", false},
      {"three days", 3, false, "Early sample: readings on 3 days so far", false},
      {"seven days", 7, false, "", false},
      {"swap short", 7, true, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HistoryReport report = fullReport(c.days);
    // Taken from the report's totals and not from a day: 7 × 3600 - 7200 = 18000 seconds, the 5 h
    // of 7 h expected below.
    if (c.swapShort) report.totals.swap.counterSeconds -= 7200;
    const QStringList notes = ObservationsCard::notes(report);
    const QStringList early = notes.filter("Early sample");
    if (c.early.isEmpty()) {
      EXPECT_TRUE(early.isEmpty());
    } else {
      ASSERT_EQ(early.size(), 1);
      // The prefix pins the day count with its singular or plural; the rest of the note is free to
      // change.
      EXPECT_TRUE(early[0].startsWith(c.early)) << early[0].toStdString();
    }
    const QStringList coverage = notes.filter("Coverage: ");
    if (c.coverage) {
      ASSERT_EQ(coverage.size(), 1);
      EXPECT_EQ(coverage[0], "Coverage: Swap 5 h of 7 h recorded.");
    } else {
      EXPECT_TRUE(coverage.isEmpty());
    }
  }
}

TEST(ComparisonCardTest, LineReadAsOneSentence) {
  EXPECT_EQ(ComparisonCard::lineText({"Average CPU load", "12%", "9%"}),
            "Average CPU load: this period 12%, previous period 9%");
}

TEST(ComparisonCardTest, Notes) {
  struct Case {
    const char* name;
    int summarizedDays;
    bool shifted;
    bool lines;
    int notes;
  };
  // Three notes come and go independently: one for a table, one for summarised days however many
  // there are, one for shifted days. Three summarised days with a table thus make 1 + 1 = 2.
  const std::vector<Case> cases{
      {"nothing to compare with", 0, false, false, 0},
      {"a table", 0, false, true, 1},
      {"one summarised day", 1, false, false, 1},
      {"three summarised days, once", 3, false, true, 2},
      {"shifted days", 0, true, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HistoryReport report = fullReport(10);
    for (int i = 0; i < c.summarizedDays; ++i) report.days[std::size_t(i)].isSummarized = true;
    if (c.shifted) report.days[1].isApproximate = true;
    PeriodComparison comparison;
    if (c.lines) comparison.lines = {{"Average CPU load", "12%", "9%"}};
    const QStringList notes = ComparisonCard::notes(report, comparison);
    // The total catches an extra note that none of the three phrases below would match.
    EXPECT_EQ(notes.size(), c.notes);
    EXPECT_EQ(notes.filter("Days older than 31 days").size(), c.summarizedDays > 0 ? 1 : 0);
    EXPECT_EQ(notes.filter("different time zone").size(), c.shifted ? 1 : 0);
    EXPECT_EQ(notes.filter("Shares use each period's own known time").size(), c.lines ? 1 : 0);
  }
}

TEST(ComparisonCardTest, StartsCollapsedWithTheTableRowsReadAsSentences) {
  const HistoryReport report = fullReport(10);
  PeriodComparison comparison;
  comparison.previousLabel = "previous 10 days";
  comparison.lines = {{"Average CPU load", "12%", "9%"}};
  ViewContext context;
  ComparisonCard card(report, comparison, &context);
  EXPECT_FALSE(card.disclosure()->isExpanded());
  EXPECT_EQ(card.disclosure()->button()->text(), "Compared with the previous 10 days");
  // One element for the line, its cells not read again.
  const QString line = "Average CPU load: this period 12%, previous period 9%";
  // The card has been neither shown nor expanded, yet its line is already in the accessible tree.
  EXPECT_EQ(accessibleNames(card).count(line), 1);
  QAccessibleInterface* element = findAccessible(card, line);
  ASSERT_NE(element, nullptr);
  // Without children, a screen reader cannot step from the sentence into single cells.
  EXPECT_EQ(element->childCount(), 0);
  EXPECT_FALSE(accessibleNames(card).contains("12%"));
}

}  // namespace
}  // namespace tw
