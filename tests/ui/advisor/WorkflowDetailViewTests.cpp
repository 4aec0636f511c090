/*
 * Checks the detail sheet of a workflow: its session lines, notes, chart, tiles and what a screen
 * reader hears. Generated sessions alternate between known and unknown pressure, so both wordings
 * occur as soon as there are two. The static functions that produce rows, notes and tiles are
 * compared with expected texts. The built widget is then searched for its chart and for accessible
 * elements that match those same rows.
 */
#include <gtest/gtest.h>

#include "AccessibleTree.h"
#include "FakeReportRecorder.h"
#include "sampling/Format.h"
#include "ui/advisor/WorkflowDetailView.h"
#include "ui/advisor/WorkflowSessionChart.h"
#include "ui/kit/ViewContext.h"

namespace tw {
namespace {

constexpr Date kStart{1'700'000'000};

// Sessions run from oldest to newest, one hour apart, and each is a minute longer than the one
// before, so start and length identify a session. Only minutes are added up for the workflow; its
// own pressure totals keep their defaults.
WorkflowReport::Workflow withSessions(int count, int summarizedDays = 0) {
  WorkflowReport::Workflow workflow;
  workflow.category = WorkflowCategory::development;
  for (int i = 0; i < count; ++i) {
    WorkflowReport::Session session{WorkflowCategory::development, kStart + i * 3600.0, 30 + i};
    // Odd sessions have 30 elevated of 3600 known seconds. Even ones have no known time, which
    // must read as unknown and not as 0%.
    session.known = i % 2 ? 3600 : 0;
    session.elevated = i % 2 ? 30 : 0;
    workflow.sessions.push_back(session);
    workflow.minutes += session.minutes;
  }
  workflow.summarizedDays = summarizedDays;
  return workflow;
}

TEST(WorkflowDetailViewTest, SessionLinesAndChart) {
  ViewContext context;
  struct Case {
    int sessions;
    int summarizedDays;
    std::size_t rows;
    QStringList notes;
    bool chart;
  };
  // The cases sit on the limits: a chart needs two sessions, and the list stops at eight rows and
  // counts the rest, so 20 sessions leave 12. Counts of one check the singular wording.
  const std::vector<Case> cases{
      {0,
       3,
       0,
       {"No recent sessions in this period.", "Plus 3 older days kept as daily totals only (no sessions counted)."},
       false},
      {1, 1, 1, {"Plus 1 older day kept as daily totals only (no sessions counted)."}, false},
      {2, 0, 2, {}, true},
      {8, 0, 8, {}, true},
      {9, 0, 8, {"and 1 earlier session"}, true},
      {20, 0, 8, {"and 12 earlier sessions"}, true},
  };
  // The variable may share its name with the namespace: before `::` the lookup ignores variables,
  // so `test::utcDates()` still works.
  for (const Case& test : cases) {
    SCOPED_TRACE(test.sessions);
    const WorkflowReport::Workflow workflow = withSessions(test.sessions, test.summarizedDays);
    const std::vector<QStringList> rows = WorkflowDetailView::sessionRows(workflow, test::utcDates());
    EXPECT_EQ(rows.size(), test.rows);
    EXPECT_EQ(WorkflowDetailView::listNotes(workflow), test.notes);
    WorkflowDetailView view(workflow, test::utcDates(), {}, &context);
    EXPECT_EQ(view.findChild<WorkflowSessionChart*>() != nullptr, test.chart);
    // With no sessions front() would be undefined, and with one the order could not be seen.
    if (test.sessions >= 2) {
      // Newest first: the last session's start and length lead.
      EXPECT_EQ(rows.front()[0], test::utcDates().dayAndTime(workflow.sessions.back().start));
      EXPECT_EQ(rows.front()[1], Format::duration(workflow.sessions.back().minutes * 60.0));
    }
  }
  const std::vector<QStringList> two = WorkflowDetailView::sessionRows(withSessions(2), test::utcDates());
  // Newest first puts the odd session on top: 30 / 3600 is 0.83%, rounded to 1%.
  EXPECT_EQ(two[0][2], "1% elevated");
  EXPECT_EQ(two[1][2], "Pressure unknown");
}

// Elements a screen reader would stop at with nothing to say: no name and no children.
void collectNameless(QAccessibleInterface* element, int& count) {
  // An invisible element ends the walk for its whole subtree. The count is added to, so the caller
  // starts it at zero.
  if (!element || element->state().invisible) return;
  if (element->childCount() == 0 && element->text(QAccessible::Name).isEmpty()) ++count;
  for (int i = 0; i < element->childCount(); ++i) collectNameless(element->child(i), count);
}

// The sheet is heard once through: the advice by its words, each session as one line, the chart by its
// own label; the advice's dot and the legend under the chart are for the eye only.
TEST(WorkflowDetailViewTest, TheSheetIsHeardOnce) {
  ViewContext context;
  const WorkflowReport::Workflow workflow = withSessions(4);
  WorkflowDetailView view(workflow, test::utcDates(), {}, &context);
  // Needed for the checks below: a widget that was never shown reports itself as invisible, and
  // the nameless count would stay zero without visiting anything.
  view.show();
  const QStringList names = accessibleNames(view);
  for (const char* legend : {"No elevated pressure", "Some", "Frequent", "Unknown"})
    EXPECT_FALSE(names.contains(legend)) << legend;
  QAccessibleInterface* chart = findAccessible(view, WorkflowSessionChart::accessibleLabel(workflow.sessions));
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->childCount(), 0);
  EXPECT_EQ(names.count(WorkflowSessionChart::accessibleLabel(workflow.sessions)), 1);
  EXPECT_EQ(names.count("Still learning"), 1);
  for (const QStringList& row : WorkflowDetailView::sessionRows(workflow, test::utcDates())) {
    // A line's accessible name is its cells joined with commas. It has no children, so the cells
    // are not read a second time.
    QAccessibleInterface* line = findAccessible(view, row.join(", "));
    ASSERT_NE(line, nullptr) << row.join(", ").toStdString();
    EXPECT_EQ(line->role(), QAccessible::ListItem);
    EXPECT_EQ(line->childCount(), 0);
  }
  // Compares whole names, so the joined lines that contain these words do not count; only a
  // separate element would.
  EXPECT_FALSE(names.contains("Pressure unknown"));
  int nameless = 0;
  collectNameless(QAccessible::queryAccessibleInterface(&view), nameless);
  EXPECT_EQ(nameless, 0);
}

TEST(WorkflowDetailViewTest, Tiles) {
  const QLocale us(QLocale::English, QLocale::UnitedStates);
  WorkflowReport::Workflow nothing;
  nothing.unknown = 1800;
  // An amount without any readable counter time must not be shown, so the tile gives a dash
  // despite the 1 GiB.
  nothing.swapOut = 1 << 30;
  const std::vector<WorkflowDetailView::Tile> empty = WorkflowDetailView::tiles(nothing, us);
  EXPECT_EQ(empty[0].value, "–");
  EXPECT_EQ(empty[0].detail, "0 min of 0 min known; 30 min unknown");
  EXPECT_EQ(empty[1].value, "–");
  EXPECT_EQ(empty[1].detail, "swap counters weren't readable");
  EXPECT_EQ(empty[2].value, "–");
  EXPECT_EQ(empty[2].detail, "of CPU readings at 90% or more");

  WorkflowReport::Workflow measured;
  measured.known = 10000;
  // 30 of 10,000 seconds is 0.3%, shown as "<1%" so that a little pressure does not look like
  // none.
  measured.elevated = 30;
  measured.swapKnown = 3600;
  measured.swapOut = 512ull << 20;
  measured.cpu = 1000;
  // 996 of 1000 is 99.6%, which plain rounding would turn into a full 100%.
  measured.cpuHigh = 996;
  const std::vector<WorkflowDetailView::Tile> tiles = WorkflowDetailView::tiles(measured, us);
  EXPECT_EQ(tiles[0].value, "<1%");
  EXPECT_EQ(tiles[1].value, Format::memory(512ull << 20, us));
  EXPECT_EQ(tiles[1].detail, "in 1 h of readable counters");
  EXPECT_EQ(tiles[2].value, ">99%");
}

}  // namespace
}  // namespace tw
