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
  auto* keeper = new KeepInView(widget, nullptr, *area, margin);
  // Once what opened is laid out: it shows or grows in this turn.
  QMetaObject::invokeMethod(
      keeper, [keeper] { keeper->reveal(); }, Qt::QueuedConnection);
}

void KeepInView::startSpan(QWidget& first, QWidget& last) {
  stop(last);
  QScrollArea* area = scrollAreaRound(last);
  if (!area || !area->widget()->isAncestorOf(&first)) return;
  auto* keeper = new KeepInView(last, &first, *area, 0);
  QMetaObject::invokeMethod(
      keeper, [keeper] { keeper->reveal(); }, Qt::QueuedConnection);
}

void KeepInView::stop(QWidget& widget) {
  for (KeepInView* keeper : widget.findChildren<KeepInView*>(Qt::FindDirectChildrenOnly)) delete keeper;
}

KeepInView::KeepInView(QWidget& widget, QWidget* first, QScrollArea& area, int margin)
    : QObject(&widget), widget_(widget), first_(first), span_(first != nullptr), area_(&area), margin_(margin) {
  QScrollBar* bar = area.verticalScrollBar();
  connect(bar, &QScrollBar::rangeChanged, this, &KeepInView::reveal);
  // A span's scroll before it first looked is no answer of the user's to it: the area bringing a control
  // focused with Tab into view.
  connect(bar, &QScrollBar::valueChanged, this, [this] {
    if (!scrolling_ && (looked_ || !span_)) end();
  });
  // A focus that moves elsewhere on the page takes the view with it. A span's keeper is asked for while the
  // focus may be on its way to where it goes: that move is no other.
  const QPointer<QWidget> focused = span_ ? QApplication::focusWidget() : nullptr;
  connect(qApp, &QApplication::focusChanged, this, [this, focused](QWidget*, QWidget* now) {
    if (!now || !area_ || !area_->widget()->isAncestorOf(now)) return;
    if (span_ ? now != focused : now != &widget_ && !widget_.isAncestorOf(now)) end();
  });
}

void KeepInView::end() {
  ended_ = true;
  deleteLater();
}

void KeepInView::reveal() {
  if (ended_ || !area_ || !widget_.isVisible() || widget_.height() == 0) return;
  if (span_) {
    revealSpan();
  } else {
    revealTopFirst();
  }
  looked_ = true;
}

void KeepInView::revealTopFirst() {
  if (wholeInView(*area_, widget_)) return;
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

void KeepInView::revealSpan() {
  if (!first_ || !first_->isVisible()) return;
  QWidget& page = *area_->widget();
  const int top = std::min(first_->mapTo(&page, QPoint()).y(), widget_.mapTo(&page, QPoint()).y());
  const int bottom = std::max(first_->mapTo(&page, QPoint(0, first_->height())).y(),
                              widget_.mapTo(&page, QPoint(0, widget_.height())).y());
  QScrollBar* bar = area_->verticalScrollBar();
  const int shown = area_->viewport()->height();
  int value = bar->value();
  // The nearer edge, the top where the span is taller than the view.
  if (bottom > value + shown) value = bottom - shown;
  if (top < value) value = top;
  if (value == bar->value()) return;
  scrolling_ = true;
  bar->setValue(std::clamp(value, 0, bar->maximum()));
  scrolling_ = false;
}

}  // namespace tw
