#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "ui/kit/ReturnKey.h"
#include "ui/kit/Switch.h"

namespace tw {
namespace {

// A sheet with a field, two buttons that are not its default, a checkbox, and a button holding a field of its own.
struct Sheet {
  QDialog dialog;
  QLineEdit* field = new QLineEdit(&dialog);
  QPushButton* cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
  QPushButton* remove = new QPushButton(QStringLiteral("Delete"), &dialog);
  QCheckBox* check = new QCheckBox(QStringLiteral("Include"), &dialog);
  QPushButton* holder = new QPushButton(&dialog);
  QLineEdit* inner = new QLineEdit(holder);
  int cancels = 0;
  int removes = 0;
  int holds = 0;

  Sheet() {
    auto* row = new QHBoxLayout(&dialog);
    for (QWidget* widget : std::initializer_list<QWidget*>{field, cancel, remove, check, holder})
      row->addWidget(widget);
    for (QPushButton* button : {cancel, remove, holder}) button->setAutoDefault(false);
    QObject::connect(cancel, &QPushButton::clicked, [this] { ++cancels; });
    QObject::connect(remove, &QPushButton::clicked, [this] { ++removes; });
    QObject::connect(holder, &QPushButton::clicked, [this] { ++holds; });
    dialog.show();
  }
};

bool send(QWidget& widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false) {
  QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), repeat);
  QCoreApplication::sendEvent(&widget, &event);
  return event.isAccepted();
}

// Return and Enter press the focused button once, whichever it is; a held key does not press again; with
// Ctrl or Alt they are not Return.
TEST(ReturnKeyTest, PressesTheFocusedButtonOnly) {
  const ReturnPressesFocus returnKey;
  Sheet sheet;
  sheet.remove->setFocus();
  EXPECT_TRUE(send(*sheet.remove, Qt::Key_Return));
  EXPECT_TRUE(send(*sheet.remove, Qt::Key_Enter, Qt::KeypadModifier));
  send(*sheet.remove, Qt::Key_Return, Qt::NoModifier, true);
  EXPECT_EQ(sheet.removes, 2);
  EXPECT_EQ(sheet.cancels, 0);
  send(*sheet.remove, Qt::Key_Return, Qt::ControlModifier);
  send(*sheet.remove, Qt::Key_Return, Qt::AltModifier);
  EXPECT_EQ(sheet.removes, 2);

  sheet.cancel->setFocus();
  send(*sheet.cancel, Qt::Key_Return);
  EXPECT_EQ(sheet.cancels, 1);
  EXPECT_EQ(sheet.removes, 2);

  // A button the key was not meant for (a stray event) is not pressed.
  sheet.check->setFocus();
  send(*sheet.cancel, Qt::Key_Return);
  EXPECT_EQ(sheet.cancels, 1);
  EXPECT_TRUE(sheet.dialog.isVisible());
}

// Return in a field presses nothing, not even the button that holds it, and leaves the sheet open.
TEST(ReturnKeyTest, ReturnInAFieldPressesNothing) {
  const ReturnPressesFocus returnKey;
  Sheet sheet;
  for (QLineEdit* field : {sheet.field, sheet.inner}) {
    field->setFocus();
    send(*field, Qt::Key_Return);
    send(*field, Qt::Key_Enter, Qt::KeypadModifier);
  }
  EXPECT_EQ(sheet.cancels + sheet.removes + sheet.holds, 0);
  EXPECT_FALSE(sheet.check->isChecked());
  EXPECT_TRUE(sheet.dialog.isVisible());
}

// Return never sets a state: a check box, a switch or a choice stays as it was, and the key goes on to the
// sheet, whose default button (when it has one) takes it. Space still sets them.
TEST(ReturnKeyTest, ReturnSetsNoStateAndReachesTheDefault) {
  const ReturnPressesFocus returnKey;
  for (const bool withDefault : {false, true}) {
    SCOPED_TRACE(withDefault ? "with a default button" : "without one");
    Sheet sheet;
    auto* choice = new QRadioButton(QStringLiteral("One"), &sheet.dialog);
    auto* toggle = new Switch(QStringLiteral("Launch at login"), &sheet.dialog);
    sheet.dialog.layout()->addWidget(choice);
    sheet.dialog.layout()->addWidget(toggle);
    sheet.remove->setDefault(withDefault);
    int expected = 0;
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{sheet.check, choice, toggle}) {
      SCOPED_TRACE(button->metaObject()->className());
      button->show();
      button->setFocus();
      send(*button, Qt::Key_Return);
      send(*button, Qt::Key_Enter, Qt::KeypadModifier);
      EXPECT_FALSE(button->isChecked());
      if (withDefault) expected += 2;
      EXPECT_EQ(sheet.removes, expected);
      EXPECT_EQ(sheet.cancels, 0);
      send(*button, Qt::Key_Space);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
      QCoreApplication::sendEvent(button, &release);
      EXPECT_TRUE(button->isChecked());
    }
  }
}

}  // namespace
}  // namespace tw
