/*
 * Checks the bar that reads out one chosen day and moves between days. Stepping, the picker and
 * the Done button all change a shared DaySelection, and the bar's index, button states and readout
 * follow from it; the tests also set it directly, as another view of the page would. The Bar
 * fixture holds that selection, the days and the shown widget, and notes each day handed to the
 * investigate callback.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>

#include "AccessibleTree.h"
#include "FakeReportRecorder.h"
#include "ui/advisor/DayReadoutBar.h"
#include "ui/advisor/DaySelection.h"
#include "ui/advisor/Figures.h"

namespace tw {
namespace {

// Ends every generated report, so the last day of daysOf is today and still running.
constexpr Date kNow{1'700'000'000};

std::vector<HistoryReport::Day> daysOf(int count) {
  const HistoryReport report = test::makeReport(count, kNow, 3600, HistoryRange::last(count));
  // Copies the days out, because the report is gone once this returns.
  return {report.recordedDays().begin(), report.recordedDays().end()};
}

// The callback captures this, so a Bar must stay where it was built. The selection and the days
// stand before the widget and so outlive it.
struct Bar {
  DaySelection selection;
  std::vector<HistoryReport::Day> days;
  std::vector<HistoryReport::Day> investigated;
  std::unique_ptr<DayReadoutBar> bar;

  explicit Bar(std::vector<HistoryReport::Day> list, bool inspects = true) : days(std::move(list)) {
    DayReadoutBar::Investigate investigate;
    // Left empty when inspects is false, which is how the bar learns that days can't be
    // investigated.
    if (inspects) investigate = [this](const HistoryReport::Day& day) { investigated.push_back(day); };
    bar = std::make_unique<DayReadoutBar>(days, UsageTotals{}, selection, test::utcDates(), investigate);
    bar->resize(760, bar->heightForWidth(760));
    bar->show();
  }
  std::optional<std::size_t> index() const { return bar->selectedIndex(); }
};

TEST(DayReadoutBarTest, Steps) {
  struct Case {
    const char* name;
    int days;
    std::optional<std::size_t> from;
    int by;
    std::size_t to;
  };
  // Index 0 is the oldest day. A step stops at either end instead of wrapping round, and with
  // nothing chosen it enters from the end it moves away from.
  const std::vector<Case> cases{
      {"back from nothing goes to the newest day", 5, std::nullopt, -1, 4},
      {"forward from nothing goes to the oldest day", 5, std::nullopt, 1, 0},
      {"back from the oldest stays", 5, 0, -1, 0},
      {"forward from the newest stays", 5, 4, 1, 4},
      {"back one", 5, 3, -1, 2},
      {"one day", 1, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bar bar(daysOf(c.days));
    // The selection holds the start of a day, not an index.
    if (c.from) bar.selection.set(bar.days[*c.from].interval.start);
    bar.bar->step(c.by);
    EXPECT_EQ(bar.index(), c.to);
  }
}

TEST(DayReadoutBarTest, ButtonsAndKeysAtTheEnds) {
  Bar bar(daysOf(5));
  // With nothing chosen both directions lead somewhere, so neither button is disabled.
  EXPECT_TRUE(bar.bar->previousButton()->isEnabled());
  EXPECT_TRUE(bar.bar->nextButton()->isEnabled());
  EXPECT_EQ(bar.bar->previousShortcut()->key(), QKeySequence("Ctrl+["));
  EXPECT_EQ(bar.bar->nextShortcut()->key(), QKeySequence("Ctrl+]"));
  bar.selection.set(bar.days.front().interval.start);
  EXPECT_FALSE(bar.bar->previousButton()->isEnabled());
  // Emitting the signal skips the disabled button, so the step itself has to stop at the oldest
  // day.
  emit bar.bar->previousShortcut()->activated();
  EXPECT_EQ(bar.index(), 0u);
  bar.selection.set(bar.days.back().interval.start);
  EXPECT_FALSE(bar.bar->nextButton()->isEnabled());
  EXPECT_TRUE(bar.bar->previousButton()->isEnabled());
  Bar one(daysOf(1));
  one.selection.set(one.days.front().interval.start);
  EXPECT_FALSE(one.bar->previousButton()->isEnabled());
  EXPECT_FALSE(one.bar->nextButton()->isEnabled());
}

TEST(DayReadoutBarTest, PickerEntriesNewestFirstWithBothSuffixes) {
  std::vector<HistoryReport::Day> days = daysOf(3);
  // Empty totals are what makes a day count as having no readings.
  days[1].totals = {};
  days[2].totals = {};  // today, nothing read yet
  Bar bar(days);
  QComboBox* picker = bar.bar->picker();
  // Three days and the prompt, which takes entry 0.
  ASSERT_EQ(picker->count(), 4);
  EXPECT_EQ(picker->itemText(0), "Choose a day");
  const QString today = test::utcDates().weekday(days[2].interval.start);
  EXPECT_EQ(picker->itemText(1), today + " (today, so far) – no readings");
  EXPECT_EQ(picker->itemText(2), test::utcDates().weekday(days[1].interval.start) + " – no readings");
  EXPECT_EQ(picker->itemText(3), test::utcDates().weekday(days[0].interval.start));
  // Emitted by hand, as Qt sends activated only for a user's choice. Entries run newest first, so
  // entry 3 of three days is index 3 - 3 = 0.
  emit picker->activated(3);
  EXPECT_EQ(bar.index(), 0u);
  // The prompt is a choice too: it clears the selection.
  emit picker->activated(0);
  EXPECT_FALSE(bar.selection.value());
}

TEST(DayReadoutBarTest, InvestigateAndDone) {
  std::vector<HistoryReport::Day> days = daysOf(3);
  // The three days cover the three cases: a daily summary, no readings, and an ordinary day with
  // minute detail.
  days[0].isSummarized = true;
  days[1].totals = {};
  Bar bar(days);
  // isVisibleTo asks about the button relative to the bar, whether or not the bar itself is on
  // screen.
  EXPECT_FALSE(bar.bar->investigateButton()->isVisibleTo(bar.bar.get()));
  EXPECT_FALSE(bar.bar->doneButton()->isVisibleTo(bar.bar.get()));
  EXPECT_TRUE(bar.bar->readoutText().startsWith("Point at or click a day in any chart"));

  bar.selection.set(days[0].interval.start);
  EXPECT_TRUE(bar.bar->investigateButton()->isVisibleTo(bar.bar.get()));
  EXPECT_EQ(bar.bar->investigateButton()->toolTip(),
            "This day is kept as a daily summary; minute detail is no longer available.");
  // A summarized day can still be investigated; only the tooltip differs.
  bar.bar->investigateButton()->click();
  ASSERT_EQ(bar.investigated.size(), 1u);
  EXPECT_EQ(bar.investigated[0].interval, days[0].interval);

  bar.selection.set(days[2].interval.start);
  EXPECT_EQ(bar.bar->investigateButton()->toolTip(),
            "Minute detail, recorded busy periods and the apps recorded in a chosen interval.");
  EXPECT_TRUE(bar.bar->readoutText().contains("Recorded: 1 h"));

  bar.selection.set(days[1].interval.start);  // nothing recorded that day
  EXPECT_FALSE(bar.bar->investigateButton()->isVisibleTo(bar.bar.get()));
  EXPECT_EQ(bar.bar->readoutText(), "No readings");

  // A date that starts no day: no readout, but "Done" clears it.
  bar.selection.set(days[1].interval.start + 60);
  // A day is matched by its exact start, so one minute later matches none. Done depends on the
  // selection having a value and not on a match, which leaves a way to clear such a date.
  EXPECT_FALSE(bar.index());
  EXPECT_TRUE(bar.bar->readoutText().startsWith("Point at"));
  EXPECT_TRUE(bar.bar->doneButton()->isVisibleTo(bar.bar.get()));
  EXPECT_EQ(bar.bar->doneButton()->accessibleName(), "Close day details");
  bar.bar->doneButton()->click();
  EXPECT_FALSE(bar.selection.value());
  EXPECT_FALSE(bar.bar->doneButton()->isVisibleTo(bar.bar.get()));

  Bar withoutInspection(daysOf(2), false);
  withoutInspection.selection.set(withoutInspection.days[0].interval.start);
  EXPECT_FALSE(withoutInspection.bar->investigateButton()->isVisibleTo(withoutInspection.bar.get()));
}

// A chosen day's readout is heard once, as its whole text; its lines are not heard again.
TEST(DayReadoutBarTest, TheReadoutIsOneElement) {
  Bar bar(daysOf(3));
  bar.selection.set(bar.days[1].interval.start);
  const QString text = bar.bar->readoutText();
  ASSERT_TRUE(text.contains("Recorded: 1 h"));
  const QStringList heard = accessibleNames(*bar.bar);
  EXPECT_EQ(heard.count(text), 1);
  QAccessibleInterface* readout = findAccessible(*bar.bar, text);
  ASSERT_NE(readout, nullptr);
  // Without children the readout offers no second path to its lines.
  EXPECT_EQ(readout->childCount(), 0);
  for (const Figure& line : bar.bar->readoutGrid()->figures()) {
    for (const QString& name : heard) {
      // A line could be heard as its label and value together or as the bare value, so both forms
      // are ruled out.
      EXPECT_FALSE(name.startsWith(line.label + ", ")) << name.toStdString();
      EXPECT_NE(name, line.value);
    }
  }
}

// Shown at its width, the bar keeps the height it needs there, a day chosen or not: its least height
// is not the one of its readout at the 100 px a new widget has before a layout gives it a width.
TEST(DayReadoutBarTest, ShownAtItsWidthItKeepsItsHeight) {
  const std::vector<HistoryReport::Day> days = daysOf(5);
  for (const bool chosen : {false, true}) {
    SCOPED_TRACE(chosen ? "a day chosen" : "no day chosen");
    DaySelection selection;
    // Chosen before the bar is built, which the Bar fixture can't do: it starts with an empty
    // selection.
    if (chosen) selection.set(days.back().interval.start);
    DayReadoutBar bar(days, UsageTotals{}, selection, test::utcDates(), {});
    const int height = bar.heightForWidth(760);
    bar.resize(760, height);
    bar.show();
    // Lets pending layout requests run, as these could still change the height after show.
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.height(), height);
    // A larger least height would let a layout stretch the bar beyond what its width needs.
    EXPECT_LE(bar.minimumSizeHint().height(), height);
  }
}

}  // namespace
}  // namespace tw
