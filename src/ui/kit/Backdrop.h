#pragma once

#include <QImage>
#include <QWidget>
#include <vector>

namespace tw {

class ViewContext;

// The ground behind the panel and the windows. Flat: the window colour. Otherwise the material
// (the window colour, opaque: there is no visual-effect view here) under the translucent veil.
// With round corners, in a translucent window, the corners come from one small drawing kept per
// device-pixel ratio and the rest is plain rectangles, so a small repaint draws no curves.
class Backdrop final : public QWidget {
  Q_OBJECT

 public:
  enum class Kind { panel, window };

  Backdrop(Kind kind, const ViewContext* context, QWidget* parent = nullptr);

  Kind kind() const { return kind_; }
  // Rounds the backdrop's own corners smoothly, for a translucent window.
  void setCornerRadius(double radius);
  // Bottom first.
  std::vector<QColor> fills() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // The rounded ground 2c × 2c (c the radius rounded up) drawn over nothing: its quarters are the
  // four corners of any larger one.
  const QImage& corners(const std::vector<QColor>& fills, qreal ratio);

  Kind kind_;
  const ViewContext* context_;
  double cornerRadius_ = 0;
  QImage corners_;
  std::vector<QColor> cornerFills_;
};

}  // namespace tw
