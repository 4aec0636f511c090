/*
 * Exercises the row of program filter chips and the program badges, from the pure choice of
 * visible filters to rendered pictures. A chips widget gets its filters and selection from its
 * owner, offers a list of candidate arrangements, and shows one that fits its width. A click or
 * key press emits selectionChosen, and the selection stays as it was until the owner passes the
 * choice back through setSelection. The tests take widths from idealWidth rather than fixed pixel
 * counts, so they follow the fonts in use. The colour tests call the surface structs directly,
 * without a widget.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "RenderHarness.h"
#include "WidgetTree.h"
#include "ui/kit/ViewContext.h"
#include "ui/panel/ProgramBadgeLabel.h"
#include "ui/panel/ProgramFilterChips.h"

namespace tw {
namespace {

using C = WorkflowCategory;

// Reduces filters to their ids, in order, so that expectations can be written as plain string
// lists.
std::vector<QString> ids(const std::vector<ProgramFilter>& filters) {
  std::vector<QString> result;
  for (const ProgramFilter& filter : filters) result.push_back(filter.id());
  return result;
}

// The order matters: expected rows, overflow menus and candidate indexes below are all counted
// from these seven entries. Adding or moving one changes the worked numbers in the tests.
const std::vector<ProgramFilter> offered{
    ProgramFilter::all(),         ProgramFilter::macOS(),         ProgramFilter::of(C::development),
    ProgramFilter::of(C::gaming), ProgramFilter::of(C::everyday), ProgramFilter::utilities(),
    ProgramFilter::of(C::none)};

TEST(ProgramFilterChipsTest, VisibleFiltersKeepTheSelectionInViewInTheirOrder) {
  struct Case {
    ProgramFilter selection;
    int count;
    std::vector<QString> visible;
  };
  // With three places the first three filters would be all, macos and development. When the
  // selection is "none", it takes the last of those places, giving all, macos, none. With one
  // place it stands alone, and with seven nothing is left out.
  const std::vector<Case> cases{
      {ProgramFilter::all(), 3, {"all", "macos", "development"}},
      {ProgramFilter::of(C::none), 3, {"all", "macos", "none"}},
      {ProgramFilter::of(C::none), 1, {"none"}},
      {ProgramFilter::macOS(), 3, {"all", "macos", "development"}},
      {ProgramFilter::of(C::video), 2, {"all", "macos"}},  // not offered: nothing gives way
      {ProgramFilter::utilities(), 7, {"all", "macos", "development", "gaming", "everyday", "utilities", "none"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selection.id().toStdString() + " " + std::to_string(c.count));
    EXPECT_EQ(ids(ProgramFilterChips::visibleFilters(offered, c.selection, c.count)), c.visible);
  }
}

TEST(ProgramFilterChipsTest, ANarrowingRowDropsTheSymbolsThenMovesChipsIntoMore) {
  // Widths come from measured text, so the test stops here when the test fonts are not available.
  ASSERT_TRUE(test::fontsResolve());
  ViewContext context;
  ProgramFilterChips chips(&context);
  chips.setFilters(offered);
  chips.setSelection(ProgramFilter::utilities());
  // Records each reported choice without acting on it, so the test can see that the widget leaves
  // its own selection alone.
  std::vector<ProgramFilter> chosen;
  QObject::connect(&chips, &ProgramFilterChips::selectionChosen,
                   [&](ProgramFilter filter) { chosen.push_back(filter); });

  const std::vector<ProgramFilterChips::Candidate> candidates = chips.candidates();
  // Seven filters give 2 + 7 - 1 = 8 candidates: all chips with symbols, all chips without, then
  // rows with a "More" button holding six chips down to one.
  ASSERT_EQ(candidates.size(), 2 + offered.size() - 1);
  const double withSymbols = chips.idealWidth(candidates[0]);
  const double plain = chips.idealWidth(candidates[1]);
  const double threeAndMore = chips.idealWidth(candidates[2 + 3]);  // k = 7 - 1 - 3 = 3
  // The resizes below count on each arrangement being strictly narrower than the one before. With
  // equal widths the row would have no reason to change.
  ASSERT_GT(withSymbols, plain);
  ASSERT_GT(plain, threeAndMore);

  chips.show();
  // Widths are rounded up, because cutting off a fraction would leave the row slightly too narrow
  // for the arrangement under test.
  chips.resize(int(std::ceil(withSymbols)), chips.sizeHint().height());
  EXPECT_TRUE(chips.shown().symbols);
  EXPECT_FALSE(chips.shown().more);
  // The "More" button is the one QToolButton looked for here, so finding none means that it does
  // not exist while every chip fits.
  EXPECT_EQ(chips.findChild<QToolButton*>(), nullptr);

  chips.resize(int(std::ceil(plain)), chips.sizeHint().height());
  EXPECT_FALSE(chips.shown().symbols);
  EXPECT_EQ(ids(chips.shown().chips), ids(offered));

  chips.resize(int(std::ceil(threeAndMore)), chips.sizeHint().height());
  EXPECT_TRUE(chips.shown().more);
  // Utilities is sixth in the offered order, yet it is the selection and so takes the third place
  // from development. The extra parentheses keep the macro from splitting its argument at the
  // commas inside the braces.
  EXPECT_EQ(ids(chips.shown().chips), (std::vector<QString>{"all", "macos", "utilities"}));
  auto* more = chips.findChild<QToolButton*>();
  ASSERT_NE(more, nullptr);
  EXPECT_EQ(more->text(), "More");
  EXPECT_EQ(more->toolTip(), "More categories");
  QStringList overflow;
  // The menu holds what the row left out, in the offered order. Utilities is missing from it
  // because it is already visible as the selection.
  for (QAction* item : more->menu()->actions()) overflow.append(item->text());
  EXPECT_EQ(overflow, (QStringList{"Development", "Gaming", "Everyday", "Unclassified"}));

  // Choosing only reports the choice; the owner keeps the selection.
  more->menu()->actions().at(1)->trigger();
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen.front(), ProgramFilter::of(C::gaming));
  // The second menu item, Gaming, was reported, but utilities is still selected until the next
  // line plays the owner's part.
  EXPECT_EQ(chips.selection(), ProgramFilter::utilities());
  chips.setSelection(chosen.front());
  // The width has not changed, so there are still three places and gaming now takes the one that
  // utilities had.
  EXPECT_EQ(ids(chips.shown().chips), (std::vector<QString>{"all", "macos", "gaming"}));

  // Too narrow for anything: the narrowest arrangement, the selection alone before "More".
  chips.resize(10, chips.sizeHint().height());
  // Ten pixels fit no candidate, so the row falls back to the last one, with k = 1, where the
  // single place goes to the selection.
  EXPECT_EQ(ids(chips.shown().chips), (std::vector<QString>{"gaming"}));
  EXPECT_EQ(chips.accessibleName(), "Show programs by category");
}

// A chip chosen from the keyboard keeps its focus: only the looks of the chips change.
TEST(ProgramFilterChipsTest, AChosenChipKeepsItsFocus) {
  ViewContext context;
  ProgramFilterChips chips(&context);
  // Plays the owner: each choice goes straight back into setSelection, so the chips are restyled
  // while the key event is still being handled.
  QObject::connect(&chips, &ProgramFilterChips::selectionChosen, &chips,
                   [&](ProgramFilter filter) { chips.setSelection(filter); });
  chips.setFilters(offered);
  // The spare 40 pixels keep the full row in place while the selection moves, so that no chip goes
  // into "More" during the test.
  chips.resize(int(std::ceil(chips.idealWidth(chips.candidates()[0]))) + 40, chips.sizeHint().height());
  chips.show();
  // A widget has focus in Qt's sense when its window is active, so without this hasFocus() would
  // be false below.
  QApplication::setActiveWindow(&chips);
  // Taken once the row is built and shown; the later comparisons with it detect chips that were
  // replaced instead of updated.
  const auto before = test::widgetsUnder(chips);
  // Finds a chip by its accessible name, which carries the plain title, and returns null when
  // there is none.
  const auto chipOf = [&](const QString& name) -> QAbstractButton* {
    for (QAbstractButton* chip : chips.findChildren<QAbstractButton*>()) {
      if (chip->accessibleName() == name) return chip;
    }
    return nullptr;
  };
  // Each step picks a chip other than the current one, and "All programs" comes last, which is the
  // selection expected after the loop.
  for (const char* name : {"Gaming", "Utilities", "All programs"}) {
    SCOPED_TRACE(name);
    QAbstractButton* chip = chipOf(QString::fromUtf8(name));
    ASSERT_NE(chip, nullptr);
    chip->setFocus();
    // A Qt button is pressed by the space key going down and clicked when it comes up, so both
    // events are needed for a choice.
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
      QKeyEvent key(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
      QCoreApplication::sendEvent(chip, &key);
    }
    EXPECT_TRUE(chip->isChecked());
    EXPECT_TRUE(chip->hasFocus());
  }
  EXPECT_EQ(chips.selection(), ProgramFilter::all());
  // Three changes of selection must leave the same widgets in place, since a deleted and rebuilt
  // chip would lose the keyboard focus.
  EXPECT_TRUE(test::sameWidgets(before, chips));
  // The same filters again change nothing either.
  chips.setFilters(offered);
  EXPECT_TRUE(test::sameWidgets(before, chips));
}

// "&" in a title is text: no chip or menu item underlines a letter or registers Alt and a key.
TEST(ProgramFilterChipsTest, AnAmpersandInATitleIsNoMnemonic) {
  ASSERT_TRUE(test::fontsResolve());
  ViewContext context;
  ProgramFilterChips chips(&context);
  // A copy, because the shared list is constant and the other tests count on its seven entries.
  std::vector<ProgramFilter> filters = offered;
  // Index 2 puts the new title after macOS and before development, making eight filters.
  filters.insert(filters.begin() + 2, ProgramFilter::of(C::photoDesign));
  chips.setFilters(filters);
  chips.setSelection(ProgramFilter::of(C::photoDesign));
  chips.show();
  // Candidate 1 is the full row without symbols, so the chip with the ampersand is visible and not
  // in the menu.
  chips.resize(int(std::ceil(chips.idealWidth(chips.candidates()[1]))), chips.sizeHint().height());
  ASSERT_FALSE(chips.shown().more);
  bool chipFound = false;
  for (const QAbstractButton* chip : chips.findChildren<QAbstractButton*>()) {
    if (chip->accessibleName() != "Photo & design") continue;
    chipFound = true;
    // Qt shows "&&" as one ampersand, while a single "&" would mark the next character as a
    // mnemonic. The accessible name above stays unescaped.
    EXPECT_EQ(chip->text(), "Photo && design");
    EXPECT_TRUE(QKeySequence::mnemonic(chip->text()).isEmpty());
  }
  EXPECT_TRUE(chipFound);

  // Selecting another filter at a tiny width pushes "Photo & design" out of the row, so that the
  // same title is now checked as a menu item.
  chips.setSelection(ProgramFilter::all());
  chips.resize(10, chips.sizeHint().height());
  auto* more = chips.findChild<QToolButton*>();
  ASSERT_NE(more, nullptr);
  QStringList overflow;
  for (const QAction* item : more->menu()->actions()) {
    overflow.append(item->text());
    EXPECT_TRUE(QKeySequence::mnemonic(item->text()).isEmpty()) << item->text().toStdString();
  }
  EXPECT_TRUE(overflow.contains("Photo && design"));
}

TEST(ProgramFilterChipsTest, ChipSurfacesFollowSelectionContrastAndFlatness) {
  const QColor tint(0, 122, 255);
  const QColor primary(0, 0, 0);
  // With every flag off the chip is a 5% wash of the primary colour without a border; the tint
  // plays no part.
  const CapsuleLook idle = ChipSurface{tint, false, false, false, false}.look(primary, false);
  EXPECT_EQ(idle.fills, (std::vector<QColor>{withOpacity(primary, 0.05)}));
  EXPECT_FALSE(idle.border);
  // The first flag alone gives the glass look: a rim, a last fill of 24% tint and a 55% border.
  const CapsuleLook glass = ChipSurface{tint, true, false, false, false}.look(primary, false);
  EXPECT_TRUE(glass.rim);
  EXPECT_EQ(glass.fills.back(), withOpacity(tint, 0.24));
  EXPECT_EQ(glass.border->color, withOpacity(tint, 0.55));
  // With the second and fourth flags added, the rim goes, one 18% fill remains and the border
  // becomes fully opaque.
  const CapsuleLook flat = ChipSurface{tint, true, true, false, true}.look(primary, false);
  EXPECT_FALSE(flat.rim);
  EXPECT_EQ(flat.fills, (std::vector<QColor>{withOpacity(tint, 0.18)}));
  EXPECT_EQ(flat.border->color, withOpacity(tint, 1.0));
  // The third flag also leads to the single 18% fill, without the second being set.
  EXPECT_EQ((ChipSurface{tint, true, false, true, false}.look(primary, false).fills),
            (std::vector<QColor>{withOpacity(tint, 0.18)}));

  // Badges have their own opacities: a row badge is fainter, with a 12% fill and a 35% border one
  // pixel wide, than the large one below.
  const CapsuleLook row = BadgeSurface{tint, ProgramBadgeLabel::Style::row, false, false}.look(false);
  EXPECT_EQ(row.fills, (std::vector<QColor>{withOpacity(tint, 0.12)}));
  EXPECT_EQ(row.border->color, withOpacity(tint, 0.35));
  EXPECT_EQ(row.border->width, 1);
  const CapsuleLook large = BadgeSurface{tint, ProgramBadgeLabel::Style::large, false, true}.look(false);
  EXPECT_EQ(large.fills, (std::vector<QColor>{withOpacity(tint, 0.15)}));
  EXPECT_EQ(large.border->color, withOpacity(tint, 0.9));
  EXPECT_EQ(large.border->width, 1.5);
  EXPECT_TRUE((BadgeSurface{tint, ProgramBadgeLabel::Style::large, true, false}.look(false).rim));
}

TEST(ProgramFilterChipsTest, OnlyAnEditableLargeBadgeOnGlassySurfacesIsGlass) {
  // One case has every condition met and each later case breaks one of them: the third argument,
  // the style, then each of the two context settings.
  ViewContext context;
  const ProgramBadge badge = ProgramBadge::of(C::video);
  EXPECT_TRUE(ProgramBadgeLabel(badge, ProgramBadgeLabel::Style::large, true, &context).showsGlass());
  EXPECT_FALSE(ProgramBadgeLabel(badge, ProgramBadgeLabel::Style::large, false, &context).showsGlass());
  EXPECT_FALSE(ProgramBadgeLabel(badge, ProgramBadgeLabel::Style::row, true, &context).showsGlass());
  context.setReduceTransparency(true);
  EXPECT_FALSE(ProgramBadgeLabel(badge, ProgramBadgeLabel::Style::large, true, &context).showsGlass());
  // Reset before the next setting is tried, so that flat surfaces alone must be enough to turn the
  // glass off.
  context.setReduceTransparency(false);
  context.setFlatSurfaces(true);
  EXPECT_FALSE(ProgramBadgeLabel(badge, ProgramBadgeLabel::Style::large, true, &context).showsGlass());
}

TEST(ProgramFilterChipsTest, ChipRowsAndBadgesRender) {
  ASSERT_TRUE(test::fontsResolve());
  for (const bool flat : {false, true}) {
    ViewContext context;
    context.setFlatSurfaces(flat);
    // Keeps the pictures of the two passes under different names.
    const QString suffix = flat ? QStringLiteral("-flat") : QString();

    QWidget rows;
    auto* layout = new QVBoxLayout(&rows);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    ProgramFilterChips* probe = nullptr;
    for (const ProgramFilter selection : {ProgramFilter::all(), ProgramFilter::of(C::none)}) {
      // Zero means no fixed width, so that row takes its natural size; the other two widths show
      // narrower arrangements.
      for (const int width : {0, 360, 240}) {
        auto* chips = new ProgramFilterChips(&context);
        chips->setFilters(offered);
        chips->setSelection(selection);
        if (width > 0) chips->setFixedWidth(width);
        layout->addWidget(chips, 0, Qt::AlignLeft);
        probe = chips;
      }
    }
    // The sheet is sized from the last row's widest arrangement, not its fixed width of 240. The
    // added 20 covers the left and right margins of 10 each.
    rows.resize(probe->candidates().empty() ? 600 : int(probe->idealWidth(probe->candidates().front())) + 20,
                rows.sizeHint().height());
    rows.show();
    test::renderAll(rows, "panel", "filter-chips" + suffix);

    QWidget badges;
    auto* grid = new QGridLayout(&badges);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    std::vector<ProgramBadge> all;
    // Filters without a badge are skipped, and the mixed badge is added by hand after the loop.
    for (const ProgramFilter& filter : ProgramFilter::chipOrder())
      if (filter.badge()) all.push_back(*filter.badge());
    all.push_back(ProgramBadge::of(C::mixed));
    // Each badge gets one line with three columns: row style, large, and large with the flag that
    // allows glass.
    for (int i = 0; i < int(all.size()); ++i) {
      grid->addWidget(new ProgramBadgeLabel(all[i], ProgramBadgeLabel::Style::row, false, &context), i, 0);
      grid->addWidget(new ProgramBadgeLabel(all[i], ProgramBadgeLabel::Style::large, false, &context), i, 1);
      grid->addWidget(new ProgramBadgeLabel(all[i], ProgramBadgeLabel::Style::large, true, &context), i, 2);
    }
    badges.resize(badges.sizeHint());
    badges.show();
    test::renderAll(badges, "panel", "badges" + suffix);
  }
}

}  // namespace
}  // namespace tw
