#include "ui/kit/ReturnKey.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

namespace tw {

ReturnPressesFocus::ReturnPressesFocus() { QCoreApplication::instance()->installEventFilter(this); }

bool ReturnPressesFocus::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* button = qobject_cast<QAbstractButton*>(watched);
  if (!button) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || (key->modifiers() & ~Qt::KeypadModifier))
    return false;
  // Only the focused button's own key: a Return passed up from a field inside it stays the field's.
  if (button->window()->focusWidget() != button || !button->isEnabled()) return false;
  // A held key presses once.
  if (!key->isAutoRepeat()) button->click();
  return true;
}

}  // namespace tw
