/*
 * Draws an SVG from the program's resources through one shared renderer, in the proportions of its
 * view box. The widget takes its fixed size from its scaled height, and the static paint() serves
 * other painters too.
 */
#include "ui/kit/BrandMark.h"
#include "ui/kit/AccessibleElement.h"

#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

#include "ui/kit/Style.h"

namespace tw {
namespace {

// Parsed once, on first use.
QSvgRenderer& mark() {
  static QSvgRenderer svg(QStringLiteral(":/brand/TidewatcherMark.svg"));
  return svg;
}

}  // namespace

BrandMark::BrandMark(double height, QWidget* parent) : QWidget(parent), height_(Style::scaled(height)) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  hideFromAccessibility(*this);
}

QSize BrandMark::sizeHint() const {
  const QSizeF natural = naturalSize();
  // Rounded up, so the mark is not cut: a height of 20 and a 30 × 40 view box give a width of 15.
  return {static_cast<int>(std::ceil(height_ * natural.width() / natural.height())),
          static_cast<int>(std::ceil(height_))};
}

QSizeF BrandMark::naturalSize() { return mark().viewBoxF().size(); }

void BrandMark::paint(QPainter& painter, const QRectF& rect) {
  const QSizeF fitted = naturalSize().scaled(rect.size(), Qt::KeepAspectRatio);
  // An empty rectangle or a drawing without a size paints nothing.
  if (fitted.isEmpty()) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  mark().render(&painter, QRectF(rect.center().x() - fitted.width() / 2, rect.center().y() - fitted.height() / 2,
                                 fitted.width(), fitted.height()));
  painter.restore();
}

void BrandMark::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paint(painter, rect());
}

}  // namespace tw
