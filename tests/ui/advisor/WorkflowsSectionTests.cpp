/*
 * Checks the workflows section of the advisor page, from its plain text functions to the built
 * widget. One set of inputs, holding the report, the period, the dates and what the desktop tells,
 * decides the section's state, its sentences and its rows; new inputs update a living section in
 * place. A clicked row selects its workflow and opens a detail sheet, and closing the sheet clears
 * the selection. The later tests cover what a screen reader hears and how keyboard focus is drawn.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>

#include "AccessibleTree.h"
#include "FakeReportRecorder.h"
#include "RenderHarness.h"
#include "ui/advisor/WorkflowTimeBar.h"
#include "ui/advisor/WorkflowsSection.h"
#include "ui/kit/GlassControl.h"
#include "ui/kit/Glyphs.h"
#include "ui/kit/Popover.h"
#include "ui/kit/Style.h"
#include "ui/kit/TextView.h"
#include "ui/kit/ViewContext.h"

namespace tw {
namespace {

constexpr Date kStart{1'699'000'000};

// The sessions are default made, since just their number matters to these tests. Summarized days
// are apart from them and show up in a row's summary as older days.
WorkflowReport::Workflow workflowOf(WorkflowCategory category, int minutes, int sessions, int summarizedDays) {
  WorkflowReport::Workflow workflow;
  workflow.category = category;
  workflow.minutes = minutes;
  workflow.sessions.resize(std::size_t(sessions));
  workflow.summarizedDays = summarizedDays;
  return workflow;
}

// The period is 30 days from kStart. The recorded seconds, the first observed time and the
// desktop's front telling keep their defaults, and tests that need them set them afterwards.
WorkflowsSection::Inputs inputsOf(int observed, std::vector<WorkflowReport::Workflow> workflows, bool included) {
  WorkflowsSection::Inputs inputs;
  inputs.report.observedMinutes = observed;
  inputs.report.workflows = std::move(workflows);
  inputs.period = {kStart, kStart + 30 * 86400};
  inputs.dates = test::utcDates();
  inputs.appUsageIncluded = included;
  return inputs;
}

// The search goes through all levels and takes in hidden views too, so a count of 0 means that no
// view holds the text, not just that it is out of sight.
QStringList texts(const QWidget& section) {
  QStringList all;
  for (const TextView* view : section.findChildren<TextView*>()) all << view->text();
  return all;
}

TEST(WorkflowsSectionTest, States) {
  ViewContext context;
  struct Case {
    const char* name;
    WorkflowsSection::Inputs inputs;
    WorkflowsSection::State state;
    QString text;
    std::size_t rows;
  };
  // Observed minutes decide before the app usage choice does: with 0 observed the choice separates
  // off from learning, but 200 observed minutes show their rows even with app usage off. Observed
  // time without a workflow is a workflows state with a sentence and no rows.
  const std::vector<Case> cases{
      {"off", inputsOf(0, {}, false), WorkflowsSection::State::off,
       "Workflows are recognised from app usage. Turn on Include app usage above to start; nothing is recorded "
       "until then.",
       0},
      {"learning", inputsOf(0, {}, true), WorkflowsSection::State::learning,
       "Learning: workflows appear here after a few minutes of work in a recognised app while Tidewatcher runs.", 0},
      {"observed, nothing sustained", inputsOf(135, {}, true), WorkflowsSection::State::workflows,
       "No sustained work recognised yet in 2 h 15 min observed.", 0},
      {"rows also with app usage off", inputsOf(200, {workflowOf(WorkflowCategory::development, 90, 2, 0)}, false),
       WorkflowsSection::State::workflows, "Development", 1},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    WorkflowsSection section(test.inputs, &context);
    EXPECT_EQ(section.state(), test.state);
    EXPECT_TRUE(texts(section).contains(test.text));
    EXPECT_EQ(section.rows().size(), test.rows);
    // The time bar exists in the workflows state alone, also when that state has no rows, because
    // the observed time can still be shown as idle.
    EXPECT_EQ(section.findChild<WorkflowTimeBar*>() != nullptr, test.state == WorkflowsSection::State::workflows);
  }
}

// On a desktop that does not say which app is in front, one sentence says so, whatever the state; on
// GNOME it names the extension that would.
TEST(WorkflowsSectionTest, ADesktopThatDoesNotTellTheFrontAppIsNamed) {
  ViewContext context;
  const QString untold = QStringLiteral(
      "This desktop does not tell apps which one is in front, so the minutes you work in an app are not recorded "
      "as a kind of work.");
  const QString gnome = QStringLiteral(
      "This desktop does not tell apps which one is in front, so the minutes you work in an app are not recorded "
      "as a kind of work until you turn on the Tidewatcher front window extension in Extensions.");
  // Each telling is tried with 0 and with 200 observed minutes, which gives the learning and the
  // workflows state, so the sentence cannot hang on one of them.
  for (FrontTelling telling : {FrontTelling::told, FrontTelling::untold, FrontTelling::untoldWithoutShellExtension}) {
    for (int observed : {0, 200}) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(telling) << " " << observed);
      WorkflowsSection::Inputs inputs = inputsOf(observed, {}, true);
      inputs.desktopFront = telling;
      WorkflowsSection section(inputs, &context);
      // The list is searched for whole texts, so the two sentences do not match each other
      // although they begin alike.
      EXPECT_EQ(texts(section).count(untold), telling == FrontTelling::untold ? 1 : 0);
      EXPECT_EQ(texts(section).count(gnome), telling == FrontTelling::untoldWithoutShellExtension ? 1 : 0);
      // The choice comes after start: the sentence follows it in place.
      inputs.desktopFront = FrontTelling::untold;
      section.setInputs(inputs);
      // One, not two: where the section already showed this sentence, the second set of inputs
      // must not add it again. Where it showed the other one, that has to go.
      EXPECT_EQ(texts(section).count(untold), 1);
      EXPECT_EQ(texts(section).count(gnome), 0);
    }
  }
}

TEST(WorkflowsSectionTest, RowFigures) {
  using C = WorkflowCategory;
  // The bar is 140 wide at most. One minute of 10000 would be far below a pixel and is raised to
  // 3, but 0 minutes stay 0. Work beyond the observed time is held at 140, 30 of 60 gives 70, and
  // 0 observed minutes give 0 instead of a division by zero.
  EXPECT_EQ(WorkflowsSection::shareBarWidth(1, 10000), 3);
  EXPECT_EQ(WorkflowsSection::shareBarWidth(0, 10000), 0);
  EXPECT_EQ(WorkflowsSection::shareBarWidth(50, 30), 140);
  EXPECT_EQ(WorkflowsSection::shareBarWidth(30, 60), 70);
  EXPECT_EQ(WorkflowsSection::shareBarWidth(5, 0), 0);
  struct Summary {
    WorkflowReport::Workflow workflow;
    const char* expected;
  };
  // A workflow known just from older days still writes its 0 sessions, and the older days are left
  // out when there are none. Sessions and days each have their own singular.
  const std::vector<Summary> summaries{
      {workflowOf(C::development, 135, 3, 2), "2 h 15 min · 3 sessions · plus 2 older days"},
      {workflowOf(C::everyday, 30, 1, 0), "30 min · 1 session"},
      {workflowOf(C::everyday, 30, 0, 1), "30 min · 0 sessions · plus 1 older day"},
  };
  for (const Summary& summary : summaries) {
    EXPECT_EQ(WorkflowsSection::sessionSummary(summary.workflow), summary.expected);
  }
  // The last words are the advice, which for a workflow with no measurements set is that it is
  // still learning.
  EXPECT_EQ(WorkflowsSection::rowLabel(workflowOf(C::development, 90, 1, 0)),
            "Development, 1 h 30 min, Still learning");
}

TEST(WorkflowsSectionTest, PeriodNote) {
  WorkflowsSection::Inputs inputs = inputsOf(135, {}, true);
  const QString first = "Observed 2 h 15 min in this period, idle time included.";
  const QString last = " The overall RAM assessment below covers all recorded time in the period.";
  EXPECT_EQ(WorkflowsSection::periodNote(inputs), first + last);
  inputs.report.firstObserved = kStart;
  // First observed right at the period's start means nothing earlier is left out, so the note
  // reads as it does with no first time at all. An hour later the extra sentence appears, between
  // the other two.
  EXPECT_EQ(WorkflowsSection::periodNote(inputs), first + last);
  inputs.report.firstObserved = kStart + 3600;
  EXPECT_EQ(WorkflowsSection::periodNote(inputs), first + " Workflows are recognised from the app you're using since " +
                                                      test::utcDates().dayAndTime(kStart + 3600) +
                                                      "; earlier time isn't inferred." + last);
}

// Workflows observed over all of the recorded time state the total the page's header writes ("2084 h recorded"),
// not one rounded again from their whole minutes; observed over less of it, their own.
TEST(WorkflowsSectionTest, ThePeriodNoteWritesThePagesTotalWhereItIsTheSame) {
  const double hour = 3600;
  struct Case {
    const char* what;
    int observedMinutes;
    std::optional<double> recorded;
    const char* observed;
  };
  // In the first case 125004 minutes round to 2083 h, but the recorded time is 12 minutes more and
  // rounds to 2084 h, which is what must be written. At that length 12 minutes count as the same
  // time, yet 2 minutes do not at two hours. A fixed share would not do either: 40 s of 135 min is
  // about 0.5% and passes, 3.6 h of 2083.6 h is under 0.2% and does not.
  const Case cases[] = {
      {"a year, 2083.4 h of whole minutes and 2083.6 h recorded", 125004, 2083.6 * hour, "2084 h"},
      {"a year, workflows over 3 h less", 124800, 2083.6 * hour, "2080 h"},
      {"two hours, 40 s apart", 135, 135 * 60.0 - 40, "2 h 14 min"},
      {"two hours, 2 min apart", 135, 133 * 60.0, "2 h 15 min"},
      {"no recorded time given", 135, std::nullopt, "2 h 15 min"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkflowsSection::Inputs inputs = inputsOf(c.observedMinutes, {}, true);
    inputs.recordedSeconds = c.recorded;
    EXPECT_TRUE(WorkflowsSection::periodNote(inputs).startsWith(QStringLiteral("Observed ") + c.observed +
                                                                QStringLiteral(" in this period")))
        << WorkflowsSection::periodNote(inputs).toStdString();
  }
}

TEST(WorkflowsSectionTest, RowsOpenTheirWorkflowAndHelpToggles) {
  ViewContext context;
  WorkflowsSection section(
      inputsOf(300,
               {workflowOf(WorkflowCategory::development, 200, 3, 0), workflowOf(WorkflowCategory::everyday, 60, 1, 0)},
               true),
      &context);
  // The section is given a size and shown first, as the checks below ask for visibility, which a
  // child widget has only while its parents are shown.
  section.resize(700, 500);
  section.show();
  ASSERT_EQ(section.rows().size(), 2u);
  // The second row is clicked, not the first, so a section that always opened its first workflow
  // would fail here.
  section.rows()[1]->click();
  ASSERT_TRUE(section.selected());
  EXPECT_EQ(section.selected()->category, WorkflowCategory::everyday);
  ASSERT_NE(section.detailSheet(), nullptr);
  EXPECT_TRUE(section.detailSheet()->isVisible());
  EXPECT_EQ(section.detailView()->width(), 520);
  // Escape closes it like Done, and nothing stays selected.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // The key goes straight to the sheet, so the test does not depend on which window the platform
  // has made active.
  QCoreApplication::sendEvent(section.detailSheet(), &escape);
  EXPECT_FALSE(section.selected());
  // No event loop runs in the test, so deferred deletions stay queued until they are sent by hand.
  // Only after that can the sheet be expected to be gone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(section.detailSheet(), nullptr);
  // Opening a row again after the first sheet has been deleted checks that a fresh sheet is made,
  // this time closed by its Done button.
  section.rows()[0]->click();
  section.detailView()->doneButton()->click();
  EXPECT_FALSE(section.selected());
  EXPECT_EQ(section.rows()[0]->accessibleDescription(), "Shows the measured sessions");
  EXPECT_EQ(section.helpButton()->accessibleName(), "How workflows are recognised");
  section.helpButton()->click();
  EXPECT_TRUE(section.showsHelp());
  EXPECT_TRUE(section.helpPopover()->isVisible());
  EXPECT_EQ(section.helpPopover()->content()->width(), 400);
  // Help is open from the click above; setting the state from code has to hide the popover as
  // well.
  section.setShowsHelp(false);
  EXPECT_FALSE(section.helpPopover()->isVisible());
}

// The minute's report: rows are kept by kind of work, a new kind gets a row, a kind that is gone
// loses its own, and the open help stays open.
TEST(WorkflowsSectionTest, ANewReportKeepsRowsByKindAndTheOpenHelp) {
  ViewContext context;
  WorkflowsSection section(
      inputsOf(300,
               {workflowOf(WorkflowCategory::development, 200, 3, 0), workflowOf(WorkflowCategory::everyday, 60, 1, 0)},
               true),
      &context);
  section.resize(700, 500);
  section.show();
  section.setShowsHelp(true);
  // These pointers are kept to compare identity later: the same address after the update means
  // that the row was kept and not built again.
  const std::vector<QAbstractButton*> before = section.rows();
  ASSERT_EQ(before.size(), 2u);

  section.setInputs(inputsOf(
      301, {workflowOf(WorkflowCategory::development, 201, 3, 0), workflowOf(WorkflowCategory::video, 30, 1, 0)},
      true));
  const std::vector<QAbstractButton*> after = section.rows();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0], before[0]);
  EXPECT_NE(after[1], before[1]);
  // The old row is read through its kept pointer after its kind has left the report. So setInputs
  // has to hide such a row at once but may destroy it only later, for instance by a deferred
  // deletion.
  EXPECT_FALSE(before[1]->isVisible());
  // A kept row takes the new figures: 201 minutes are 3 h 21 min, where it said 3 h 20 min before.
  EXPECT_TRUE(after[0]->accessibleName().startsWith("Development, 3 h 21 min"));
  EXPECT_TRUE(section.showsHelp());
  EXPECT_TRUE(section.helpPopover()->isVisible());
  after[0]->click();
  ASSERT_TRUE(section.selected());
  // The click must open the workflow of the new report, so a kept row may not hold on to the one
  // it was first made with.
  EXPECT_EQ(section.selected()->minutes, 201);
  section.closeDetails();
}

// A row is one button for a screen reader, named by its title, duration and advice: its tile, summary,
// share bar, advice words and chevron are not elements of their own, nameless or repeating the name.
TEST(WorkflowsSectionTest, ARowIsHeardAsOneButton) {
  ViewContext context;
  WorkflowsSection section(
      inputsOf(300,
               {workflowOf(WorkflowCategory::development, 200, 3, 2), workflowOf(WorkflowCategory::everyday, 60, 1, 0)},
               true),
      &context);
  section.resize(700, 500);
  section.show();
  // The names are gathered once from the whole section, so each row's name can be counted among
  // everything a screen reader would meet.
  const QStringList names = accessibleNames(section);
  for (QAbstractButton* row : section.rows()) {
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(row);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->role(), QAccessible::Button);
    // No children means that the tile, texts and share bar inside the row are not reached one by
    // one.
    EXPECT_EQ(element->childCount(), 0);
    EXPECT_EQ(element->text(QAccessible::Description), "Shows the measured sessions");
    EXPECT_TRUE(element->actionInterface() &&
                element->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    EXPECT_EQ(names.count(row->accessibleName()), 1);
  }
  EXPECT_EQ(section.rows()[0]->accessibleName(), "Development, 3 h 20 min, Still learning");
  // Names are compared whole, so the row's own name, which begins with "Development", does not
  // count as a match for that part.
  for (const char* part : {"Development", "3 h 20 min · 3 sessions · plus 2 older days", "Still learning"})
    EXPECT_FALSE(names.contains(part)) << part;
}

// Tab reaches a row, and the row shows it: the kit's focus ring in the focus accent along its edge.
TEST(WorkflowsSectionTest, AFocusedRowDrawsTheFocusRing) {
  ViewContext context;
  WorkflowsSection section(inputsOf(300, {workflowOf(WorkflowCategory::development, 200, 3, 0)}, true), &context);
  // A fixed light palette keeps the focus accent, and so the expected pixel, independent of the
  // system's appearance.
  section.setPalette(test::palette(test::Appearance::light));
  section.resize(700, 500);
  section.show();
  // A widget reports focus only while its window is the active one, so without this line
  // hasFocus() below could be false.
  QApplication::setActiveWindow(&section);
  QAbstractButton& row = *section.rows()[0];
  EXPECT_EQ(row.focusPolicy(), Qt::TabFocus);
  // This picture has to be taken before the row gets focus, as it is what the focused one is
  // compared with.
  const QImage unfocused = row.grab().toImage();
  row.setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(row.hasFocus());
  const QImage focused = row.grab().toImage();
  EXPECT_NE(focused, unfocused);
  // The pixel is the middle of the top edge, in row 0, so the ring must reach the very border. The
  // accent is taken from the row's own palette, and rgb() leaves transparency out of the
  // comparison.
  EXPECT_EQ(focused.pixelColor(focused.width() / 2, 0).rgb(), Style::accentOfFocus(row.palette()).rgb());
  EXPECT_TRUE(test::saveArtifact(focused, "advisor", "workflow-row-focused.png"));
}

}  // namespace
}  // namespace tw
