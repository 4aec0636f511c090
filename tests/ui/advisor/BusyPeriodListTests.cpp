/*
 * Checks the list of busy periods and busiest minutes shown for one inspected day: its texts, row
 * counts, notes, rule popover and the selection each kind of row makes. A test builds its minutes
 * with minuteAt, wraps them into a day with dayWith or periods, and gives that same day to both a
 * Harness and the list. The Harness runs the model on a source that notes the requested minute
 * ranges instead of loading them, so the effect of a click is read from harness.selections.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QKeySequence>

#include "FakeReportRecorder.h"
#include "KeyPresses.h"
#include "ui/advisor/BusyPeriodList.h"
#include "ui/kit/Glyphs.h"
#include "ui/kit/Popover.h"
#include "ui/kit/ReturnKey.h"

namespace tw {
namespace {

using test::utcDates;

// Minute 600 of 1970-01-01 is 10:00 UTC.
MinuteSummary minuteAt(std::int64_t minute, double cpu, double cpuSeconds = 60) {
  MinuteSummary summary;
  summary.minute = minute;
  summary.totals.observedSeconds = 60;
  // The CPU figures must agree with one another. 0.95 over 60 s gives 60, 57, 60 and 0.95; 0.1
  // over 60 s gives 60, 6, 0 and 0.1, as the third counts seconds only from a load of 0.9 up.
  summary.totals.cpu = {cpuSeconds, cpuSeconds * cpu, cpu >= 0.9 ? cpuSeconds : 0.0, cpu};
  summary.totals.memory.pressure.normal = 60;
  return summary;
}

InspectedDay dayWith(std::vector<MinuteSummary> minutes) {
  InspectedDay day;
  // The day starts at 1970, so a minute's absolute number is also its number within the day, from
  // 0 up to but not including 1440.
  day.day = {Date{0}, Date{86'400}};
  day.firstMinute = 0;
  day.selectableEnd = 1440;
  day.hasMinuteDetail = true;
  day.minutes = std::move(minutes);
  return day;
}

// `count` busy periods of two minutes, two quiet minutes apart, from 10:00.
InspectedDay periods(int count) {
  std::vector<MinuteSummary> minutes;
  for (int i = 0; i < count; ++i) {
    // Each round takes four minutes: for i = 1 minutes 604 and 605 are busy, 606 and 607 quiet.
    // Without the quiet pair the rounds would run together into one period.
    const std::int64_t first = 600 + 4 * i;
    minutes.push_back(minuteAt(first, 0.95));
    minutes.push_back(minuteAt(first + 1, 0.95));
    minutes.push_back(minuteAt(first + 2, 0.1));
    minutes.push_back(minuteAt(first + 3, 0.1));
  }
  return dayWith(minutes);
}

// The source's callbacks capture this, so a Harness must stay where it was built. The vectors
// stand before the model so that they exist before it and outlive it.
struct Harness {
  std::vector<std::pair<std::int64_t, std::int64_t>> selections;
  std::vector<HistoryInspectionSource::DayDone> days;
  HistoryInspectionModel model;

  explicit Harness(const InspectedDay& day) : model(source(), [] { return std::int64_t{0}; }) {
    model.loadDay(day.day);
    // Answers the load just started, with the day and an empty second value. This needs loadDay to
    // have stored its callback in days already, because back() on an empty vector is undefined.
    days.back()({day, std::nullopt});
  }

  HistoryInspectionSource source() {
    HistoryInspectionSource source;
    source.day = [this](const DateInterval&, QObject*, HistoryInspectionSource::DayDone done) {
      days.push_back(std::move(done));
    };
    // Only the range is kept, first included and end excluded; the done callback is dropped, so no
    // interval ever finishes loading here.
    source.interval = [this](std::int64_t first, std::int64_t end, QObject*, HistoryInspectionSource::IntervalDone) {
      selections.emplace_back(first, end);
    };
    return source;
  }
};

TEST(BusyPeriodListTest, PeriodTexts) {
  // Times as the locale writes them.
  const auto at = [](std::int64_t minute) { return test::utcDates().time(Date::fromMinute(minute)); };
  struct Case {
    const char* name;
    BusyPeriods::Span span;
    QString text;
  };
  // A span lists first minute, end minute, minutes of high CPU, minutes of elevated pressure,
  // highest CPU and recorded seconds: 420 s reads as 7 min. The highest CPU is absent when no
  // minute had high CPU.
  const std::vector<Case> cases{
      {"CPU and pressure",
       {605, 612, 7, 2, 0.97, 420},
       at(605) + " – " + at(612) +
           " · 7 min recorded · CPU minute average ≥90% in 7 minutes, highest 97% · elevated RAM "
           "pressure in 2 minutes"},
      {"pressure only",
       {605, 608, 0, 3, std::nullopt, 180},
       at(605) + " – " + at(608) + " · 3 min recorded · elevated RAM pressure in 3 minutes"},
      {"one CPU minute only",
       {605, 606, 1, 0, 0.93, 60},
       at(605) + " – " + at(606) +
           " · 1 min recorded · CPU minute average ≥90% in 1 minute, highest 93% · one minute only"},
      {"two minutes are no single minute",
       {605, 607, 2, 0, 0.93, 120},
       at(605) + " – " + at(607) + " · 2 min recorded · CPU minute average ≥90% in 2 minutes, highest 93%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BusyPeriodList::periodText(c.span, test::utcDates()), c.text);
  }
}

TEST(BusyPeriodListTest, RowsAndTheOverflowLine) {
  struct Case {
    int spans;
    std::size_t rows;
    QString note;
  };
  // Twelve rows is the limit. 13 periods leave 13 - 12 = 1 for the singular note, 20 leave 8 for
  // the plural one.
  const std::vector<Case> cases{
      {12, 12, ""},
      {13, 12, "1 more period; choose a time range below to see it."},
      {20, 12, "8 more periods; choose a time range below to see them."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spans);
    const InspectedDay day = periods(c.spans);
    Harness harness(day);
    BusyPeriodList list(day, harness.model, test::utcDates());
    EXPECT_EQ(list.periodRows().size(), c.rows);
    EXPECT_EQ(list.noteText(), c.note);
    // Busiest minutes have their own limit of five, whatever the number of periods: even 12
    // periods offer 48 minutes.
    EXPECT_EQ(list.busiestRows().size(), 5u);
  }
}

TEST(BusyPeriodListTest, NearMissesOnlyWithoutPeriods) {
  const QString none = "No recorded minute met the busy-period rule this day.";
  struct Case {
    int nearMisses;
    QString note;
  };
  const std::vector<Case> cases{
      {0, none},
      {1, none + " 1 minute had high readings but less than 30 s of them, so it doesn't count (see ?)."},
      {3, none + " 3 minutes had high readings but less than 30 s of them, so they don't count (see ?)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nearMisses);
    std::vector<MinuteSummary> minutes;
    // The first nearMisses minutes are high, the rest low, all with only 20 s of CPU readings.
    // Minutes 600, 602 up to 608 leave gaps between them.
    for (int i = 0; i < 5; ++i) minutes.push_back(minuteAt(600 + 2 * i, i < c.nearMisses ? 0.95 : 0.2, 20));
    const InspectedDay day = dayWith(minutes);
    Harness harness(day);
    BusyPeriodList list(day, harness.model, test::utcDates());
    EXPECT_TRUE(list.periodRows().empty());
    EXPECT_EQ(list.noteText(), c.note);
    // Less than 30 s of CPU readings in every minute: no busiest minutes either.
    EXPECT_TRUE(list.busiestRows().empty());
  }
  // A near miss beside a period is never mentioned.
  std::vector<MinuteSummary> minutes{minuteAt(600, 0.95), minuteAt(602, 0.95, 20)};
  const InspectedDay day = dayWith(minutes);
  Harness harness(day);
  BusyPeriodList list(day, harness.model, test::utcDates());
  // Minute 600 has a full 60 s and makes the period; the 20 s of minute 602 must not add a note to
  // it.
  EXPECT_EQ(list.noteText(), "");
}

// A click, or Space, Return or Enter on the focused row, selects exactly its minutes.
TEST(BusyPeriodListTest, ClicksAndKeysSelectExactlyTheirMinutes) {
  // Not used by name below; it has to exist while the keys are pressed.
  const ReturnPressesFocus returnKey;
  std::vector<MinuteSummary> minutes;
  // Minute 600 alone is at 0.99, which makes it the first busiest row without a tie; all seven
  // minutes form one period.
  for (std::int64_t m = 600; m <= 606; ++m) minutes.push_back(minuteAt(m, m == 600 ? 0.99 : 0.95));
  const InspectedDay day = dayWith(minutes);
  // Key 0 stands for a mouse click.
  for (const int key : {0, int(Qt::Key_Space), int(Qt::Key_Return), int(Qt::Key_Enter)}) {
    SCOPED_TRACE(key ? QKeySequence(key).toString().toStdString() : "click");
    Harness harness(day);
    BusyPeriodList list(day, harness.model, test::utcDates());
    const auto choose = [key](QAbstractButton& row) {
      if (!key) return row.click();
      row.setFocus(Qt::TabFocusReason);
      test::press(row, key, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
    };
    ASSERT_EQ(list.periodRows().size(), 1u);
    choose(*list.periodRows()[0]);
    ASSERT_FALSE(list.busiestRows().empty());
    choose(*list.busiestRows()[0]);
    ASSERT_EQ(harness.selections.size(), 2u);
    // Ends are exclusive: the period's last minute is 606, so it ends at 607, and a single minute
    // spans 600 to 601.
    EXPECT_EQ(harness.selections[0], std::make_pair(std::int64_t{600}, std::int64_t{607}));
    EXPECT_EQ(harness.selections[1], std::make_pair(std::int64_t{600}, std::int64_t{601}));
  }
  // A moment inside a minute is rounded down to it: 600 * 60 + 59 = 36059 s is the last second of
  // minute 600.
  EXPECT_EQ(BusyPeriodList::busiestRange({Date{600 * 60 + 59}, 0.5, 60}),
            (HistoryInspectionModel::MinuteRange{600, 601}));
}

TEST(BusyPeriodListTest, TheRulePopoverToggles) {
  const InspectedDay day = periods(1);
  Harness harness(day);
  BusyPeriodList list(day, harness.model, test::utcDates());
  list.show();
  list.ruleButton()->click();
  EXPECT_TRUE(list.rulePopover()->isVisible());
  EXPECT_EQ(list.rulePopover()->content()->width(), 360);
  list.ruleButton()->click();
  EXPECT_FALSE(list.rulePopover()->isVisible());
  EXPECT_FALSE(list.showsRule());
  list.ruleButton()->click();
  // Closes the popover without its button. showsRule has to follow, or the list would still count
  // the rule as shown.
  list.rulePopover()->hide();
  EXPECT_FALSE(list.showsRule());
}

}  // namespace
}  // namespace tw
