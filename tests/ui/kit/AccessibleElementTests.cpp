/*
 * Checks what assistive technology is told about widgets once the helpers have changed them: a row
 * or button folded into one element, a title made a heading, a decoration left out of its holder.
 * Each test builds bare widgets, applies one helper and reads the result through Qt's accessible
 * interface.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "ui/kit/AccessibleElement.h"

namespace tw {
namespace {

QAccessibleInterface* accessible(QWidget& widget) { return QAccessible::queryAccessibleInterface(&widget); }

TEST(AccessibleElementTest, ACombinedRowIsOneNamedElementWithoutChildrenEvenWhenNamedFirst) {
  QWidget row;
  auto* label = new QLabel(QStringLiteral("Peak"), &row);
  new QLabel(QStringLiteral("12 GB"), &row);
  row.setAccessibleName(QStringLiteral("Peak, 12 GB"));
  ASSERT_EQ(accessible(row)->childCount(), 2);  // the plain interface made by the name change

  // Qt caches a widget's interface, so the helper must take effect even though naming the row
  // already created one with two children.
  makeOneAccessibleElement(row, QAccessible::ListItem);
  QAccessibleInterface* element = accessible(row);
  EXPECT_EQ(element->childCount(), 0);
  EXPECT_EQ(element->child(0), nullptr);
  EXPECT_EQ(element->role(), QAccessible::ListItem);
  EXPECT_EQ(element->text(QAccessible::Name), QStringLiteral("Peak, 12 GB"));
  EXPECT_EQ(element->indexOfChild(accessible(*label)), -1);
}

TEST(AccessibleElementTest, ATitleIsAHeading) {
  QLabel title(QStringLiteral("Memory"));
  makeAccessibleHeading(title);
  EXPECT_EQ(accessible(title)->role(), QAccessible::Heading);
  EXPECT_EQ(accessible(title)->childCount(), 0);
}

TEST(AccessibleElementTest, HiddenWidgetsLeaveTheirHolderAndTheOthersKeepTheirOrder) {
  QWidget holder;
  auto* first = new QLabel(QStringLiteral("first"), &holder);
  auto* symbol = new QWidget(&holder);
  auto* last = new QLabel(QStringLiteral("last"), &holder);
  // Counting first makes the holder's interface exist before a child is hidden, so the change has
  // to reach it afterwards.
  ASSERT_EQ(accessible(holder)->childCount(), 3);

  hideFromAccessibility(*symbol);
  QAccessibleInterface* shown = accessible(holder);
  ASSERT_EQ(shown->childCount(), 2);
  EXPECT_EQ(shown->child(0)->object(), first);
  EXPECT_EQ(shown->child(1)->object(), last);
  // The last label moves from index 2 to 1, and indexOfChild() must agree with child().
  EXPECT_EQ(shown->indexOfChild(accessible(*last)), 1);
  EXPECT_EQ(shown->indexOfChild(accessible(*symbol)), -1);
}

TEST(AccessibleElementTest, AButtonElementStillPresses) {
  QPushButton button(QStringLiteral("Open"));
  new QLabel(QStringLiteral("caption"), &button);
  int pressed = 0;
  QObject::connect(&button, &QPushButton::clicked, [&] { ++pressed; });
  makeOneAccessibleElement(button, QAccessible::Button);
  QAccessibleInterface* element = accessible(button);
  ASSERT_NE(element->actionInterface(), nullptr);
  // Presses through the accessible action, without a mouse event, and must still emit clicked
  // exactly once.
  element->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(element->childCount(), 0);
}

}  // namespace
}  // namespace tw
