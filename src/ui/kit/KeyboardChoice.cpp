#include "ui/kit/KeyboardChoice.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>

namespace tw {

KeyboardChoice::KeyboardChoice(QComboBox& box) : QObject(&box) {
  // The list's keys reach its view, its clicks the view's viewport; a filter installed later runs before
  // the box's own, so the input is known when the box reports the choice.
  QAbstractItemView* list = box.view();
  for (QObject* watched :
       {static_cast<QObject*>(&box), static_cast<QObject*>(list), static_cast<QObject*>(list->viewport())})
    watched->installEventFilter(this);
}

bool KeyboardChoice::eventFilter(QObject*, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: fromKeys_ = true; break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel: fromKeys_ = false; break;
    default: break;
  }
  return false;
}

}  // namespace tw
