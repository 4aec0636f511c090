/*
 * Refits a scroll area's content when the watched column changes: a layout request queues one
 * refit, which drops the cached sizes and then sends the area a layout request of its own.
 */
#include "ui/kit/ScrolledColumn.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLayout>

namespace tw {

ScrolledColumn::ScrolledColumn(QScrollArea& area) : QWidget(&area), area_(area) {}

void ScrolledColumn::watch(QWidget& column) {
  column_ = &column;
  column.installEventFilter(this);
}

QSize ScrolledColumn::minimumSizeHint() const { return QSize(QWidget::minimumSizeHint().width(), 0); }

bool ScrolledColumn::eventFilter(QObject* watched, QEvent* event) {
  // Requests that arrive while a refit is queued share it; the flag clears when it runs.
  if (watched == column_ && event->type() == QEvent::LayoutRequest && !refitQueued_) {
    refitQueued_ = true;
    QMetaObject::invokeMethod(
        this, [this] { refit(); }, Qt::QueuedConnection);
  }
  return QWidget::eventFilter(watched, event);
}

void ScrolledColumn::refit() {
  refitQueued_ = false;
  // The column's cached heights go, then the scroll area sizes this content again.
  column_->updateGeometry();
  if (layout()) layout()->invalidate();
  QEvent request(QEvent::LayoutRequest);
  QCoreApplication::sendEvent(&area_, &request);
}

}  // namespace tw
