#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <memory>
#include <ostream>

#include "AccessibleTree.h"
#include "KeyPresses.h"
#include "RenderHarness.h"
#include "WidgetTree.h"
#include "platform/fake/FakeSystemMonitorLauncher.h"
#include "platform/fake/InlineWorker.h"
#include "processes/ProgramHint.h"
#include "ui/detail/ProgramListView.h"
#include "ui/kit/Disclosure.h"
#include "ui/kit/GlassControl.h"
#include "ui/kit/Popover.h"
#include "ui/kit/SystemMonitorApp.h"
#include "ui/kit/TextView.h"
#include "ui/kit/ViewContext.h"
#include "ui/panel/ConsumerRow.h"
#include "ui/panel/ConsumerSearchField.h"
#include "ui/panel/ProgramBadgeLabel.h"
#include "ui/panel/ProgramFilterChips.h"

namespace tw {
namespace {

constexpr std::uint64_t MB = 1ull << 20;

MemoryUsageSnapshot::Group group(const QString& id, std::optional<std::uint64_t> footprint,
                                 std::optional<double> cpu = std::nullopt) {
  MemoryUsageSnapshot::Group g;
  g.app = AppIdentity{id, id};
  g.footprint = footprint;
  g.cpu = cpu;
  g.processes = 1;
  return g;
}

// Editor is listed; one program has no footprint, three are idle.
MemoryUsageSnapshot snapshot(int unavailable, int idle) {
  MemoryUsageSnapshot s;
  s.groups.push_back(group(QStringLiteral("Editor"), 800 * MB));
  for (int i = 0; i < unavailable; ++i) s.groups.push_back(group(QStringLiteral("Locked%1").arg(i), std::nullopt));
  for (int i = 0; i < idle; ++i) s.groups.push_back(group(QStringLiteral("Idle%1").arg(i), MB));
  return s;
}

// First, Second and Third, largest first.
MemoryUsageSnapshot threePrograms() {
  MemoryUsageSnapshot s;
  s.date = Date(1);
  s.groups = {group(QStringLiteral("First"), 900 * MB), group(QStringLiteral("Second"), 800 * MB),
              group(QStringLiteral("Third"), 700 * MB)};
  return s;
}

struct TextCase {
  const char* name;
  std::optional<MemoryUsageSnapshot> snapshot;
  QString search;
  ProgramFilter filter;
  QLocale locale;
  ProgramListView::Trailing expected;
};

TEST(ProgramListViewTest, TheListTextsFollowTheSnapshotSearchAndFilter) {
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  const QString one = QStringLiteral(
      "1 entry has no readable footprint (unknown, not zero) and isn't listed. Settings › Include Unavailable Entries "
      "lists them.");
  const QString three =
      QStringLiteral("3 idle entries (0% CPU, 0.0 GB) aren't listed. Settings › Include Idle Entries lists them.");
  MemoryUsageSnapshot hiddenOnly = snapshot(1, 3);
  hiddenOnly.groups.erase(hiddenOnly.groups.begin());
  const TextCase cases[] = {
      {"no snapshot", std::nullopt, {}, ProgramFilter::all(), english, {}},
      {"no groups",
       MemoryUsageSnapshot{},
       {},
       ProgramFilter::all(),
       english,
       {QStringLiteral("No programs could be read."), false, {}}},
      {"everything hidden",
       hiddenOnly,
       {},
       ProgramFilter::all(),
       english,
       {QStringLiteral("No programs shown with these settings."), false, {one, three}}},
      {"a spaces-only search counts as empty",
       snapshot(1, 3),
       QStringLiteral("   "),
       ProgramFilter::all(),
       english,
       {{}, false, {one, three}}},
      {"no match quotes the trimmed search",
       snapshot(1, 3),
       QStringLiteral(" Xcode "),
       ProgramFilter::all(),
       english,
       {QStringLiteral("No program matches “Xcode”."), false, {}}},
      {"an empty filter offers Show All",
       snapshot(1, 3),
       {},
       ProgramFilter::utilities(),
       english,
       {QStringLiteral("No Utilities programs right now."), true, {}}},
      {"one idle, German",
       snapshot(0, 1),
       {},
       ProgramFilter::all(),
       QLocale(QLocale::German, QLocale::Germany),
       {{},
        false,
        {QStringLiteral("1 idle entry (0% CPU, 0,0 GB) isn't listed. Settings › Include Idle Entries lists them.")}}},
  };
  for (const TextCase& c : cases) {
    MemoryUsageSnapshot::List list;
    if (c.snapshot)
      list = c.snapshot->programList(false, false, c.locale, MemoryUsageSnapshot::Sort::ram, c.search, c.filter, {});
    EXPECT_EQ(ProgramListView::trailingFor(c.snapshot, list, c.filter, c.search, c.locale), c.expected) << c.name;
  }
}

// The window's title is found by a screen reader's heading navigation.
TEST(ProgramListViewTest, TheTitleIsTheWindowsHeading) {
  ViewContext context;
  ProgramListView view(&context);
  QAccessibleInterface* title = findAccessible(view, QStringLiteral("What's Using RAM and CPU?"));
  ASSERT_TRUE(title);
  EXPECT_EQ(title->role(), QAccessible::Heading);
  EXPECT_EQ(title->childCount(), 0);
}

// The open About panel follows the readings, in the views it opened with.
TEST(ProgramListViewTest, TheOpenAboutPanelFollowsTheReadings) {
  ViewContext context;
  ProgramListView view(&context);
  view.resize(760, 600);
  view.show();
  view.setShowsHelp(true);
  ASSERT_TRUE(view.helpPopover()->isVisible());
  const auto shown = [&view] {
    QStringList texts;
    for (const TextView* text : view.helpPopover()->content()->findChildren<TextView*>())
      if (!text->isHidden()) texts << text->text();
    return texts;
  };
  EXPECT_EQ(shown(), ProgramListView::aboutTexts(std::nullopt));
  const QPointer<TextView> heading = view.helpPopover()->content()->findChild<TextView*>();

  MemoryUsageSnapshot first = snapshot(1, 0);
  first.processCount = 4;
  view.setSnapshot(first);
  EXPECT_EQ(shown(), ProgramListView::aboutTexts(first));
  MemoryUsageSnapshot later = first;
  later.processCount = 9;
  later.unattributed = 2;
  view.setSnapshot(later);
  const QStringList texts = shown();
  EXPECT_EQ(texts, ProgramListView::aboutTexts(later));
  EXPECT_TRUE(texts.filter(QStringLiteral("of 9 processes")).size() == 1) << texts.join(u'\n').toStdString();
  EXPECT_TRUE(heading) << "the panel was made anew";
  EXPECT_TRUE(view.helpPopover()->isVisible());
}

// "Show All" returns to every program, and the hidden lines come back.
TEST(ProgramListViewTest, ShowAllBringsBackTheHiddenLines) {
  ViewContext context;
  ProgramListView view(&context);
  view.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  view.setSnapshot(snapshot(3, 0));
  view.setFilter(ProgramFilter::utilities());
  EXPECT_TRUE(view.trailing().showAll);
  EXPECT_TRUE(view.trailing().hiddenLines.isEmpty());
  view.setFilter(ProgramFilter::all());
  ASSERT_EQ(view.trailing().hiddenLines.size(), 1);
  EXPECT_TRUE(view.trailing().hiddenLines[0].startsWith("3 entries have no readable footprint"));
}

// A program without a footprint but with 3 % CPU stays; by CPU without an interval the rows go by
// footprint, all still measuring.
TEST(ProgramListViewTest, RowsByCPUWithoutAnIntervalGoByFootprint) {
  ViewContext context;
  ProgramListView view(&context);
  MemoryUsageSnapshot s;
  s.groups = {group(QStringLiteral("Big"), 900 * MB), group(QStringLiteral("Small"), 300 * MB),
              group(QStringLiteral("Busy"), std::nullopt, 0.03)};
  view.setSnapshot(s);
  view.setSort(MemoryUsageSnapshot::Sort::cpu);
  ASSERT_EQ(view.rows().size(), 3u);
  EXPECT_EQ(view.rows()[0].app.id, "Busy");
  s.groups.pop_back();
  view.setSnapshot(s);
  ASSERT_EQ(view.rows().size(), 2u);
  EXPECT_EQ(view.rows()[0].app.id, "Big");
  EXPECT_EQ(view.rows()[1].app.id, "Small");
  EXPECT_TRUE(view.isReading() == false);
  EXPECT_EQ(view.sortButton(MemoryUsageSnapshot::Sort::cpu)->isChecked(), true);
}

// While a button is held on a row the order stays, with the new figures; the release opens the row
// that was pressed, then the new order comes. Rows keep their widgets throughout.
TEST(ProgramListViewTest, APressedRowStaysUnderThePointerUntilReleased) {
  ViewContext context;
  ProgramListView view(&context);
  view.resize(760, 780);
  view.show();
  MemoryUsageSnapshot s = threePrograms();
  view.setSnapshot(s);
  QCoreApplication::processEvents();
  std::vector<QString> opened;
  view.onOpenProgram = [&](const QString& key) { opened.push_back(key); };
  const auto order = [&] {
    std::vector<QString> keys;
    for (const MemoryUsageSnapshot::Group& shown : view.rows()) keys.push_back(shown.app.id);
    return keys;
  };
  const std::vector<QString> before{"First", "Second", "Third"};
  const std::vector<QString> after{"Third", "First", "Second"};
  const auto widgets = test::widgetsUnder(view);
  ConsumerRow* second = view.row(QStringLiteral("Second"));
  const QRect place = second->geometry();

  const auto mouse = [&](QEvent::Type type) {
    const QPointF at = QRectF(second->rect()).center();
    QMouseEvent event(type, at, second->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(second, &event);
  };
  mouse(QEvent::MouseButtonPress);
  // A reading keeps its groups largest first.
  s.date = Date(2);
  s.groups[2].footprint = 1000 * MB;
  std::rotate(s.groups.begin(), s.groups.begin() + 2, s.groups.end());
  view.setSnapshot(s);
  QCoreApplication::processEvents();
  EXPECT_EQ(order(), before);
  EXPECT_EQ(second->geometry(), place);
  EXPECT_EQ(view.row(QStringLiteral("Third"))->group().footprint, 1000 * MB);
  mouse(QEvent::MouseButtonRelease);
  EXPECT_EQ(opened, std::vector<QString>{"Second"});
  QCoreApplication::processEvents();
  EXPECT_EQ(order(), after);
  EXPECT_TRUE(test::sameWidgets(widgets, view));

  // Without a button held a reading reorders at once.
  s.date = Date(3);
  s.groups[0].footprint = 100 * MB;
  std::rotate(s.groups.begin(), s.groups.begin() + 1, s.groups.end());
  view.setSnapshot(s);
  EXPECT_EQ(order(), before);
  EXPECT_TRUE(test::sameWidgets(widgets, view));
}

// What Tab reaches, once round from the search field: a filter chip's title, a row's program, and nothing
// for the other controls.
std::vector<QString> tabRound(ProgramListView& view) {
  QWidget& start = *view.searchField()->field();
  start.setFocus(Qt::TabFocusReason);
  std::vector<QString> stops;
  for (int step = 0; step < 60; ++step) {
    test::press(*QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* focused = QApplication::focusWidget();
    if (!focused || focused == &start) break;
    if (view.chips()->isAncestorOf(focused)) {
      stops.push_back(static_cast<QAbstractButton*>(focused)->text());
    } else if (auto* row = qobject_cast<ConsumerRow*>(focused)) {
      stops.push_back(row->group().app.id);
    }
  }
  return stops;
}

// Tab walks the list as shown, the chips before the rows, each in its order, while rows and chips join,
// leave and move; a focused row keeps the focus on its program as the list reorders.
TEST(ProgramListViewTest, TabFollowsTheListAsItChanges) {
  ViewContext context;
  ProgramListView view(&context);
  view.resize(760, 780);
  view.show();
  QApplication::setActiveWindow(&view);
  MemoryUsageSnapshot s = threePrograms();
  view.setSnapshot(s);
  QCoreApplication::processEvents();
  const auto expected = [&view] {
    std::vector<QString> stops;
    for (const ProgramFilter& chip : view.offeredChips()) stops.push_back(chip.title());
    for (const MemoryUsageSnapshot::Group& shown : view.rows()) stops.push_back(shown.app.id);
    return stops;
  };
  EXPECT_EQ(tabRound(view), expected());

  // A system program joins near the top with a chip of its own, Third leaves and Second passes First.
  view.row(QStringLiteral("Second"))->setFocus(Qt::TabFocusReason);
  MemoryUsageSnapshot::Group daemon = group(QStringLiteral("Daemon"), 850 * MB);
  daemon.hint = ProgramHint{std::nullopt, ProgramHint::Location::systemVolume};
  s.date = Date(2);
  s.groups = {group(QStringLiteral("Second"), 1000 * MB), daemon, group(QStringLiteral("First"), 900 * MB)};
  view.setSnapshot(s);
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), view.row(QStringLiteral("Second")));
  ASSERT_EQ(view.rows().size(), 3u);
  EXPECT_EQ(view.rows()[1].app.id, "Daemon");
  // "System" joins the chips second, made after the others.
  ASSERT_GT(view.offeredChips().size(), 2u);
  EXPECT_EQ(view.offeredChips()[1], ProgramFilter::macOS());
  EXPECT_EQ(tabRound(view), expected());
}

// "Open System Monitor" is the windows' capsule, as Find on a program's page, and is offered only where
// a system monitor is installed.
TEST(ProgramListViewTest, OpenSystemMonitorIsACapsuleOfferedOnlyWhereOneIsInstalled) {
  for (const bool installed : {true, false}) {
    SCOPED_TRACE(installed ? "installed" : "none installed");
    FakeSystemMonitorLauncher launcher;
    launcher.setInstalled(installed);
    SystemMonitorApp app(launcher, std::make_unique<InlineWorker>());
    ViewContext context;
    context.setSystemMonitorApp(&app);
    ProgramListView view(&context);
    view.show();
    while (Worker::hasUndeliveredCalls()) QCoreApplication::processEvents();
    QAbstractButton* button = view.systemMonitorButton();
    EXPECT_NE(qobject_cast<GlassControl*>(button), nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Open System Monitor"));
    EXPECT_EQ(button->isHidden(), !installed);
    button->click();
    EXPECT_EQ(launcher.started().size(), installed ? 1u : 0u);
  }
}

// Where the list's columns stand in the view: each heading's edge that lines up with the rows (the
// names and the kind from the left, the figures from the right), then the first row's name and badge.
struct Columns {
  double nameHeading = 0;
  double kindHeading = 0;
  double cpuHeading = 0;
  double ramHeading = 0;
  double rowName = 0;
  double rowBadge = 0;

  friend bool operator==(const Columns&, const Columns&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Columns& c) {
    return out << "Name " << c.nameHeading << ", Kind " << c.kindHeading << ", CPU ends " << c.cpuHeading
               << ", RAM ends " << c.ramHeading << "; row name " << c.rowName << ", badge " << c.rowBadge;
  }
};

Columns columnsOf(const ProgramListView& view) {
  const auto heading = [&view](const QString& text) -> const QWidget* {
    for (const TextView* label : view.pinnedHeader()->findChildren<const TextView*>()) {
      if (label->text() == text) return label;
    }
    return nullptr;
  };
  const auto left = [&view](const QWidget* widget) { return double(widget->mapTo(&view, QPoint(0, 0)).x()); };
  const QWidget* name = heading(QStringLiteral("Name"));
  const QWidget* kind = heading(QStringLiteral("Kind"));
  const QWidget* cpu = heading(QStringLiteral("CPU"));
  const QWidget* ram = heading(QStringLiteral("RAM footprint"));
  const ConsumerRow* row = view.row(view.rows().front().app.id);
  if (!name || !kind || !cpu || !ram || !row) return {};
  return {left(name),
          left(kind),
          left(cpu) + cpu->width(),
          left(ram) + ram->width(),
          left(row) + row->nameRect().left(),
          left(&row->badgeLabel())};
}

// The list at the memory window's size, on screen.
struct ShownList {
  ShownList() {
    view.resize(760, 780);
    view.show();
  }
  ViewContext context;
  ProgramListView view{&context};
};

// The columns once the list shows `programs` programs.
Columns columnsWith(ProgramListView& view, int programs) {
  MemoryUsageSnapshot s;
  s.date = Date(programs);
  for (int i = 0; i < programs; ++i) s.groups.push_back(group(QStringLiteral("Program%1").arg(i), (900 - i) * MB, 1));
  view.setSnapshot(s);
  QCoreApplication::processEvents();
  return columnsOf(view);
}

// The headings stand over what they head at every font size: "Name" over the names, "Kind" over the
// badges.
TEST(ProgramListViewTest, TheHeadingsStandOverTheirColumns) {
  for (const int points : {9, 14}) {
    SCOPED_TRACE(points);
    test::DesktopFont font(points);
    ShownList list;
    const Columns columns = columnsWith(list.view, 2);
    ASSERT_GT(columns.rowName, 0);
    EXPECT_NEAR(columns.nameHeading, columns.rowName, 0.5);
    EXPECT_NEAR(columns.kindHeading, columns.rowBadge, 0.5);
  }
}

// The columns stay where they are when the list grows past the window's height or shrinks under it:
// the scroll bar's room is kept either way.
TEST(ProgramListViewTest, TheColumnsKeepTheirPlacesAsTheListGrowsAndShrinks) {
  ShownList list;
  const Columns fits = columnsWith(list.view, 2);
  ASSERT_GT(fits.rowName, 0);
  EXPECT_EQ(columnsWith(list.view, 40), fits);
  EXPECT_GT(list.view.scrollArea()->verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(columnsWith(list.view, 2), fits);
}

}  // namespace
}  // namespace tw

namespace tw {
namespace {

TEST(ProgramListViewRenderTest, TheListWithTheBreakdownOpen) {
  ASSERT_TRUE(test::fontsResolve());
  ViewContext context;
  context.setReduceMotion(true);
  ProgramListView view(&context);
  view.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  MemoryStats memory;
  memory.total = 16ull << 30;
  memory.breakdown =
      MemoryBreakdown{6ull << 30, 2ull << 30, 1ull << 30, 3ull << 30, 1ull << 29, 1ull << 28, 1ull << 29};
  memory.pressure = MemoryPressure::normal;
  view.setMemory(memory, std::nullopt);
  view.resize(760, 780);
  test::renderAll(view, QStringLiteral("detail"), QStringLiteral("window-reading"));
  // The totals a pass would have summed, all in RAM.
  MemoryUsageSnapshot read = snapshot(1, 3);
  read.footprintTotal = read.residentTotal = 803 * MB;
  view.setSnapshot(read);
  view.breakdown()->setExpanded(true);
  view.show();
  QCoreApplication::processEvents();
  test::renderAll(view, QStringLiteral("detail"), QStringLiteral("window-breakdown"));
}

}  // namespace
}  // namespace tw
