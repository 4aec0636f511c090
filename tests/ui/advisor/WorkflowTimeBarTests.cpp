/*
 * Checks how a workflow report becomes the parts of the time bar, their legend and spoken text,
 * and how the flow layout places items on lines. The report's workflows become parts in their
 * order, and observed minutes that no workflow covers become a last idle part. Durations and
 * shares are then written from each part and the report's total, and the widget is checked to show
 * and speak the same figures, also after a later report.
 */
#include <gtest/gtest.h>

#include "ui/advisor/FlowLayout.h"
#include "ui/advisor/WorkflowTimeBar.h"
#include "ui/kit/TextView.h"

namespace tw {
namespace {

// Minutes are taken as given and may add up to more than the observed time, which the cases below
// make use of.
WorkflowReport reportOf(int observed, std::vector<std::pair<WorkflowCategory, int>> workflows) {
  WorkflowReport report;
  report.observedMinutes = observed;
  for (const auto& [category, minutes] : workflows) {
    WorkflowReport::Workflow workflow;
    workflow.category = category;
    workflow.minutes = minutes;
    report.workflows.push_back(workflow);
  }
  return report;
}

TEST(WorkflowTimeBarTest, PartsAndShares) {
  using C = WorkflowCategory;
  struct Case {
    const char* name;
    WorkflowReport report;
    QStringList expected;  // "<title> <duration> · <share>"
  };
  // Shares are of the observed minutes. In the third case 9960 of 10000 is 99.6%, written >99%
  // rather than rounded to 100%, and the 30 minutes left over are <1%. With 60 minutes of work in
  // 30 observed there is no idle part, 50 of 30 is held at 100% and 10 of 30 gives 33%. A workflow
  // of 0 minutes gets no part.
  const std::vector<Case> cases{
      {"filled exactly",
       reportOf(120, {{C::development, 90}, {C::everyday, 30}}),
       {"Development 1 h 30 min · 75%", "Everyday work 30 min · 25%"}},
      {"one workflow, all the time", reportOf(60, {{C::video, 60}}), {"Video work 1 h · 100%"}},
      {"tiny and nearly all",
       reportOf(10000, {{C::development, 9960}, {C::gaming, 10}}),
       {"Development 166 h · >99%", "Gaming 10 min · <1%", "Idle, away or other apps 30 min · <1%"}},
      {"beyond the observed",
       reportOf(30, {{C::localAI, 50}, {C::everyday, 10}}),
       {"Local AI 50 min · 100%", "Everyday work 10 min · 33%"}},
      {"no workflows", reportOf(45, {}), {"Idle, away or other apps 45 min · 100%"}},
      {"a workflow without minutes", reportOf(45, {{C::mixed, 0}}), {"Idle, away or other apps 45 min · 100%"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    QStringList shown;
    for (const WorkflowTimeBar::Part& part : WorkflowTimeBar::parts(test.report)) {
      shown << part.title + " " + WorkflowTimeBar::durationText(part) + " · " +
                   WorkflowTimeBar::shareText(part, WorkflowTimeBar::total(test.report));
    }
    EXPECT_EQ(shown, test.expected);
  }
  const std::vector<WorkflowTimeBar::Part> rest = WorkflowTimeBar::parts(reportOf(45, {}));
  EXPECT_EQ(rest[0].color, Style::NamedColor::gray);
  EXPECT_EQ(rest[0].opacity, 0.35);
  // An empty report still has a total of 1, so a share can be divided by it.
  EXPECT_EQ(WorkflowTimeBar::total(reportOf(0, {})), 1);
}

TEST(WorkflowTimeBarTest, SpokenLabel) {
  const WorkflowReport report = reportOf(120, {{WorkflowCategory::development, 90}});
  // Semicolons part the items because each one already has a comma between its duration and its
  // share.
  EXPECT_EQ(WorkflowTimeBar::accessibleLabel(report),
            "Observed time: Development 1 h 30 min, 75%; Idle, away or other apps 30 min, 25%");
  EXPECT_EQ(WorkflowTimeBar(report).accessibleName(), WorkflowTimeBar::accessibleLabel(report));
}

// The minute's report may bring a kind of work the last one did not have, and the first time away from
// it: their legend items show their figures at once, as the items that stay do.
TEST(WorkflowTimeBarTest, PartsNewWithALaterReportShowTheirFigures) {
  using C = WorkflowCategory;
  // The first report is filled exactly, 90 of 90, so the bar starts with one legend item and no
  // idle part. The second leaves 120 - 90 - 20 = 10 minutes idle.
  WorkflowTimeBar bar(reportOf(90, {{C::development, 90}}));
  bar.setReport(reportOf(120, {{C::development, 90}, {C::video, 20}}));
  QStringList legend;
  // The views come in child order, so this also checks that the video item sits between the kept
  // item and the idle one, each title ahead of its figures.
  for (const TextView* text : bar.findChildren<TextView*>()) legend << text->text();
  EXPECT_EQ(legend, (QStringList{"Development", "1 h 30 min · 75%", "Video work", "20 min · 17%",
                                 "Idle, away or other apps", "10 min · 8%"}));
}

TEST(FlowLayoutTest, Geometry) {
  struct Case {
    const char* name;
    std::vector<QSize> ideals;
    std::optional<int> width;
    QSize size;
    std::vector<QRect> frames;
  };
  const std::vector<Case> cases{
      {"nothing", {}, 100, QSize(0, 0), {}},
      {"one line", {{30, 10}, {40, 12}}, 200, QSize(84, 12), {{0, 0, 30, 10}, {44, 0, 40, 12}}},
      {"wraps, tops shared",
       {{30, 10}, {40, 12}, {50, 8}},
       90,
       QSize(84, 26),
       {{0, 0, 30, 10}, {44, 0, 40, 12}, {0, 18, 50, 8}}},
      {"too wide alone on its line",
       {{30, 10}, {150, 10}, {20, 10}},
       100,
       QSize(100, 42),
       {{0, 0, 30, 10}, {0, 16, 150, 10}, {0, 32, 20, 10}}},
      {"no width offered",
       {{30, 10}, {150, 10}, {20, 10}},
       std::nullopt,
       QSize(228, 10),
       {{0, 0, 30, 10}, {44, 0, 150, 10}, {208, 0, 20, 10}}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const FlowLayout::Arrangement arrangement = FlowLayout::arrange(test.ideals, test.width, 14, 6);
    EXPECT_EQ(arrangement.size, test.size);
    EXPECT_EQ(arrangement.frames, test.frames);
  }
}

}  // namespace
}  // namespace tw
