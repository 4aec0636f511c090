/*
 * Checks the text and the state of the report header at two levels. The first tests compare what
 * its static functions return for tables of reports and recording states, with fixed dates and a
 * date formatter passed in. The later ones build the widget itself, feed it widths or inputs, and
 * read back its signals, hidden lines and accessible text. The last puts the header in a full
 * report view and follows a switch click out to a recorder and back in as new inputs.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "FakeReportRecorder.h"
#include "ui/advisor/HistoryReportView.h"
#include "ui/advisor/ReportHeader.h"
#include "ui/kit/Switch.h"
#include "ui/kit/TextView.h"
#include "ui/kit/ViewContext.h"

namespace tw {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in tw beside ReportHeader;
// in the unnamed namespace below it would not be found. A failed comparison then prints a semibold
// run with a leading star, such as *"Today", so a wrong weight shows as clearly as a wrong text.
void PrintTo(const ReportHeader::Run& run, std::ostream* os) {
  *os << (run.semibold ? "*" : "") << '"' << run.text.toStdString() << '"';
}

namespace {

constexpr Date kNow{1'700'000'000};      // Tue Nov 14 2023, 22:13 UTC
constexpr Date kNewYear{1'767'441'600};  // Sat Jan 3 2026, 12:00 UTC

using Runs = std::vector<ReportHeader::Run>;

TEST(ReportHeaderTest, PeriodSummary) {
  struct Case {
    const char* name;
    HistoryReport report;
    Runs runs;
  };
  // Starts with no time on any day; the loop then gives the last five days one hour each. Index 29
  // is Nov 14 and index 25 is Nov 10, which is why the expected dates begin at the first day with
  // time and not at the start of the 30-day range.
  HistoryReport fiveOfThirty = test::makeReport(30, kNow, 0);
  // Cleared and then rebuilt by merging the five days, so the totals agree with the days: 5 * 3600
  // s gives the expected 5 h.
  fiveOfThirty.totals = {};
  for (std::size_t i = 25; i < 30; ++i) {
    fiveOfThirty.days[i].totals.observedSeconds = 3600;
    fiveOfThirty.totals.merge(fiveOfThirty.days[i].totals);
  }
  // The seconds are per day: 7500 s reads 2 h 5 min, and 15 days of 3600 s read 15 h. The custom
  // range counts both its first and last day, gets no semibold title, and shows years because it
  // crosses one. A report without recorded time yields no runs at all.
  const std::vector<Case> cases{
      {"a single day, today",
       test::makeReport(1, kNow, 7500, HistoryRange::last(1)),
       {{"Today", true},
        {" \u00b7 ", false},
        {"Nov 14 (today, so far) \u00b7 ", false},
        {"2 h 5 min", true},
        {" recorded on ", false},
        {"1 day", true}}},
      {"across a new year, custom",
       test::makeReport(15, kNewYear, 3600, HistoryRange::custom(kNewYear - 14 * 86400, kNewYear)),
       {{"Dec 20, 2025 \u2013 Jan 3, 2026 (today, so far) \u00b7 ", false},
        {"15 h", true},
        {" recorded on ", false},
        {"15 days", true}}},
      {"5 of 30 days",
       fiveOfThirty,
       {{"Last 30 days", true},
        {" \u00b7 ", false},
        {"Nov 10 \u2013 Nov 14 (today, so far) \u00b7 ", false},
        {"5 h", true},
        {" recorded on ", false},
        {"5 days", true}}},
      {"nothing recorded", test::makeReport(30, kNow, 0), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Runs runs = ReportHeader::periodSummary(c.report, test::utcDates());
    EXPECT_EQ(runs, c.runs);
  }
  // The spoken form is the runs joined in order with their weight dropped, so spaces and
  // separators have to be part of the run texts.
  EXPECT_EQ(ReportHeader::spoken(cases[0].runs),
            "Today \u00b7 Nov 14 (today, so far) \u00b7 2 h 5 min recorded on 1 day");
}

TEST(ReportHeaderTest, StatusLinePrecedence) {
  const Date resumes = kNow + 3600;
  const QString behind = "The clock is behind time that's already recorded (it was set back). ";
  // The time goes through the same formatter that statusLine gets, so this fixes the sentence
  // around it and not the date format.
  const QString resuming =
      behind + "Recording resumes after " + test::utcDates().dateAndTime(resumes) + ", so no time is counted twice.";
  const QString leftOut = behind + "That time is kept but left out of the report, so no time is counted twice.";
  const auto inDoubt = [](const char* left) {
    return QString(
               "The clock doesn't agree with the time already recorded, so some earlier time is kept but left out "
               "of the report. It comes back once the computer has run about ") +
           left + " more at this clock, or as soon as the clock is set from a time server.";
  };
  const QString on = "Recording is on while Tidewatcher runs.";
  const QString paused = "Recording is paused. Recorded history is kept; nothing new is added.";
  struct Case {
    const char* name;
    bool recording;
    std::optional<Date> resumesAfter;
    bool recordedAhead;
    // Seconds, shown rounded: 23 * 3600 - 100 = 82,700 s reads 23 h, and 39.5 * 60 = 2,370 s reads
    // 40 min.
    std::optional<double> keptOutFor;
    QString text;
    QString symbol;
    bool warning;
  };
  // The first row sets all three clock inputs and still expects the resume time; the second drops
  // that and expects the left-out text although keptOutFor is set. Pausing outranks the clock
  // states, and then there is no warning either.
  const std::vector<Case> cases{
      {"on, clock set back", true, resumes, true, 3600, resuming, "clock.badge.exclamationmark", true},
      {"on, time recorded ahead", true, std::nullopt, true, 3600, leftOut, "clock.badge.exclamationmark", true},
      {"on, clock in doubt for 23 h", true, std::nullopt, false, 23 * 3600 - 100, inDoubt("23 h"),
       "clock.badge.exclamationmark", true},
      {"on, clock in doubt for 40 min", true, std::nullopt, false, 39.5 * 60, inDoubt("40 min"),
       "clock.badge.exclamationmark", true},
      {"on", true, std::nullopt, false, std::nullopt, on, "record.circle", false},
      {"paused, clock set back", false, resumes, true, std::nullopt, paused, "pause.circle", false},
      {"paused, time recorded ahead", false, std::nullopt, true, std::nullopt, paused, "pause.circle", false},
      {"paused, clock in doubt", false, std::nullopt, false, 3600, paused, "pause.circle", false},
      {"paused", false, std::nullopt, false, std::nullopt, paused, "pause.circle", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReportHeader::Status status =
        ReportHeader::statusLine(c.recording, c.resumesAfter, c.recordedAhead, c.keptOutFor, test::utcDates());
    EXPECT_EQ(status.text, c.text);
    EXPECT_EQ(status.symbol, c.symbol);
    EXPECT_EQ(status.warning, c.warning);
  }
}

TEST(ReportHeaderTest, CompactBelowTheRowWidthOf720) {
  ReportHeader header({});
  std::vector<bool> changes;
  QObject::connect(&header, &ReportHeader::compactChanged, [&changes](bool compact) { changes.push_back(compact); });
  for (const int width : {900, 720, 719, 700, 1000}) header.setRowWidth(width);
  // The header starts wide and 720 still counts as wide, so 900 and 720 emit nothing. 719 emits
  // true, 700 changes nothing, and 1000 emits false. A signal for each width instead of each
  // change would give five entries.
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
  EXPECT_FALSE(header.isCompact());
}

TEST(ReportHeaderTest, LinesShownByTheInputs) {
  // The header is never shown here, so isVisible() would be false for its lines whatever the
  // inputs; isHidden() tells the explicit state. One header takes the three sets of inputs in
  // turn, so hidden lines also have to come back.
  ReportHeader header({});
  ReportHeader::Inputs inputs;
  header.setInputs(inputs, test::utcDates());
  EXPECT_TRUE(header.summaryLine()->isHidden());
  EXPECT_TRUE(header.buttonSlot()->isHidden());
  EXPECT_TRUE(header.errorLine()->isHidden());
  EXPECT_FALSE(header.statusView()->isHidden());

  // A report without recorded time is enough for the buttons but not for the summary, in line with
  // the empty result of periodSummary.
  inputs.report = test::makeReport(30, kNow, 0);
  header.setInputs(inputs, test::utcDates());
  EXPECT_FALSE(header.buttonSlot()->isHidden());
  EXPECT_TRUE(header.summaryLine()->isHidden());
  EXPECT_TRUE(header.caveatLine()->isHidden());

  inputs.report = test::makeReport(1, kNow, 7500, HistoryRange::last(1));
  inputs.errorMessage = "The history file could not be saved.";
  inputs.isRecording = false;
  header.setInputs(inputs, test::utcDates());
  EXPECT_FALSE(header.summaryLine()->isHidden());
  EXPECT_EQ(header.summaryLine()->accessibleName(),
            "Today \u00b7 Nov 14 (today, so far) \u00b7 2 h 5 min recorded on 1 day");
  EXPECT_FALSE(header.errorLine()->isHidden());
  EXPECT_EQ(header.statusView()->text(), "Recording is paused. Recorded history is kept; nothing new is added.");
}

TEST(ReportHeaderTest, SwitchesGoToTheSettingAndShowItReadBack) {
  // The recorder, the context and push are used by the view through references and pointers, so
  // they are declared before it and outlive it.
  test::FakeReportRecorder recorder(kNow);
  ViewContext context;
  HistoryReportActions actions;
  // The actions are handed over when the view is built, so push needs a pointer that is filled in
  // afterwards. Calling push before that would dereference null.
  HistoryReportView* page = nullptr;
  auto push = [&] {
    // Works on a copy of the view's present inputs, so just the two recording flags change and the
    // rest is kept.
    HistoryReportInputs inputs = page->inputs();
    inputs.isRecording = recorder.recordHistory();
    inputs.appRecording = recorder.includeAppUsage();
    page->setInputs(inputs);
  };
  actions.setRecording = [&](bool on) {
    recorder.setRecordHistory(on);
    push();
  };
  // A setting that refuses the change.
  actions.setAppRecording = [](bool) {};
  HistoryReportView view(std::move(actions), {}, &context);
  page = &view;
  push();
  Switch* record = view.header()->recordSwitch();
  ASSERT_TRUE(record->isChecked());
  // The click runs setRecording(false), the recorder stores it, and push sends the stored value
  // back to the switch.
  record->click();
  EXPECT_FALSE(recorder.recordHistory());
  EXPECT_FALSE(record->isChecked());
  Switch* apps = view.header()->appSwitch();
  // setAppRecording does nothing and does not call push, so no new inputs reach the view after
  // this click.
  apps->click();
  EXPECT_FALSE(apps->isChecked());
  // The settings menu switching it back shows here too.
  recorder.setRecordHistory(true);
  // The recorder has no link to the view here, so a change made directly on it needs this push to
  // show.
  push();
  EXPECT_TRUE(record->isChecked());
}

}  // namespace
}  // namespace tw
