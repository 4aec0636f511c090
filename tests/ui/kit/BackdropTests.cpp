/*
 * Checks that a Backdrop's own painting matches, pixel for pixel, a reference image with one
 * antialiased rounded rectangle per fill. The reference takes its size, rect and fills from the
 * widget itself, so the comparison judges how the shape and its corners are put together, not
 * which colors were picked. It is repeated over light and dark palettes, three radii and three
 * scales.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "RenderHarness.h"
#include "ui/kit/Backdrop.h"
#include "ui/kit/ViewContext.h"

namespace tw {
namespace {

// The rounded backdrop of a translucent window as drawn in one piece, over nothing.
QImage inOnePiece(const Backdrop& backdrop, double radius, double scale) {
  QImage image(QSizeF(backdrop.size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  // Fills are painted in list order, so a translucent one blends with those already under it.
  for (const QColor& fill : backdrop.fills()) {
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(backdrop.rect()), radius, radius);
  }
  return image;
}

TEST(BackdropTest, CornersDrawnApartLookAsTheBackdropDrawnInOnePiece) {
  for (const test::Appearance appearance : {test::Appearance::light, test::Appearance::dark}) {
    for (const double radius : {14.0, 10.5, 0.0}) {
      for (const double scale : {1.0, 2.0, 3.0}) {
        ViewContext context;
        Backdrop backdrop(Backdrop::Kind::panel, &context);
        backdrop.setAttribute(Qt::WA_TranslucentBackground);
        backdrop.setPalette(test::palette(appearance));
        backdrop.resize(371, 203);
        backdrop.setCornerRadius(radius);
        QImage drawn(QSizeF(backdrop.size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        drawn.setDevicePixelRatio(scale);
        drawn.fill(Qt::transparent);
        // DrawChildren without DrawWindowBackground keeps the palette's window color out of the
        // transparent corners.
        backdrop.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
        EXPECT_TRUE(drawn == inOnePiece(backdrop, radius, scale))
            << test::name(appearance).toStdString() << " radius " << radius << " at " << scale << "x";
      }
    }
  }
}

}  // namespace
}  // namespace tw
