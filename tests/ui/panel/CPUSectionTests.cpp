/*
 * Checks the texts, numbers and visibility of the panel's CPU section and its grid of core bars.
 * The first tests call static functions that turn readings into a sentence or a scale, so they
 * need no widget. The grid tests cover cores that are offline, unreadable or beyond the loads
 * given. The last ones push a Fields value through setFields and read the child widgets back; the
 * banner hint also needs events processed, because the answer about an installed system monitor
 * arrives that way.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>
#include <cmath>

#include "platform/fake/FakeSystemMonitorLauncher.h"
#include "platform/fake/InlineWorker.h"
#include "ui/kit/SystemMonitorApp.h"
#include "ui/kit/TextView.h"
#include "ui/kit/ViewContext.h"
#include "ui/panel/CPUSectionView.h"
#include "ui/panel/ClusterBars.h"
#include "ui/panel/CoreGridView.h"
#include "ui/panel/MetricHeaderRow.h"

namespace tw {
namespace {

// A reading that is absent or NaN prints as a dash, while a share above 1 is capped, so 1.4 reads
// 100%. With 0 cores the busy part is left out, even though 3.0 busy cores are given.
TEST(CPUSectionTest, SummaryLine) {
  struct Case {
    std::optional<CPUUsage> usage;
    std::optional<double> busyCores;
    std::size_t cores;
    QString line;
  };
  const std::vector<Case> cases{
      {std::nullopt, std::nullopt, 0, "User – · System –"},
      {CPUUsage{0.18, 0.06}, 2.4, 10, "≈2.4 of 10 cores busy · User 18% · System 6%"},
      {std::nullopt, 0.0, 8, "≈0.0 of 8 cores busy · User – · System –"},
      {CPUUsage{0.5, 0.1}, 3.0, 0, "User 50% · System 10%"},
      {CPUUsage{std::nan(""), 1.4}, std::nan(""), 4, "≈– of 4 cores busy · User – · System 100%"},
  };
  for (const Case& c : cases) EXPECT_EQ(CPUSectionView::summaryLine(c.usage, c.busyCores, c.cores), c.line);
  // The locale reaches the decimal sign but not the words: 2.46 is rounded to one decimal and
  // printed as 2,5.
  EXPECT_EQ(CPUSectionView::summaryLine(std::nullopt, 2.46, 8, QLocale(QLocale::German)),
            "≈2,5 of 8 cores busy · User – · System –");
}

// The first argument is the width the text wants, the second the width it has. 190 / 200 gives
// 0.95, whereas 100 / 200 would give 0.5 and stops at the floor of 0.9. Two zero widths must give
// 1, not the result of dividing zero by zero.
TEST(CPUSectionTest, TheSummaryShrinksToNinetyPercentBeforeItIsCut) {
  EXPECT_DOUBLE_EQ(CPUSectionView::summaryScale(100, 200), 1);
  EXPECT_DOUBLE_EQ(CPUSectionView::summaryScale(200, 190), 0.95);
  EXPECT_DOUBLE_EQ(CPUSectionView::summaryScale(200, 100), 0.9);
  EXPECT_DOUBLE_EQ(CPUSectionView::summaryScale(0, 0), 1);
}

// Durations are cut down to whole units: 150 s is 2 min, and 3700 s, or 61 min 40 s, is 1 h 1 min.
// Core counts go to the nearest whole, 6.5 to 7 and 2.49 to 2. The core part drops out when the
// sustained figure is absent or the core count is 0.
TEST(CPUSectionTest, BannerSentence) {
  struct Case {
    double sustainedFor;
    std::optional<double> sustainedCores;
    std::size_t cores;
    bool onBattery;
    QString sentence;
  };
  const std::vector<Case> cases{
      {150, 6.5, 10, false, "Working hard for 2 min: about 7 of 10 cores busy."},
      {3700, std::nullopt, 10, true, "Working hard for 1 h 1 min, on battery."},
      {59, std::nullopt, 10, false, "Working hard for 0 min."},
      {200, 6.5, 0, false, "Working hard for 3 min."},
      {90000, 2.49, 4, true, "Working hard for 1 d 1 h: about 2 of 4 cores busy, on battery."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CPUSectionView::bannerSentence(c.sustainedFor, c.sustainedCores, c.cores, c.onBattery), c.sentence);
}

TEST(CoreGridTest, AnOfflineCPUKeepsItsBarEmptyInItsPlace) {
  CoreGridView grid(nullptr);
  // The empty optional is CPU 1 of the range 0 to 4. It must keep its slot, or the bars after it
  // would no longer stand for CPUs 2 and 3.
  grid.setInputs({{"Cores", {0, 4}}}, {0.8, std::nullopt, 0.6, 0.4}, Style::alertColor(AlertLevel::none), std::nullopt);
  grid.resize(grid.sizeHint());
  ASSERT_EQ(grid.bars().size(), 1u);
  const std::vector<double> heights = grid.bars()[0]->shownHeights();
  ASSERT_EQ(heights.size(), 4u);
  EXPECT_EQ(heights[1], 0.0);
  EXPECT_GT(heights[0], heights[2]);
  EXPECT_GT(heights[2], heights[3]);
  EXPECT_GT(heights[3], 0.0);
}

TEST(CoreGridTest, BusyFromHalfAndMissingCoresNeverBusy) {
  const std::vector<std::optional<double>> loads{0.5, 0.49, 1.2, -1, 0.7, std::nan(""), std::nullopt};
  struct Case {
    CoreCluster cluster;
    int busy;
    std::size_t count;
  };
  for (const Case& c :
       {Case{{"P", {0, 2}}, 1, 2}, Case{{"P", {0, 6}}, 3, 6}, Case{{"E", {4, 10}}, 1, 6}, Case{{"X", {8, 12}}, 0, 4}}) {
    EXPECT_EQ(CoreGridView::busyCount(c.cluster, loads), c.busy) << c.cluster.cores.lowerBound;
    EXPECT_EQ(CoreGridView::clusterLoads(c.cluster, loads).size(), c.count);
  }
  // Indices 4 to 7 are 0.7, NaN, the empty optional and one past the end, so the last two both
  // come back empty.
  const auto beyond = CoreGridView::clusterLoads({"E", {4, 8}}, loads);
  ASSERT_EQ(beyond.size(), 4u);
  EXPECT_EQ(beyond[0], 0.7);
  EXPECT_FALSE(beyond[2]);
  EXPECT_FALSE(beyond[3]);
  EXPECT_EQ(CoreGridView::accessibilityValue({{"Performance", {0, 4}}, {"Efficiency", {4, 8}}}, loads),
            "Performance: 2 of 4 busy, Efficiency: 1 of 4 busy");
}

TEST(CPUSectionTest, TheSectionShowsItsFields) {
  ViewContext context;
  context.setReduceMotion(true);
  CPUSectionView section(&context);
  CPUSectionView::Fields fields;
  section.setFields(fields, std::nullopt);
  EXPECT_EQ(section.header().valueLabel().text(), "–");
  EXPECT_EQ(section.summary().text(), "User – · System –");
  // isHidden is asked because the section itself isn't shown: isVisible would be false for its
  // children whatever setFields did.
  EXPECT_TRUE(section.grid().isHidden()) << "no clusters, no grid";
  EXPECT_TRUE(section.banner().isHidden());

  fields.usage = CPUUsage{0.3, 0.1};
  fields.clusters = {{"Performance", {0, 6}}, {"Efficiency", {6, 10}}};
  fields.coreLoads = std::vector<std::optional<double>>(10, 0.6);
  fields.busyCores = 6;
  fields.alert = AlertLevel::critical;
  fields.sustainedFor = 400;
  fields.onBattery = true;
  section.setFields(fields, SparklineMotion{500, 2});
  EXPECT_EQ(section.header().valueLabel().text(), "40%");
  EXPECT_FALSE(section.grid().isHidden());
  ASSERT_EQ(section.grid().bars().size(), 2u);
  EXPECT_EQ(section.grid().accessibleName(), "Cores");
  EXPECT_EQ(section.grid().accessibleDescription(), "Performance: 6 of 6 busy, Efficiency: 4 of 4 busy");
  EXPECT_FALSE(section.banner().isHidden());
  // sustainedCores isn't set, so the sentence names no cores although busyCores is 6; 400 s is cut
  // down to 6 min.
  EXPECT_EQ(section.bannerText().text(), "Working hard for 6 min, on battery.");
  EXPECT_EQ(CPUSectionView::bannerHint(), "System Monitor shows what's running.");
}

// The banner's "System Monitor shows what's running." points to a program: it shows only where one is found,
// as the System Monitor buttons do, and follows one installed or removed when the banner shows again.
TEST(CPUSectionTest, TheBannerPointsToTheSystemMonitorOnlyWhereOneIsFound) {
  CPUSectionView::Fields alerting;
  alerting.alert = AlertLevel::warning;
  alerting.sustainedFor = 150;
  const CPUSectionView::Fields calm;
  for (const bool installed : {false, true}) {
    SCOPED_TRACE(installed ? "a system monitor is installed" : "none is");
    // Locals are destroyed in reverse order, so the section goes before the context, and the
    // context before the app and launcher behind it.
    FakeSystemMonitorLauncher launcher;
    launcher.setInstalled(installed);
    SystemMonitorApp app(launcher, std::make_unique<InlineWorker>());
    QCoreApplication::processEvents();  // the first look's answer
    ViewContext context;
    context.setSystemMonitorApp(&app);
    CPUSectionView section(&context);
    section.show();
    section.setFields(alerting, std::nullopt);
    QCoreApplication::processEvents();
    ASSERT_TRUE(section.banner().isVisible());
    EXPECT_EQ(section.bannerHintText().isVisible(), installed);
    EXPECT_EQ(section.bannerHintText().text(), "System Monitor shows what's running.");

    // Installed or removed while the banner was away: its next showing looks again.
    section.setFields(calm, std::nullopt);
    launcher.setInstalled(!installed);
    section.setFields(alerting, std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_EQ(section.bannerHintText().isVisible(), !installed);
  }
  ViewContext withoutMonitor;
  CPUSectionView section(&withoutMonitor);
  section.show();
  section.setFields(alerting, std::nullopt);
  EXPECT_TRUE(section.banner().isVisible());
  EXPECT_FALSE(section.bannerHintText().isVisible());
}

}  // namespace
}  // namespace tw
