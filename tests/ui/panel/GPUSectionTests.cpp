#include <gtest/gtest.h>

#include "platform/fake/FakeAppIconSource.h"
#include "platform/fake/FakeProcessSource.h"
#include "platform/fake/ManualClock.h"
#include "processes/AppIdentity.h"
#include "ui/kit/AppIconCache.h"
#include "ui/kit/TextView.h"
#include "ui/kit/ViewContext.h"
#include "ui/panel/GPUAppsRow.h"
#include "ui/panel/GPUSectionView.h"
#include "ui/panel/MetricHeaderRow.h"

namespace tw {
namespace {

// The id is the name in lower case, so app("Game") finds an icon stored under "game".
AppGPUUsage app(const QString& name, bool recent = false) { return {name.toLower(), name, 0.2, recent}; }

TEST(GPUSectionTest, AppsSummaryNamesActiveThenRecentApps) {
  struct Case {
    std::vector<AppGPUUsage> apps;
    QString summary;
  };
  // Active apps come first and recent ones after "recently:", each group in the order given. "none
  // right now" appears only when no app is active, even if recent ones follow. Each name is
  // wrapped in direction isolates, and a line break inside a name becomes a space.
  const std::vector<Case> cases{
      {{app("Photo Editor"), app("Game"), app("Browser", true)},
       "Reported app activity: \u2068Photo Editor\u2069, \u2068Game\u2069; recently: \u2068Browser\u2069"},
      {{app("Browser", true)}, "Reported app activity: none right now; recently: \u2068Browser\u2069"},
      {{app("Browser", true), app("Mail", true)},
       "Reported app activity: none right now; recently: \u2068Browser\u2069, \u2068Mail\u2069"},
      {{app("Game")}, "Reported app activity: \u2068Game\u2069"},
      {{}, "Reported app activity: none right now"},
      // Two names in a right-to-left script keep their order in the list.
      {{app("عملية"), app("طويلة\nجدا")}, "Reported app activity: \u2068عملية\u2069, \u2068طويلة جدا\u2069"},
  };
  for (const Case& c : cases) EXPECT_EQ(GPUSectionView::appsSummary(c.apps), c.summary);
  EXPECT_EQ(GPUSectionView::helpText(),
            "Apps the graphics driver's counters report as active while the panel is open. Dimmed apps were active "
            "within the last 30 seconds. The counters identify some apps, not an exact or complete share of GPU use.");
}

TEST(GPUSectionTest, LongNamesAreCutLongestFirst) {
  EXPECT_EQ(GPUAppsRow::fittedWidths({40, 50}, 200), (std::vector<double>{40, 50}));
  // An equal share of 240 is 80, so the 40 fits and stays. The remaining 200 is split between the
  // other two, 100 each.
  EXPECT_EQ(GPUAppsRow::fittedWidths({40, 300, 200}, 240), (std::vector<double>{40, 100, 100}));
  // The equal share is 15, less than either name wants, so both are cut to it. In the first case
  // the names need only 90 of 200 and aren't stretched to fill it.
  EXPECT_EQ(GPUAppsRow::fittedWidths({40, 300}, 30), (std::vector<double>{15, 15}));
  EXPECT_EQ(GPUAppsRow::fittedWidths({}, 30), (std::vector<double>{}));
}

TEST(GPUSectionTest, RowsKeepTheirHeightWhenEmpty) {
  ViewContext context;
  // The checks below read the values straight after setFields(), without running the event loop.
  context.setReduceMotion(true);
  // Knows one icon; a null image tells the section that an app has none.
  const auto icons = [](const QString& id) {
    if (id != "game") return QImage();
    QImage icon(28, 28, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::red);
    return icon;
  };
  GPUSectionView empty(&context, icons);
  empty.setFields({}, std::nullopt);
  GPUSectionView full(&context, icons);
  GPUSectionView::Fields fields;
  fields.usage = GPUUsage{0.904, {}, {}, {}};
  fields.apps = {app("Game"), app("Editor"), app("Browser", true)};
  fields.alert = AlertLevel::warning;
  full.setFields(fields, std::nullopt);
  // Both get the same width before their heights are compared, since wrapped text could make the
  // height depend on it.
  for (GPUSectionView* view : {&empty, &full}) {
    view->resize(337, 200);
    view->adjustSize();
  }
  // Equal heights keep the panel from jumping when apps or a warning come and go.
  EXPECT_EQ(empty.sizeHint().height(), full.sizeHint().height());
  EXPECT_EQ(empty.header().valueLabel().text(), "–");
  // 0.904 is rounded to a whole percent.
  EXPECT_EQ(full.header().valueLabel().text(), "90%");
  EXPECT_TRUE(empty.warning().isHidden());
  EXPECT_FALSE(full.warning().isHidden());
  EXPECT_EQ(full.warning().text(), "Above 90% for over 2 minutes.");
  EXPECT_TRUE(empty.appsRow().toolTip().isEmpty()) << "an empty row has no tooltip";
  EXPECT_TRUE(empty.appsRow().accessibleName().isEmpty());
  EXPECT_EQ(full.appsRow().accessibleName(),
            "Reported app activity: \u2068Game\u2069, \u2068Editor\u2069; recently: \u2068Browser\u2069");
  EXPECT_EQ(full.appsRow().accessibleDescription(), GPUSectionView::helpText());
  // A fatal check, because the lines below index into the entries.
  ASSERT_EQ(full.appsRow().entries().size(), 3u);
  EXPECT_FALSE(full.appsRow().entries()[0].icon.isNull());
  EXPECT_TRUE(full.appsRow().entries()[1].icon.isNull()) << "no icon, no gap";
  // A reading above the whole is held at 100% instead of showing "130%".
  fields.usage = GPUUsage{1.3, {}, {}, {}};
  full.setFields(fields, std::nullopt);
  EXPECT_EQ(full.header().valueLabel().text(), "100%");
}

// The driver names an app whether or not it has an icon; one without an icon of its own is its name
// alone, not the generic picture the lists use.
TEST(GPUSectionTest, AnAppWithoutAnIconOfItsOwnShowsItsNameAlone) {
  ManualClock clock(Date(1'700'000'000), 1000);
  FakeProcessSource processes(clock);
  FakeAppIconSource source;
  // The only icon the source knows, stored under the id that app("Game") gets.
  source.applicationIcons["game"] = IconFile{"/icons/game.svg",
                                             "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
                                             "<rect width='16' height='16' fill='red'/></svg>"};
  AppIconCache cache(source, processes, nullptr);
  ViewContext context;
  context.setAppIconCache(&cache);

  // Looks icons up through the context on each call, so the context must outlive the section.
  GPUSectionView section(&context, [&context](const QString& id) { return GPUSectionView::ownIcon(&context, id); });
  GPUSectionView::Fields fields;
  // Its id is made from a path, as for a program that belongs to no installed app.
  const AppGPUUsage encoder{AppIdentity::ofExecutable("/usr/bin/encoder").id, "encoder", 0.2, false};
  fields.apps = {app("Game"), app("Editor"), encoder};
  section.setFields(fields, std::nullopt);
  ASSERT_EQ(section.appsRow().entries().size(), 3u);
  EXPECT_FALSE(section.appsRow().entries()[0].icon.isNull());
  EXPECT_TRUE(section.appsRow().entries()[1].icon.isNull()) << "an app without an icon";
  EXPECT_TRUE(section.appsRow().entries()[2].icon.isNull()) << "an executable outside any app";
  // A null context is allowed and gives a null image.
  EXPECT_TRUE(GPUSectionView::ownIcon(nullptr, "game").isNull()) << "no cache, no icon";
}

}  // namespace
}  // namespace tw
