#include "ui/kit/Backdrop.h"

#include <QPainter>

#include "ui/kit/Style.h"
#include "ui/kit/ViewContext.h"

namespace tw {

Backdrop::Backdrop(Kind kind, const ViewContext* context, QWidget* parent)
    : QWidget(parent), kind_(kind), context_(context) {
  if (context_) connect(context_, &ViewContext::changed, this, [this] { update(); });
}

std::vector<QColor> Backdrop::fills() const {
  QColor window = palette().color(QPalette::Window);
  window.setAlpha(255);
  if (context_ && context_->surfacesAreFlat()) return {window};
  const bool dark = Style::isDarkAppearance(palette());
  return {window, Style::color(Style::PaletteColor::backdropTint).resolve(dark)};
}

void Backdrop::setCornerRadius(double radius) {
  cornerRadius_ = radius;
  update();
}

void Backdrop::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  for (const QColor& fill : fills()) {
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
  }
}

}  // namespace tw
