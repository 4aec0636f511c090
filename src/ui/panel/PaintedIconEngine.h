#pragma once

#include <QIconEngine>
#include <QPainter>
#include <functional>

namespace tw {

// An icon drawn on demand at whatever size is asked for, so no size is ever blurred up. Unlike an
// icon made from a pixmap, it leaves nothing in Qt's application-wide pixmap cache: a picture that
// changes every tick would otherwise leave each old one there until the cache is full.
class PaintedIconEngine final : public QIconEngine {
 public:
  explicit PaintedIconEngine(std::function<void(QPainter&, const QRectF&)> paint) : paint_(std::move(paint)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override { paint_(*painter, rect); }
  // Qt's own version leaves the new pixmap's memory as it found it under the drawing.
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return picture;
  }
  QIconEngine* clone() const override { return new PaintedIconEngine(paint_); }
  // The sizes tray hosts ask for.
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    return {{16, 16}, {22, 22}, {24, 24}, {32, 32}, {44, 44}, {48, 48}, {64, 64}};
  }

 private:
  std::function<void(QPainter&, const QRectF&)> paint_;
};

}  // namespace tw
