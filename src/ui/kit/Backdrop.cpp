/*
 * Paints an opaque window colour, with a tint over it unless the context asks for flat surfaces.
 * Each paint takes one of two ways: whole rounded shapes, or plain rectangles with four corner
 * pieces cut from a cached image. The cache follows the radius, the fills and the device-pixel
 * ratio.
 */
#include "ui/kit/Backdrop.h"

#include <QPaintEngine>
#include <QPainter>
#include <cmath>
#include <vector>

#include "ui/kit/Style.h"
#include "ui/kit/ViewContext.h"

namespace tw {

Backdrop::Backdrop(Kind kind, const ViewContext* context, QWidget* parent)
    : QWidget(parent), kind_(kind), context_(context) {
  if (context_) connect(context_, &ViewContext::changed, this, [this] { update(); });
}

std::vector<QColor> Backdrop::fills() const {
  QColor window = palette().color(QPalette::Window);
  // An opaque base keeps a translucent palette colour from letting what lies behind show through.
  window.setAlpha(255);
  if (context_ && context_->surfacesAreFlat()) return {window};
  const bool dark = Style::isDarkAppearance(palette());
  return {window, Style::color(Style::PaletteColor::backdropTint).resolve(dark)};
}

void Backdrop::setCornerRadius(double radius) {
  cornerRadius_ = radius;
  corners_ = QImage();
  update();
}

const QImage& Backdrop::corners(const std::vector<QColor>& fills, qreal ratio) {
  const int side = 2 * static_cast<int>(std::ceil(cornerRadius_));
  // The radius is not compared here: setCornerRadius() clears the image instead, which forces a
  // new drawing.
  if (corners_.isNull() || corners_.devicePixelRatio() != ratio || cornerFills_ != fills) {
    // For a radius of 9.5 the side is 20, and at ratio 2 the image has 40 × 40 pixels.
    corners_ = QImage(QSize(side, side) * ratio, QImage::Format_ARGB32_Premultiplied);
    corners_.setDevicePixelRatio(ratio);
    corners_.fill(Qt::transparent);
    QPainter painter(&corners_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const QColor& fill : fills) {
      painter.setBrush(fill);
      painter.drawRoundedRect(QRectF(0, 0, side, side), cornerRadius_, cornerRadius_);
    }
    cornerFills_ = fills;
  }
  return corners_;
}

void Backdrop::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  const std::vector<QColor> fills = this->fills();
  const qreal ratio = painter.paintEngine()->paintDevice()->devicePixelRatio();
  const int c = static_cast<int>(std::ceil(cornerRadius_));
  // Between device pixels a rectangle's edges blend; over a ground that is not cleared the corners
  // drawn apart would not blend exactly as drawn in place: then all is drawn as one shape.
  const bool wholePixels = ratio == std::round(ratio);
  // Below 2c in either direction the corner pieces would overlap.
  const bool tiled =
      c > 0 && window()->testAttribute(Qt::WA_TranslucentBackground) && width() >= 2 * c && height() >= 2 * c;
  if (!wholePixels || (c > 0 && !tiled)) {
    for (const QColor& fill : fills) {
      painter.setBrush(fill);
      painter.drawRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
    }
    return;
  }
  const int w = width();
  const int h = height();
  // The bands must not overlap, or the translucent tint would be laid on twice. For 100 × 60 and c
  // = 10 they are 80 × 60 in the middle and 10 × 40 at each side, leaving the four corners free.
  const std::vector<QRect> bands =
      c == 0 ? std::vector<QRect>{rect()}
             : std::vector<QRect>{{c, 0, w - 2 * c, h}, {0, c, c, h - 2 * c}, {w - c, c, c, h - 2 * c}};
  for (const QColor& fill : fills)
    for (const QRect& band : bands) painter.fillRect(band, fill);
  if (c == 0) return;
  const QImage& tile = corners(fills, ratio);
  const QPoint quarters[] = {{0, 0}, {c, 0}, {0, c}, {c, c}};
  const QPoint places[] = {{0, 0}, {w - c, 0}, {0, h - c}, {w - c, h - c}};
  // Targets are in logical units, sources in the image's own pixels: at ratio 2 and c = 10 the top
  // right piece is read from (20, 0), 20 × 20.
  for (int i = 0; i < 4; ++i)
    painter.drawImage(QRectF(places[i], QSizeF(c, c)), tile,
                      QRectF(QPointF(quarters[i]) * ratio, QSizeF(c, c) * ratio));
}

}  // namespace tw
