#include "ui/kit/KeepInView.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>

namespace tw {
namespace {

// The scroll area whose page holds `widget`, the nearest.
QScrollArea* scrollAreaRound(QWidget& widget) {
  for (QWidget* around = widget.parentWidget(); around; around = around->parentWidget()) {
    auto* area = qobject_cast<QScrollArea*>(around);
    if (area && area->widget() && area->widget()->isAncestorOf(&widget)) return area;
  }
  return nullptr;
}

// Whether all of `widget` lies in the view of `area`.
bool wholeInView(const QScrollArea& area, const QWidget& widget) {
  const QRect rect(widget.mapTo(area.viewport(), QPoint()), widget.size());
  return area.viewport()->rect().contains(rect);
}

}  // namespace

void KeepInView::start(QWidget& widget, int margin) {
  stop(widget);
  QScrollArea* area = scrollAreaRound(widget);
  if (!area) return;
  auto* keeper = new KeepInView(widget, *area, margin);
  // Once what opened is laid out: it shows or grows in this turn.
  QMetaObject::invokeMethod(
      keeper, [keeper] { keeper->reveal(); }, Qt::QueuedConnection);
}

void KeepInView::stop(QWidget& widget) {
  for (KeepInView* keeper : widget.findChildren<KeepInView*>(Qt::FindDirectChildrenOnly)) delete keeper;
}

KeepInView::KeepInView(QWidget& widget, QScrollArea& area, int margin)
    : QObject(&widget), widget_(widget), area_(&area), margin_(margin) {
  QScrollBar* bar = area.verticalScrollBar();
  connect(bar, &QScrollBar::rangeChanged, this, &KeepInView::reveal);
  connect(bar, &QScrollBar::valueChanged, this, [this] {
    if (!scrolling_) end();
  });
  // A focus that moves elsewhere on the page takes the view with it.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now && area_ && area_->widget()->isAncestorOf(now) && now != &widget_ && !widget_.isAncestorOf(now)) end();
  });
}

void KeepInView::end() {
  ended_ = true;
  deleteLater();
}

void KeepInView::reveal() {
  if (ended_ || !area_ || !widget_.isVisible() || widget_.height() == 0 || wholeInView(*area_, widget_)) return;
  QScrollBar* bar = area_->verticalScrollBar();
  const int top = widget_.mapTo(area_->widget(), QPoint()).y() - margin_;
  scrolling_ = true;
  bar->setValue(std::clamp(top, 0, bar->maximum()));
  scrolling_ = false;
  QWidget* focus = QApplication::focusWidget();
  if (focus && focus != &widget_ && area_->widget()->isAncestorOf(focus) && !wholeInView(*area_, *focus) &&
      (widget_.focusPolicy() & Qt::TabFocus) && widget_.isEnabled())
    widget_.setFocus(Qt::OtherFocusReason);
}

}  // namespace tw
