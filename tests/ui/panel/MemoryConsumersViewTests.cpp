/*
 * Checks the list of programs by memory use: its wording, its rows, and how it hands requests to
 * the detail window. The first tests call static text functions directly, without a widget. The
 * others build a view on a shared context, feed it hand-made snapshots, mostly from desk(), and
 * read back rows, hidden counts, chips and geometry. Clicks, keys and "Open in Window" go through
 * the AppWindows set on the context, and the tests read the result from its memory focus. Where
 * layout or deferred work matters, a test runs the event loop before looking.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <cstdlib>

#include "RenderHarness.h"
#include "WidgetTree.h"
#include "monitor/SystemMonitor.h"
#include "platform/fake/FakePlatform.h"
#include "processes/ProgramFilter.h"
#include "settings/Settings.h"
#include "support/TempFolder.h"
#include "ui/kit/AppWindows.h"
#include "ui/kit/LinkButton.h"
#include "ui/kit/Popover.h"
#include "ui/kit/ReturnKey.h"
#include "ui/kit/TextView.h"
#include "ui/kit/ViewContext.h"
#include "ui/panel/ConsumerColumnHeaders.h"
#include "ui/panel/ConsumerRow.h"
#include "ui/panel/MemoryConsumersHelp.h"
#include "ui/panel/MemoryConsumersView.h"

namespace tw {
namespace {

using EmptyState = MemoryConsumersView::EmptyState;
using Sort = MemoryUsageSnapshot::Sort;
constexpr std::uint64_t GB = 1ull << 30;

TEST(MemoryConsumersViewTest, TheEmptyListSaysWhyInTheGivenOrder) {
  struct Case {
    const char* what;
    bool hasRows;
    ProgramFilter filter;
    QString search;
    int idle;
    int unavailable;
    EmptyState state;
  };
  const ProgramFilter gaming = ProgramFilter::of(WorkflowCategory::gaming);
  // Each case settles one step of the order: rows win over everything, then a chip, then a search,
  // then the hidden counts, and "nothing read" is what remains. The counts 3 and 1 in the first
  // three cases show that the earlier reason wins although entries are hidden. Spaces are trimmed
  // before the search is judged, while "\n" survives the trimming and counts as a search.
  const std::vector<Case> cases{
      {"rows", true, gaming, "x", 3, 1, EmptyState::none},
      {"a chip first", false, gaming, "xcode", 3, 1, EmptyState::programCount},
      {"then a search", false, ProgramFilter::all(), " xcode ", 3, 1, EmptyState::noMatch},
      {"spaces only are no search", false, ProgramFilter::all(), "   ", 3, 0, EmptyState::hidden},
      {"a line break is a search", false, ProgramFilter::all(), "\n", 0, 0, EmptyState::noMatch},
      {"hidden unavailable", false, ProgramFilter::all(), "", 0, 1, EmptyState::hidden},
      {"nothing read", false, ProgramFilter::all(), "  ", 0, 0, EmptyState::nothingRead},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MemoryConsumersView::emptyState(c.hasRows, c.filter, c.search, c.idle, c.unavailable), c.state);
  }
}

TEST(MemoryConsumersViewTest, TheChipLineNamesTheChipAndTheSearch) {
  const ProgramFilter gaming = ProgramFilter::of(WorkflowCategory::gaming);
  EXPECT_EQ(MemoryConsumersView::programCountText("", gaming), "No Gaming programs right now.");
  EXPECT_EQ(MemoryConsumersView::programCountText("xcode", gaming), "No Gaming program matches “xcode”.");
  EXPECT_EQ(MemoryConsumersView::programCountText("", ProgramFilter::of(WorkflowCategory::none)),
            "No Unclassified programs right now.");
  EXPECT_EQ(MemoryConsumersView::trimmedOfWhiteSpace(" \txcode  "), "xcode");
  // The search is quoted as typed, with its outer spaces, although those are trimmed when deciding
  // whether there is a search.
  EXPECT_EQ(MemoryConsumersView::noMatchText(" code "), "No app matches “ code ”.");
}

TEST(MemoryConsumersViewTest, TheHiddenSentenceCountsEntriesInTheLocale) {
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  // The arguments are the idle count, then the unavailable count. Which of them are zero picks one
  // of three sentences, and each count chooses "entry" or "entries" for itself.
  EXPECT_EQ(MemoryConsumersView::hiddenText(3, 0, english),
            "All 3 entries read so far are idle (0%, 0.0 GB) and hidden. Settings › Include Idle Entries lists them.");
  EXPECT_EQ(MemoryConsumersView::hiddenText(1, 1, english),
            "All entries are hidden: 1 entry are idle (0%, 0.0 GB) and 1 entry couldn't be read (unknown, not zero). "
            "Settings › Include Idle Entries and Include Unavailable Entries list them.");
  EXPECT_EQ(MemoryConsumersView::hiddenText(0, 2, english),
            "All 2 entries read so far couldn't be measured (unknown, not zero) and are hidden. Settings › Include "
            "Unavailable Entries lists them.");
  // The locale changes the number format, "0,0" for "0.0", while the words stay English.
  EXPECT_EQ(MemoryConsumersView::hiddenText(1, 0, QLocale(QLocale::German, QLocale::Germany)),
            "All 1 entry read so far are idle (0%, 0,0 GB) and hidden. Settings › Include Idle Entries lists them.");
}

// An empty footprint or cpu stands for a value that couldn't be measured, which the view treats
// differently from a measured zero.
MemoryUsageSnapshot::Group group(const QString& id, const QString& name, std::optional<std::uint64_t> footprint,
                                 std::optional<double> cpu, std::optional<ProgramHint> hint = std::nullopt) {
  MemoryUsageSnapshot::Group g;
  g.app = AppIdentity{id, name};
  g.footprint = footprint;
  g.cpu = cpu;
  g.processes = 1;
  g.hint = hint;
  return g;
}

// An editor and a browser at work, one idle tool, one program that couldn't be measured.
MemoryUsageSnapshot desk() {
  MemoryUsageSnapshot snapshot;
  // Listed largest first, as the view expects a reading to be. The idle tool's 10,000,000 bytes
  // are about 0.009 GB, which writes as "0.0 GB", and its CPU is 0. Tests address these groups by
  // index, so a change of order here breaks them.
  snapshot.groups = {group("code", "Visual Studio Code", 3 * GB, 0.4), group("firefox-esr", "Firefox ESR", 2 * GB, 0.2),
                     group("org.example.Idle.desktop", "Idle Tool", 10'000'000, 0.0),
                     group("org.example.Sealed.desktop", "Sealed", std::nullopt, std::nullopt)};
  snapshot.processCount = 4;
  snapshot.inventoryComplete = true;
  snapshot.cpuInterval = 15;
  return snapshot;
}

class MemoryConsumersViewWidgetTest : public ::testing::Test {
 protected:
  test::TempFolder data;
  // Each member from here on is built from ones declared above it, so the order must stay. The
  // context starts without the windows object; a test that needs rows or the view to open
  // something calls setAppWindows() itself.
  FakePlatform platform{data.path(), Date{1'700'000'000}, 100};
  Settings settings{platform.userDefaults(), platform.notifications()};
  SystemMonitor monitor{false, settings, SamplingSources::of(platform)};
  ViewContext context;
  AppWindows windows{monitor, platform.userDefaults(), context};
};

TEST_F(MemoryConsumersViewWidgetTest, WithoutASnapshotItReadsAndItsHelpShowsTheStandingTexts) {
  MemoryConsumersView view(&context);
  view.show();
  EXPECT_TRUE(view.rows().empty());
  EXPECT_FALSE(view.scrollArea()->isVisible());
  view.setShowsHelp(true);
  ASSERT_TRUE(view.helpPopover()->isVisible());
  const auto texts = view.helpPopover()->findChildren<TextView*>();
  // The standing help texts are counted, so adding or removing one means changing this number.
  EXPECT_EQ(int(texts.size()), 7);
}

TEST_F(MemoryConsumersViewWidgetTest, RowsChipsAndHiddenCountsComeFromTheSnapshot) {
  MemoryConsumersView view(&context);
  view.setSnapshot(desk());
  std::vector<QString> ids;
  for (const auto& row : view.rows()) ids.push_back(row.app.id);
  // Of the four groups in desk() two remain: the idle one and the unmeasured one are left out and
  // counted separately below.
  EXPECT_EQ(ids, (std::vector<QString>{"code", "firefox-esr"}));
  EXPECT_EQ(view.hiddenTiny(), 1);
  EXPECT_EQ(view.hiddenUnavailable(), 1);
  // The help names the hidden entries.
  view.show();
  view.setShowsHelp(true);
  bool named = false;
  for (const TextView* text : view.helpPopover()->findChildren<TextView*>()) {
    named |= text->text().startsWith("1 idle entry (0% CPU, 0.0 GB) is hidden");
  }
  EXPECT_TRUE(named);

  // A chosen chip stays offered although nothing matches it.
  const ProgramFilter gaming = ProgramFilter::of(WorkflowCategory::gaming);
  view.setFilter(gaming);
  EXPECT_TRUE(view.rows().empty());
  EXPECT_EQ(view.offeredChips().front(), ProgramFilter::all());
  EXPECT_NE(std::find(view.offeredChips().begin(), view.offeredChips().end(), gaming), view.offeredChips().end());
  EXPECT_EQ(view.emptyState(), EmptyState::programCount);
  EXPECT_EQ(view.emptyText(), "No Gaming programs right now.");
  // The chip still gives the reason here; the search merely changes its sentence.
  view.setSearch("xcode");
  EXPECT_EQ(view.emptyText(), "No Gaming program matches “xcode”.");

  // Everything hidden, and a search of spaces: the hidden sentence.
  view.setFilter(ProgramFilter::all());
  view.setSearch("   ");
  MemoryUsageSnapshot idle = desk();
  // Keeps the idle and the unmeasured entry. The braces copy both before the assignment replaces
  // the vector they come from.
  idle.groups = {idle.groups[2], idle.groups[3]};
  view.setSnapshot(idle);
  EXPECT_EQ(view.emptyState(), EmptyState::hidden);
  EXPECT_EQ(view.emptyText(),
            "All entries are hidden: 1 entry are idle (0%, 0.0 GB) and 1 entry couldn't be read (unknown, not zero). "
            "Settings › Include Idle Entries and Include Unavailable Entries list them.");
  // An empty snapshot has no hidden entries to count, and the search of spaces is no search, so
  // the last reason is left.
  view.setSnapshot(MemoryUsageSnapshot{});
  EXPECT_EQ(view.emptyText(), "No apps could be read.");
}

TEST_F(MemoryConsumersViewWidgetTest, RowsAreKeptByProgramAcrossSnapshots) {
  MemoryConsumersView view(&context);
  view.setSnapshot(desk());
  ConsumerRow* code = view.row("code");
  ASSERT_NE(code, nullptr);
  MemoryUsageSnapshot later = desk();
  later.groups[0].footprint = 4 * GB;
  std::swap(later.groups[0], later.groups[1]);
  view.setSnapshot(later);
  // The same pointer proves that the row widget was reused, not rebuilt with equal content.
  EXPECT_EQ(view.row("code"), code);
  // "code" is now the larger at 4 GB and is still expected second: in RAM order the view follows
  // the snapshot's order and doesn't sort by footprint itself.
  EXPECT_EQ(view.rows()[1].app.id, "code");
}

// A reading that re-sorts the list between the press and the release leaves the rows where they are,
// so the release opens the row that was pressed; the new order follows the click.
TEST_F(MemoryConsumersViewWidgetTest, APressedRowStaysUnderThePointerUntilReleased) {
  // Without this the rows have no action, and the release below would open nothing.
  context.setAppWindows(&windows);
  MemoryConsumersView view(&context);
  view.resize(440, 400);
  view.show();
  view.setSnapshot(desk());
  // Lets the layout run, so that the geometry taken below is the row's real place.
  QCoreApplication::processEvents();
  const auto order = [&] {
    std::vector<QString> ids;
    for (const auto& row : view.rows()) ids.push_back(row.app.id);
    return ids;
  };
  const std::vector<QString> before{"code", "firefox-esr"};
  const std::vector<QString> after{"firefox-esr", "code"};
  ASSERT_EQ(order(), before);
  // Remembered to show at the end that the re-sort moved existing widgets and neither made nor
  // removed any.
  const auto widgets = test::widgetsUnder(view);
  ConsumerRow* pressed = view.row("code");
  const QRect place = pressed->geometry();
  const auto mouse = [&](QEvent::Type type) {
    const QPointF at = QRectF(pressed->rect()).center();
    // The last button argument is the state after the event, so a release of the left button
    // reports none held.
    QMouseEvent event(type, at, pressed->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pressed, &event);
  };

  mouse(QEvent::MouseButtonPress);
  // A reading keeps its groups largest first.
  MemoryUsageSnapshot later = desk();
  // Firefox at 4 GB overtakes Code at 3 GB, so the two are swapped to keep the reading largest
  // first.
  later.groups[1].footprint = 4 * GB;
  std::swap(later.groups[0], later.groups[1]);
  view.setSnapshot(later);
  QCoreApplication::processEvents();
  // Order and geometry are both checked: the list and the widget on screen have to stay put while
  // the button is down.
  EXPECT_EQ(order(), before);
  EXPECT_EQ(pressed->geometry(), place);
  EXPECT_EQ(view.row("firefox-esr")->group().footprint, 4 * GB);  // the figures are new
  mouse(QEvent::MouseButtonRelease);
  EXPECT_EQ(windows.memoryFocus().program(), std::optional<QString>("code"));
  // The held-back order is looked for once pending events have run, after the click has been
  // handled.
  QCoreApplication::processEvents();
  EXPECT_EQ(order(), after);
  EXPECT_TRUE(test::sameWidgets(widgets, view));

  // Without a button held a reading re-sorts at once.
  view.setSnapshot(desk());
  EXPECT_EQ(order(), before);
}

// A reading that leaves the chip's line as it was keeps the line, and the keyboard on its "Show All".
TEST_F(MemoryConsumersViewWidgetTest, ShowAllKeepsTheFocusAcrossReadings) {
  MemoryConsumersView view(&context);
  view.resize(560, 400);
  view.setSnapshot(desk());
  view.setFilter(ProgramFilter::of(WorkflowCategory::gaming));
  view.show();
  // A widget reports hasFocus() only in the active window, so the window is made active before
  // focus is set.
  QApplication::setActiveWindow(&view);
  // A QPointer turns null when its button is deleted, so a rebuilt line shows up below as a failed
  // check and not as a dangling pointer.
  QPointer<LinkButton> showAll;
  for (LinkButton* link : view.findChildren<LinkButton*>())
    if (link->isVisible() && link->text() == "Show All") showAll = link;
  ASSERT_TRUE(showAll);
  showAll->setFocus();
  ASSERT_TRUE(showAll->hasFocus());

  MemoryUsageSnapshot later = desk();
  later.groups[0].footprint = 4 * GB;
  view.setSnapshot(later);
  // processEvents() doesn't deliver deleteLater() requests made at this loop level. Sending them
  // explicitly makes sure a replaced button would really be gone before the check.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  ASSERT_TRUE(showAll) << "the line was made anew";
  EXPECT_TRUE(showAll->hasFocus());
  EXPECT_TRUE(showAll->isVisible());
  showAll->click();
  EXPECT_EQ(view.filter(), ProgramFilter::all());
  EXPECT_EQ(view.emptyState(), EmptyState::none);
}

// What stands out of the scroll bar is its thumb, at the top while the list shows its top rows, in
// light and in dark: the style's groove was darker than its thumb, and read as a thumb at the bottom.
TEST_F(MemoryConsumersViewWidgetTest, TheScrollBarsThumbStandsOutWhereTheListIs) {
  MemoryUsageSnapshot many = desk();
  // Adds eight rows from 800,000,000 down to 100,000,000 bytes. Their CPU share of 0.1 keeps them
  // from counting as idle, so with the two from desk() ten rows have to fit a list 200 high.
  for (int i = 0; i < 8; ++i)
    many.groups.push_back(group(QStringLiteral("org.example.App%1").arg(i), QStringLiteral("App %1").arg(i),
                                std::uint64_t(8 - i) * 100'000'000, 0.1));
  MemoryConsumersView view(&context);
  view.setListHeight(200);
  view.resize(560, 400);
  view.setSnapshot(many);
  view.show();
  QCoreApplication::processEvents();
  QScrollBar* bar = view.scrollArea()->verticalScrollBar();
  // Both conditions are needed for the comparison below: the list must have something to scroll,
  // and it must stand at its top.
  ASSERT_GT(bar->maximum(), 0);
  ASSERT_EQ(bar->value(), 0);
  for (const test::Appearance appearance : {test::Appearance::light, test::Appearance::dark}) {
    SCOPED_TRACE(test::name(appearance).toStdString());
    view.setPalette(test::palette(appearance));
    const QImage image = bar->grab().toImage();
    const int ground = test::palette(appearance).color(QPalette::Window).lightness();
    // How far a stretch of the bar's middle column stands from the window's colour.
    const auto standing = [&](int from, int to) {
      // Gives the mean distance in lightness, on Qt's scale of 0 to 255, without regard to lighter
      // or darker, so the same measure serves both appearances. The range must not be empty, since
      // its length is the divisor.
      int sum = 0;
      for (int y = from; y < to; ++y) sum += std::abs(image.pixelColor(image.width() / 2, y).lightness() - ground);
      return sum / (to - from);
    };
    const int height = image.height();
    // Compares a stretch near the top, where the thumb should be, with one near the bottom, where
    // bare groove should be. For an image 200 high these are pixels 25 to 49 and 150 to 174; both
    // ends of the bar are left out. The top must stand out by more than 30 steps of lightness.
    EXPECT_GT(standing(height / 8, height / 4), standing(height * 3 / 4, height * 7 / 8) + 30);
  }
}

TEST_F(MemoryConsumersViewWidgetTest, OpenInWindowHandsTheListOverOnlyWithAWindowKeeper) {
  MemoryConsumersView view(&context);
  view.setSnapshot(desk());
  view.setSort(Sort::cpu);
  view.setSearch("code");
  view.setFilter(ProgramFilter::of(WorkflowCategory::development));
  view.openInWindow();  // no keeper yet
  // The token counts requests: 0 means that nothing has been asked of the window yet, and the
  // first request makes it 1.
  EXPECT_EQ(windows.memoryFocus().token(), 0);
  EXPECT_EQ(windows.memory(), nullptr);

  context.setAppWindows(&windows);
  view.openInWindow();
  const MemoryDetailFocus& focus = windows.memoryFocus();
  EXPECT_EQ(focus.token(), 1);
  EXPECT_EQ(focus.sort(), Sort::cpu);
  EXPECT_EQ(focus.search(), "code");
  EXPECT_EQ(focus.filter(), ProgramFilter::of(WorkflowCategory::development));
  // A request for the whole list names no program, unlike the one a row sends.
  EXPECT_FALSE(focus.program());
  EXPECT_NE(windows.memory(), nullptr);
}

TEST_F(MemoryConsumersViewWidgetTest, ARowOpensItsProgramOnlyWithAWindowKeeper) {
  MemoryConsumersView view(&context);
  view.setSnapshot(desk());
  ASSERT_NE(view.row("firefox-esr"), nullptr);
  EXPECT_FALSE(view.row("firefox-esr")->hasAction());

  context.setAppWindows(&windows);
  ConsumerRow* row = view.row("firefox-esr");
  ASSERT_TRUE(row->hasAction());
  view.setSort(Sort::cpu);
  // Named so that it lives to the end of the test; a temporary would be gone before the key press
  // arrives.
  const ReturnPressesFocus returnKey;
  row->setFocus();
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(row, &enter);
  const MemoryDetailFocus& focus = windows.memoryFocus();
  EXPECT_EQ(focus.program(), std::optional<QString>("firefox-esr"));
  // The view sorts by CPU, yet the focus still says RAM: a row passes on its program and not the
  // view's sort.
  EXPECT_EQ(focus.sort(), Sort::ram);  // a row leaves the list's request as it was
  EXPECT_EQ(focus.token(), 1);
}

TEST_F(MemoryConsumersViewWidgetTest, AppearingAppliesTheInitialSortSearchAndHelp) {
  MemoryConsumersView view(&context);
  view.setSnapshot(desk());
  // The filter has no initial value of its own, so the one chosen here has to survive the
  // appearance.
  view.setFilter(ProgramFilter::of(WorkflowCategory::development));
  view.setInitialSort(Sort::cpu);
  view.setInitialSearch("fire");
  view.setHelpInitiallyShown(true);
  view.show();
  EXPECT_EQ(view.sort(), Sort::cpu);
  EXPECT_EQ(view.columnHeaders()->sort(), Sort::cpu);
  EXPECT_EQ(view.search(), "fire");
  EXPECT_EQ(view.filter(), ProgramFilter::of(WorkflowCategory::development));
  EXPECT_TRUE(view.showsHelp());
  EXPECT_TRUE(view.helpPopover()->isVisible());

  // A search already typed stays when the view appears again.
  view.hide();
  // The initial search is still "fire", so showing the view again must not put it back over a
  // search that isn't empty.
  view.setSearch("code");
  view.show();
  EXPECT_EQ(view.search(), "code");
}

TEST_F(MemoryConsumersViewWidgetTest, TheColumnHeadersMatchTheMeasuredRowWidth) {
  MemoryConsumersView view(&context);
  view.resize(560, 400);
  EXPECT_EQ(view.rowsWidth(), 0);  // natural width until a row is measured
  view.setSnapshot(desk());
  view.show();
  QCoreApplication::processEvents();
  ASSERT_GT(view.rowsWidth(), 0);
  // The headers take whole pixels, so the measured width is cut to an int before the comparison.
  EXPECT_EQ(view.columnHeaders()->width(), int(view.rowsWidth()));
  EXPECT_EQ(view.columnHeaders()->sort(), Sort::ram);
}

// Rows made and gone before the list was first shown were never laid out: the headers keep their
// natural width, chips and both columns in view, also once a picture of the list (a render, a
// screenshot) has sent the gone rows the size every new widget starts with.
TEST_F(MemoryConsumersViewWidgetTest, RowsNeverShownLeaveTheHeadersTheirNaturalWidth) {
  MemoryConsumersView view(&context);
  view.setSnapshot(desk());
  // Neither entry matches this chip, so the rows made by setSnapshot() are gone before the first
  // show().
  view.setFilter(ProgramFilter::of(WorkflowCategory::gaming));
  view.resize(560, 400);
  view.show();
  QCoreApplication::processEvents();
  view.grab();
  // Zero still means "not measured"; a default widget size taken from a gone row would show up
  // here and squeeze the headers.
  EXPECT_EQ(view.rowsWidth(), 0);
  EXPECT_GE(view.columnHeaders()->width(), view.columnHeaders()->sizeHint().width());
}

}  // namespace
}  // namespace tw
