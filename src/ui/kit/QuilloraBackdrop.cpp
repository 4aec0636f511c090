/*
 * Paints a background as rounded rectangles laid over one another. fills() lists the colours from
 * the bottom up and paintEvent() draws them in that order. The colours are worked out at each
 * paint, so a change in the context needs no more than a repaint.
 */
#include "ui/kit/QuilloraBackdrop.h"

#include <QPainter>

#include "ui/kit/QuilloraStyle.h"
#include "ui/kit/ViewContext.h"

namespace tw {

QuilloraBackdrop::QuilloraBackdrop(Kind kind, const ViewContext* context, QWidget* parent)
    : QWidget(parent), kind_(kind), context_(context) {
  // With this as the receiver, Qt drops the connection when the backdrop is destroyed.
  if (context_) connect(context_, &ViewContext::changed, this, [this] { update(); });
}

std::vector<QColor> QuilloraBackdrop::fills() const {
  QColor window = palette().color(QPalette::Window);
  // The bottom layer is made opaque whatever alpha the palette gives it.
  window.setAlpha(255);
  if (context_ && context_->surfacesAreFlat()) return {window};
  const bool dark = QuilloraStyle::isDarkAppearance(palette());
  return {window, QuilloraStyle::color(QuilloraStyle::PaletteColor::backdropTint).resolve(dark)};
}

void QuilloraBackdrop::setCornerRadius(double radius) {
  cornerRadius_ = radius;
  update();
}

void QuilloraBackdrop::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  for (const QColor& fill : fills()) {
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
  }
}

}  // namespace tw
