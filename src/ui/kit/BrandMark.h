#pragma once

#include <QRectF>
#include <QSizeF>
#include <QWidget>

class QPainter;

namespace tw {

// The product mark, in its own colours, at a given height (at the default font size: it stands beside
// text and grows with it); the width follows its proportions.
// Decoration only: the control around it speaks for it.
class BrandMark final : public QWidget {
  Q_OBJECT

 public:
  explicit BrandMark(double height, QWidget* parent = nullptr);

  QSize sizeHint() const override;

  static QSizeF naturalSize();
  // Fitted into `rect`, centred, keeping its proportions.
  static void paint(QPainter& painter, const QRectF& rect);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double height_;
};

}  // namespace tw
