#include "ui/kit/Popover.h"

#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include "ui/kit/PopoverPlacement.h"
#include "ui/kit/Style.h"

namespace tw {
namespace {

constexpr int kBorder = 1;

}  // namespace

Popover::Popover(QWidget* content, const QString& title, QWidget* parent)
    : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint), content_(content), scroll_(new QScrollArea(this)) {
  setAttribute(Qt::WA_NoMouseReplay);
  setWindowTitle(title);
  setAccessibleName(title);
  scroll_->setAccessibleName(title);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The content keeps the size place() gives it; a scroll area would stretch wrapping text to its
  // minimum height.
  scroll_->setWidgetResizable(false);
  scroll_->viewport()->setAutoFillBackground(false);
  scroll_->setWidget(content);
  // The popover's own fill shows through, as it did before the content could scroll.
  content->setAutoFillBackground(false);
  layout->addWidget(scroll_);
  place();
}

void Popover::setContent(QWidget* content) {
  delete scroll_->takeWidget();
  content_ = content;
  scroll_->setWidget(content);
  content->setAutoFillBackground(false);
  place();
}

void Popover::showBelow(QWidget& anchor) {
  anchor_ = &anchor;
  place();
  if (isVisible()) return;
  // The keyboard goes where Tab would first go, so the first Tab never lands on a nameless frame.
  QWidget* first = firstStop();
  (first ? first : static_cast<QWidget*>(scroll_))->setFocus(Qt::PopupFocusReason);
  show();
}

QWidget* Popover::firstStop() const {
  for (QWidget* widget = content_->nextInFocusChain(); widget != content_; widget = widget->nextInFocusChain()) {
    if (content_->isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() &&
        widget->isVisibleTo(content_))
      return widget;
  }
  return nullptr;
}

bool Popover::scrolls() const { return scroll_->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn; }

void Popover::place() {
  // The content's own size, as a layout would give it: its hint within its limits, its height for
  // that width where its text wraps.
  QSize natural = content_->sizeHint()
                      .expandedTo(content_->minimumSizeHint())
                      .expandedTo(content_->minimumSize())
                      .boundedTo(content_->maximumSize())
                      .expandedTo(QSize(0, 0));
  if (content_->hasHeightForWidth()) natural.setHeight(content_->heightForWidth(natural.width()));
  content_->resize(natural);
  const QScreen* screen = anchor_ ? anchor_->screen() : nullptr;
  PopoverPlacement placement{QRectF(QPointF(), QSizeF(natural)), PopoverPlacement::Side::below, false};
  if (screen) {
    const QRectF area(screen->availableGeometry());
    const QRectF anchor(QRectF(anchor_->mapToGlobal(QPoint()), QSizeF(anchor_->size())));
    const QSizeF framed = QSizeF(natural) + QSizeF(2 * kBorder, 2 * kBorder);
    placement = PopoverPlacement::place(anchor, framed, area);
    // A scrolling popover is a scroll bar wider.
    if (placement.scrolls) {
      const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
      placement = PopoverPlacement::place(anchor, framed + QSizeF(bar, 0), area);
    }
    placement.frame.adjust(kBorder, kBorder, -kBorder, -kBorder);
  }
  scroll_->setVerticalScrollBarPolicy(placement.scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  // Among controls the frame is no stop: they are, and the area scrolls to the one with the focus.
  scroll_->setFocusPolicy(firstStop() ? Qt::NoFocus : Qt::StrongFocus);
  scroll_->setFixedSize(placement.frame.size().toSize());
  adjustSize();
  if (screen) move(placement.frame.topLeft().toPoint() - QPoint(kBorder, kBorder));
}

void Popover::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Window));
  painter.setPen(QPen(Style::tertiaryText(palette()), 1));
  painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void Popover::hideEvent(QHideEvent* event) {
  QFrame::hideEvent(event);
  emit closed();
}

}  // namespace tw
