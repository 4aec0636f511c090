/*
 * Checks a program's detail page from two sides. The texts for the warning and the tiles are
 * computed by static functions on hand-built groups and compared whole. The page itself is then
 * built, fed readings through setSnapshot() and examined through its accessors, its accessibility
 * tree and its geometry. The helpers nest: member() goes into group(), and group() into reading(),
 * while notice() describes the process that a warning was about.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <memory>

#include "AccessibleTree.h"
#include "platform/fake/FakeSystemMonitorLauncher.h"
#include "platform/fake/InlineWorker.h"
#include "ui/detail/ProgramDetailView.h"
#include "ui/kit/GlassControl.h"
#include "ui/kit/SystemMonitorApp.h"
#include "ui/kit/TextView.h"
#include "ui/kit/ViewContext.h"

namespace tw {
namespace {

constexpr std::uint64_t GiB = 1ull << 30;
// Passed in explicitly, so the decimal point in expected texts such as "1.5 GB" does not depend on
// the machine's locale.
const QLocale english(QLocale::English, QLocale::UnitedStates);

// Every member gets the same second identity value, so two members differ by PID and generation
// alone. An absent cpu or footprint means it was not measured, which the texts must keep apart
// from zero.
MemoryUsageSnapshot::Member member(std::int32_t pid, std::uint64_t generation, std::optional<double> cpu,
                                   std::optional<std::uint64_t> footprint) {
  MemoryUsageSnapshot::Member m;
  m.identity = AppProcessIdentity{pid, 5'000'000};
  m.generation = generation;
  m.name = QStringLiteral("encoder");
  m.cpu = cpu;
  m.footprint = footprint;
  return m;
}

// Computes no totals: footprint, cpu and the unreadable and unmeasured counts keep their defaults,
// and a test that looks at the tiles sets those it needs.
MemoryUsageSnapshot::Group group(std::vector<MemoryUsageSnapshot::Member> members) {
  MemoryUsageSnapshot::Group g;
  g.app = AppIdentity{QStringLiteral("org.example.Encoder"), QStringLiteral("Encoder")};
  // Counted before the move on the next line, after which the parameter's size can't be relied on.
  g.processes = int(members.size());
  g.members = std::move(members);
  return g;
}

// Names PID 4711 with the same second identity value as member(), so notice(3) fits member(4711,
// 3, ...). Only the generation varies between cases.
AttentionNotice notice(std::optional<std::uint64_t> generation) {
  AttentionNotice n;
  n.kind = AttentionNotice::Kind::cpu;
  n.process = AppProcessIdentity{4711, 5'000'000};
  n.generation = generation;
  n.app = AppIdentity{QStringLiteral("org.example.Encoder"), QStringLiteral("Encoder")};
  n.name = QStringLiteral("encoder");
  n.cores = 1.4;
  n.duration = 720;
  n.id = QStringLiteral("episode");
  return n;
}

TEST(ProgramDetailViewTest, TheWarningDetailSaysWhereTheProcessIs) {
  // The warned process here has 0.45 of a core and 1.5 × 2^30 bytes, which the text gives as 45%
  // CPU and 1.5 GB.
  const auto live = group({member(4711, 3, 0.45, GiB * 3 / 2), member(4712, 3, 0.1, GiB)});
  const auto others = group({member(4712, 3, 0.1, GiB)});
  // The same process and generation without figures. It still counts as found, and each missing
  // figure gets wording of its own.
  const auto unmeasured = group({member(4711, 3, std::nullopt, std::nullopt)});
  struct Case {
    const char* name;
    AttentionNotice notice;
    std::optional<MemoryUsageSnapshot::Group> current;
    QString expected;
  };
  // One sentence serves three cases: PID 4711 is absent, it is present under generation 3 while
  // the notice says 4, or the notice carries no generation. A matching PID alone is therefore not
  // enough to call it the same process.
  const QString gone = QStringLiteral(
      "That process (PID 4711) is no longer in the latest reading. The figures below are this program's other "
      "processes now, not that one.");
  // When the whole program is gone there is no group to take a name from, so the text uses the
  // notice's own "encoder", wrapped in the Unicode isolates U+2068 and U+2069.
  const Case cases[] = {
      {"found", notice(3), live,
       "That process (PID 4711) is in the latest reading: now 45% CPU, 1.5 GB. The figures below are the whole "
       "program's."},
      {"found, not measured", notice(3), unmeasured,
       "That process (PID 4711) is in the latest reading: now CPU not measured yet, RAM unreadable. The figures "
       "below are the whole program's."},
      {"ended, program runs", notice(3), others, gone},
      {"another generation", notice(4), live, gone},
      {"no generation", notice(std::nullopt), live, gone},
      {"program gone", notice(3), std::nullopt,
       QStringLiteral("That process (PID 4711) and \u2068encoder\u2069 are no longer in the latest reading; nothing "
                      "below is a current measurement of it.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ProgramDetailView::warningDetail(c.notice, c.current, english), c.expected);
  }
  EXPECT_EQ(ProgramDetailView::warningTitle(AttentionNotice::Kind::cpu), "Sustained CPU use observed");
  EXPECT_EQ(ProgramDetailView::warningTitle(AttentionNotice::Kind::memory), "Memory growth observed");
}

TEST(ProgramDetailViewTest, TheTilesShowTheFiguresOrTheLastReading) {
  using Tile = ProgramDetailView::Tile;
  // The totals are set by hand to what the members give: 2^30 plus half of that is 1.5 GB, and 0.3
  // + 0.07 is 37%. The unreadable count is 2 although one member lacks a footprint, so "2
  // unreadable" shows that the tile takes the group's field and does not count members.
  auto partial = group({member(1, 1, 0.3, GiB), member(2, 1, 0.07, GiB / 2), member(3, 1, std::nullopt, {})});
  partial.footprint = GiB * 3 / 2;
  partial.unreadable = 2;
  partial.cpu = 0.37;
  // One unmeasured process makes the sum a lower bound, hence "≥37%".
  partial.cpuUnmeasured = 1;
  // With no total at all there is no bound to give: the CPU tile shows a plain dash without "≥",
  // although one process is unmeasured.
  auto unknown = group({member(1, 1, std::nullopt, std::nullopt)});
  unknown.unreadable = 1;
  unknown.cpuUnmeasured = 1;
  EXPECT_EQ(ProgramDetailView::tiles(partial, true, english),
            (std::vector<Tile>{{"RAM footprint", "1.5 GB, partial", "Now"},
                               {"CPU", "≥37%", "100% is one core"},
                               {"Processes", "3", "2 unreadable"}}));
  EXPECT_EQ(ProgramDetailView::tiles(unknown, true, english),
            (std::vector<Tile>{{"RAM footprint", "Unavailable", "Now"},
                               {"CPU", "–", "100% is one core"},
                               {"Processes", "1", "1 unreadable"}}));
  auto whole = partial;
  whole.unreadable = 0;
  EXPECT_EQ(ProgramDetailView::tiles(whole, true, english)[2].detail, "All readable");
  // With false the values stay as they were, and the detail of each tile becomes "Last reading",
  // replacing even "2 unreadable".
  EXPECT_EQ(ProgramDetailView::tiles(partial, false, english),
            (std::vector<Tile>{{"RAM footprint", "1.5 GB, partial", "Last reading"},
                               {"CPU", "≥37%", "Last reading"},
                               {"Processes", "3", "Last reading"}}));
}

MemoryUsageSnapshot reading(double date, std::vector<MemoryUsageSnapshot::Group> groups) {
  MemoryUsageSnapshot s;
  s.date = Date(date);
  s.inventoryComplete = true;
  s.groups = std::move(groups);
  return s;
}

TEST(ProgramDetailViewTest, AProgramThatLeftTheReadingKeepsItsLastFigures) {
  ViewContext context;
  auto g = group({member(4711, 3, 0.45, GiB)});
  g.footprint = GiB;
  ProgramDetailView page(g.app.id, {}, notice(3), &context);
  page.show();
  // Before the first reading there are no earlier figures to keep, so the page shows its note and
  // no tiles.
  page.setSnapshot(std::nullopt);
  ASSERT_NE(page.notInReading(), nullptr);
  EXPECT_TRUE(page.tileViews().empty());

  page.setSnapshot(reading(1, {g}));
  EXPECT_EQ(page.notInReading(), nullptr);
  EXPECT_EQ(page.lastSeenNote(), nullptr);
  ASSERT_EQ(page.tileViews().size(), 3u);
  EXPECT_EQ(page.name(), "Encoder");
  EXPECT_TRUE(page.bannerDetail()->text().contains("is in the latest reading"));

  // An empty reading after a filled one takes the other path: the tiles stay, marked as old, and
  // the last-seen note appears in place of the not-in-reading one.
  page.setSnapshot(reading(2, {}));
  EXPECT_EQ(page.notInReading(), nullptr);
  ASSERT_NE(page.lastSeenNote(), nullptr);
  EXPECT_EQ(page.lastSeenNote()->text(), "Not in the latest reading; figures are from when it was last seen.");
  // Shown at once, on a page already on screen.
  EXPECT_TRUE(page.lastSeenNote()->isVisible());
  EXPECT_TRUE(page.tileViews()[0]->accessibleName().endsWith("Last reading"));
  EXPECT_TRUE(page.bannerDetail()->text().contains("are no longer in the latest reading"));
  // A program leaving as a whole does not put its processes on the list of ended ones.
  EXPECT_TRUE(page.state().ended().empty());
}

// The name is a heading; each tile, the banner and each process row are one element each, read once.
TEST(ProgramDetailViewTest, TilesTheBannerAndProcessRowsAreReadOnce) {
  ViewContext context;
  auto g = group({member(4711, 3, 0.45, GiB), member(4712, 3, 0.1, GiB / 2)});
  g.footprint = GiB * 3 / 2;
  ProgramDetailView page(g.app.id, {}, notice(3), &context);
  page.setSnapshot(reading(1, {g}));
  ASSERT_EQ(page.tileViews().size(), 3u);

  const QStringList names = accessibleNames(page);
  QAccessibleInterface* heading = findAccessible(page, QStringLiteral("Encoder"));
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(heading->role(), QAccessible::Heading);
  for (QWidget* element : {page.tileViews()[0], page.tileViews()[2], page.banner()}) {
    SCOPED_TRACE(element->accessibleName().toStdString());
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(element);
    // No children means the text views inside the element are not exposed a second time.
    EXPECT_EQ(spoken->childCount(), 0);
    EXPECT_EQ(names.count(element->accessibleName()), 1);
  }
  EXPECT_EQ(names.count("RAM footprint"), 0);  // the tile's title is not read apart
  QAccessibleInterface* row = findAccessible(page, QStringLiteral("encoder, PID 4712, 10%, 0.5 GB"));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->childCount(), 0);
  // QStringList::count() compares whole entries, so the row's longer name, which contains "PID
  // 4712", does not count here.
  EXPECT_EQ(names.count("PID 4712"), 0);
}

TEST(ProgramDetailViewTest, EscapeAndTheBackButtonGoBack) {
  ViewContext context;
  ProgramDetailView page(QStringLiteral("org.example.Encoder"), {}, std::nullopt, &context);
  int backs = 0;
  page.onBack = [&] { ++backs; };
  EXPECT_EQ(page.backButton()->text(), "All Programs");
  EXPECT_EQ(page.backButton()->toolTip(), "Back to the list (Escape)");
  page.backButton()->click();
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // Sent straight to the page, which is never shown here, so the test needs no keyboard focus. The
  // click and the key each add one to backs.
  QCoreApplication::sendEvent(&page, &escape);
  EXPECT_EQ(backs, 2);
  EXPECT_EQ(page.banner(), nullptr);
}

// The page is inset 22 on every edge, as the list is, the back button at its top left.
TEST(ProgramDetailViewTest, ThePageIsInsetAsTheListIs) {
  ViewContext context;
  ProgramDetailView page(QStringLiteral("org.example.Encoder"), {}, std::nullopt, &context);
  page.resize(760, 600);
  page.show();
  // Delivers the pending layout requests; without this the geometry read below could be from
  // before the layout ran.
  QCoreApplication::sendPostedEvents();
  const QWidget& content = *page.backButton()->parentWidget();
  EXPECT_EQ(content.layout()->contentsMargins(), QMargins(22, 22, 22, 22));
  EXPECT_EQ(page.backButton()->geometry().topLeft(), QPoint(22, 22));
}

// The page does not move sideways when the window gets shorter than the page: the scroll bar's room
// is kept while the page fits, as on the list.
TEST(ProgramDetailViewTest, ThePageKeepsItsPlaceAsTheWindowShrinks) {
  ViewContext context;
  // Find, whose edge is measured, is offered where a system monitor is found.
  FakeSystemMonitorLauncher launcher;
  SystemMonitorApp systemMonitor{launcher, std::make_unique<InlineWorker>()};
  context.setSystemMonitorApp(&systemMonitor);
  while (Worker::hasUndeliveredCalls()) QCoreApplication::processEvents();
  ProgramDetailView page(QStringLiteral("org.example.Encoder"), {}, std::nullopt, &context);
  page.setSnapshot(reading(1, {group({member(1, 1, 0.1, GiB)})}));
  page.resize(760, 600);
  page.show();
  // Runs the event loop first so that a resize has settled, then gives the button's right edge in
  // the page's coordinates, where a shift of the scrolled content would show.
  const auto findRight = [&page] {
    QCoreApplication::processEvents();
    return page.findButton()->mapTo(&page, QPoint(page.findButton()->width(), 0)).x();
  };
  ASSERT_TRUE(page.findButton()->isVisible());
  const int fits = findRight();
  // Only the height changes, from 600 to 200, so a different right edge could not come from the
  // width.
  page.resize(760, 200);
  EXPECT_EQ(findRight(), fits);
  // Proves that the shorter page really has to scroll; otherwise the equal edges above would say
  // nothing.
  EXPECT_GT(page.findChild<QScrollArea*>()->verticalScrollBar()->maximum(), 0);
}

}  // namespace
}  // namespace tw
