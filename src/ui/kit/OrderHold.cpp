#include "ui/kit/OrderHold.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace tw {

OrderHold::OrderHold(QWidget& list, std::function<void()> reorder)
    : QObject(&list), list_(list), reorder_(std::move(reorder)) {
  list_.installEventFilter(this);
}

void OrderHold::watch(QWidget& row) { row.installEventFilter(this); }

bool OrderHold::holds() {
  if (pressed_) waiting_ = true;
  return pressed_;
}

bool OrderHold::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == &list_) {
    // A release that went elsewhere holds the order no longer.
    if (type == QEvent::Hide && pressed_) QTimer::singleShot(0, this, &OrderHold::release);
    return false;
  }
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) pressed_ = true;
  // After the click the release makes, so the row pressed is the row opened.
  if (type == QEvent::MouseButtonRelease) QTimer::singleShot(0, this, &OrderHold::release);
  return false;
}

void OrderHold::release() {
  pressed_ = false;
  if (!waiting_) return;
  waiting_ = false;
  if (reorder_) reorder_();
}

}  // namespace tw
