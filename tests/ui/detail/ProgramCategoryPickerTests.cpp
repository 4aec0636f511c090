/*
 * Checks the picker for a program's kind of work: one Automatic row and one row for each of
 * ProgramCategoryPicker::options(). The picker is made from the badge the program gets
 * automatically and the one the user chose, if any. Clicks and keys come out through onSelect,
 * while the checked row stays as it was made, so the tests look at the reports and at the checked
 * rows separately. The last test renders the picker.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QKeyEvent>

#include "RenderHarness.h"
#include "ui/detail/ProgramCategoryPicker.h"
#include "ui/kit/ReturnKey.h"
#include "ui/kit/ViewContext.h"

namespace tw {
namespace {

TEST(ProgramCategoryPickerTest, TheChoiceSelectsOneRow) {
  // The option is the expected index into options(). A chosen badge that is not among them leaves
  // every row unchecked, the Automatic one too, since that one stands for no choice at all.
  struct Case {
    const char* name;
    std::optional<ProgramBadge> chosen;
    bool automatic;
    std::optional<std::size_t> option;
  };
  const Case cases[] = {
      {"automatic", std::nullopt, true, std::nullopt},
      {"utilities", ProgramBadge::utilities(), false, 6},
      {"video", ProgramBadge::of(WorkflowCategory::video), false, 2},
      {"unclassified", ProgramBadge::of(WorkflowCategory::none), false, 7},
      {"mixed has no row", ProgramBadge::of(WorkflowCategory::mixed), false, std::nullopt},
      {"the system badge has no row", ProgramBadge::macOS(), false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramCategoryPicker picker(ProgramBadge::of(WorkflowCategory::development), c.chosen, nullptr);
    EXPECT_EQ(ProgramCategoryPicker::selectedOption(c.chosen), c.option);
    EXPECT_EQ(picker.automaticRow()->isChecked(), c.automatic);
    // An empty optional equals no index, so for a case without an option each row is expected to
    // be unchecked.
    for (std::size_t i = 0; i < picker.optionRows().size(); ++i)
      EXPECT_EQ(picker.optionRows()[i]->isChecked(), c.option == i);
  }
  // The order matters as well as the words: the tests here reach rows by index, 2 for Video and 6
  // for Utilities.
  QStringList titles;
  for (const ProgramBadge& option : ProgramCategoryPicker::options()) titles.append(option.title());
  EXPECT_EQ(titles, (QStringList{"Gaming", "Photo & design", "Video", "Development", "Local AI", "Everyday",
                                 "Utilities", "Unclassified"}));
}

TEST(ProgramCategoryPickerTest, EveryClickReportsAlsoOnTheChosenRow) {
  ProgramCategoryPicker picker(ProgramBadge::utilities(), ProgramBadge::of(WorkflowCategory::video), nullptr);
  // The name tells the automatic badge, the first argument, and not the chosen one, which is Video
  // here.
  EXPECT_EQ(picker.automaticRow()->accessibleName(), "Automatic, currently Utilities");
  std::vector<std::optional<ProgramBadge>> reports;
  picker.onSelect = [&](std::optional<ProgramBadge> badge) { reports.push_back(badge); };
  // Row 2 is the chosen one from the start, so neither of these two clicks changes the choice, yet
  // both must be reported.
  picker.optionRows()[2]->click();
  picker.optionRows()[2]->click();
  picker.automaticRow()->click();
  picker.optionRows()[6]->click();
  EXPECT_EQ(reports, (std::vector<std::optional<ProgramBadge>>{ProgramBadge::of(WorkflowCategory::video),
                                                               ProgramBadge::of(WorkflowCategory::video), std::nullopt,
                                                               ProgramBadge::utilities()}));
  // The picker shows the choice it was made with until its owner makes it again.
  EXPECT_TRUE(picker.optionRows()[2]->isChecked());
  EXPECT_FALSE(picker.automaticRow()->isChecked());
}

// A row is one of the picker's choices: a screen reader hears it as one, by its name, chosen or not (a button's
// state is not told), and Return and Enter choose it as Space and a click do, also the row already chosen.
TEST(ProgramCategoryPickerTest, ReturnChoosesARowHeardAsAChoiceWithItsState) {
  // Made before any key is sent and kept to the end of the test, so that it is in place for each
  // key press below.
  const ReturnPressesFocus returnKey;
  ProgramCategoryPicker picker(ProgramBadge::utilities(), ProgramBadge::of(WorkflowCategory::video), nullptr);
  picker.show();
  std::vector<std::optional<ProgramBadge>> reports;
  picker.onSelect = [&](std::optional<ProgramBadge> badge) { reports.push_back(badge); };
  // Each row with what it reports: Automatic none, an option its badge.
  std::vector<std::pair<PickerRow*, std::optional<ProgramBadge>>> rows{{picker.automaticRow(), std::nullopt}};
  for (std::size_t i = 0; i < picker.optionRows().size(); ++i)
    rows.emplace_back(picker.optionRows()[i], ProgramCategoryPicker::options()[i]);
  std::vector<std::optional<ProgramBadge>> expected;
  for (const auto& [row, reported] : rows) {
    SCOPED_TRACE(row->accessibleName().toStdString());
    // Qt keeps and frees this interface itself, so it is not deleted here.
    const QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(row);
    ASSERT_TRUE(heard);
    EXPECT_EQ(heard->role(), QAccessible::RadioButton);
    EXPECT_EQ(heard->text(QAccessible::Name), row->accessibleName());
    EXPECT_TRUE(heard->state().checkable);
    EXPECT_EQ(heard->state().checked, row->isChecked());
    EXPECT_EQ(heard->childCount(), 0) << "its label's words are its name";
    row->setFocus();
    QKeyEvent returnKeyPress(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(row, &returnKeyPress);
    // Enter on the keypad is a key of its own with its own modifier, so a row that answers Return
    // need not answer it.
    QKeyEvent enterKeyPress(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    QCoreApplication::sendEvent(row, &enterKeyPress);
    // One report for each of the two keys. With Automatic and eight options that makes 18 in all,
    // the first two of them empty.
    expected.insert(expected.end(), 2, reported);
  }
  EXPECT_EQ(reports, expected);
  EXPECT_TRUE(picker.optionRows()[2]->isChecked()) << "the choice shown stays until the owner makes it again";
}

// The automatic badge and the chosen one differ here, so the render shows Utilities named in the
// Automatic row while Development is the row checked.
TEST(ProgramCategoryPickerRenderTest, AUtilityWithAChosenKind) {
  ASSERT_TRUE(test::fontsResolve());
  ViewContext context;
  ProgramCategoryPicker picker(ProgramBadge::utilities(), ProgramBadge::of(WorkflowCategory::development), &context);
  picker.resize(picker.sizeHint());
  test::renderAll(picker, QStringLiteral("detail"), QStringLiteral("kind-picker"));
}

}  // namespace
}  // namespace tw
