#include "ui/kit/Popover.h"

#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/kit/Style.h"

namespace tw {
namespace {

constexpr int kGap = 4;

}  // namespace

Popover::Popover(QWidget* content, QWidget* parent) : QFrame(parent, Qt::Popup), content_(content) {
  setAttribute(Qt::WA_NoMouseReplay);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(content);
}

void Popover::setContent(QWidget* content) {
  layout()->replaceWidget(content_, content);
  delete content_;
  content_ = content;
  adjustSize();
}

void Popover::showBelow(QWidget& anchor) {
  adjustSize();
  QPoint origin = anchor.mapToGlobal(QPoint(anchor.width() / 2, anchor.height() + kGap));
  origin.rx() -= width() / 2;
  if (const QScreen* screen = anchor.screen()) {
    const QRect available = screen->availableGeometry();
    origin.setX(std::clamp(origin.x(), available.left(), std::max(available.left(), available.right() - width())));
    origin.setY(std::clamp(origin.y(), available.top(), std::max(available.top(), available.bottom() - height())));
  }
  move(origin);
  show();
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
