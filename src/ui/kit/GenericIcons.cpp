/*
 * Draws two fixed icons with QPainter, each on a shaded rounded tile. Each public getter runs its
 * drawing function on the first call and keeps the image in a function-local static, so later
 * calls return a reference to that same image.
 */
#include "ui/kit/GenericIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace tw::GenericIcons {
namespace {

// The glyphs below use fixed coordinates laid out for this side, while the tile follows it, so
// changing the side alone would leave them off-centre.
constexpr int side = 128;

QImage canvas() {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised pixels; clearing them keeps the corners outside the tile
  // transparent.
  image.fill(Qt::transparent);
  return image;
}

// A rounded tile with a soft top-to-bottom shade, as app icons are.
void paintTile(QPainter& painter, const QColor& top, const QColor& bottom) {
  QLinearGradient shade(0, 12, 0, side - 12);
  shade.setColorAt(0, top);
  shade.setColorAt(1, bottom);
  painter.setPen(Qt::NoPen);
  painter.setBrush(shade);
  painter.drawRoundedRect(QRectF(12, 12, side - 24, side - 24), 24, 24);
}

QImage drawApplication() {
  QImage image = canvas();
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  paintTile(painter, QColor(196, 204, 214), QColor(150, 160, 174));
  // A window: title bar with three dots, then the content.
  const QRectF window(32, 38, 64, 52);
  painter.setBrush(QColor(255, 255, 255, 235));
  painter.drawRoundedRect(window, 7, 7);
  painter.setBrush(QColor(104, 116, 132));
  QPainterPath bar;
  bar.addRoundedRect(window, 7, 7);
  painter.save();
  // Clipping the full rounded window to its top 13 units gives a bar with round upper corners and
  // a straight lower edge.
  painter.setClipRect(QRectF(window.left(), window.top(), window.width(), 13));
  painter.drawPath(bar);
  // Drops the clip, which would otherwise cut away the content lines below.
  painter.restore();
  painter.setBrush(QColor(255, 255, 255, 220));
  // Centres fall at x 40, 47 and 54 and at y 44.5, the middle of the bar.
  for (int dot = 0; dot < 3; ++dot)
    painter.drawEllipse(QPointF(window.left() + 8 + dot * 7, window.top() + 6.5), 2.4, 2.4);
  painter.setBrush(QColor(104, 116, 132, 90));
  painter.drawRoundedRect(QRectF(window.left() + 8, window.top() + 21, 48, 5), 2.5, 2.5);
  painter.drawRoundedRect(QRectF(window.left() + 8, window.top() + 31, 34, 5), 2.5, 2.5);
  return image;
}

QImage drawExecutable() {
  QImage image = canvas();
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  paintTile(painter, QColor(58, 62, 70), QColor(30, 32, 38));
  // A prompt: a chevron and a cursor.
  QPen pen(QColor(120, 220, 140), 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawPolyline(QPolygonF({QPointF(36, 48), QPointF(54, 64), QPointF(36, 80)}));
  painter.setPen(QPen(QColor(230, 232, 236), 8, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(64, 82), QPointF(90, 82));
  return image;
}

}  // namespace

const QImage& application() {
  static const QImage icon = drawApplication();
  return icon;
}

const QImage& executable() {
  static const QImage icon = drawExecutable();
  return icon;
}

}  // namespace tw::GenericIcons
