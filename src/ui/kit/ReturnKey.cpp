#include "ui/kit/ReturnKey.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>

namespace tw {
namespace {

const char* const kPressedByReturn = "tw.pressedByReturn";

// What a screen reader calls the button: a check box or a choice holds a state that Return never sets,
// but for a choice that acts as it is made.
bool setsAState(QAbstractButton& button) {
  if (!button.isCheckable() || button.property(kPressedByReturn).toBool()) return false;
  const QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&button);
  const QAccessible::Role role = read ? read->role() : QAccessible::CheckBox;
  return role == QAccessible::CheckBox || role == QAccessible::RadioButton;
}

}  // namespace

void pressWithReturn(QAbstractButton& choice) { choice.setProperty(kPressedByReturn, true); }

ReturnPressesFocus::ReturnPressesFocus() { QCoreApplication::instance()->installEventFilter(this); }

bool ReturnPressesFocus::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* button = qobject_cast<QAbstractButton*>(watched);
  if (!button) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || (key->modifiers() & ~Qt::KeypadModifier))
    return false;
  // Only the focused button's own key: a Return passed up from a field inside it stays the field's.
  if (button->window()->focusWidget() != button || !button->isEnabled() || setsAState(*button)) return false;
  // A held key presses once.
  if (!key->isAutoRepeat()) button->click();
  return true;
}

}  // namespace tw
