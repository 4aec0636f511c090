#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "sampling/RingBuffer.h"
#include "ui/kit/Style.h"
#include "ui/panel/SparklineMotion.h"

class QPainter;

namespace tw {

class FlowingSparkline;
class ViewContext;

// A 36-high graph of a history of values 0..1, newest on the right. While it is given motion it
// flows (one step per sampling interval, the last minute across its width); without motion it
// draws the whole history still. One accessible element: "<name> history", "Between … and …".
class Sparkline final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int height = 36;
  static constexpr double lineWidth = 1.5;
  static constexpr double topOpacity = 0.35;
  static constexpr double bottomOpacity = 0.05;
  // Half the line width at top and bottom, so the line is never cut.
  static constexpr double margin = 0.75;

  explicit Sparkline(const ViewContext* context, QWidget* parent = nullptr);

  void setHistory(const RingBuffer<double>& history);
  void setTint(const Style::AdaptiveColor& tint);
  void setAccessibilityName(const QString& name);
  void setMotion(std::optional<SparklineMotion> motion);

  // At or below 0 (or not finite) 0, above 1 1: how a value is drawn.
  static double clamped(double value);
  // Values clamped to 0..1 (a non-finite one counts as 0) and smoothed with the centred weights
  // 1, 4, 6, 4, 1; neighbours beyond either end are left out of the sum and of the weights.
  static std::vector<double> smoothed(const std::vector<double>& values);
  // The still graph's points in a canvas of `size` (y down): the newest on the right edge at index
  // capacity − 1, a history not yet full starting part-way across, 0.75 of margin at top and bottom.
  static std::vector<QPointF> stillPoints(const std::vector<double>& values, std::size_t capacity, QSizeF size);
  // A monotone cubic curve through the points (Fritsch–Carlson): it never overshoots them.
  static QPainterPath smoothPath(const std::vector<QPointF>& points);
  // The curve closed along the line y = `bottom` under its first and last point.
  static QPainterPath area(const QPainterPath& curve, const std::vector<QPointF>& points, double bottom);
  // "Between <min> and <max>" by Format.percent, or "No data yet".
  static QString accessibilityValue(const std::vector<double>& values);
  // The area filled with the tint fading from top to bottom of a graph `graphHeight` high, then the
  // curve stroked over it.
  static void paintCurve(QPainter& painter, const QPainterPath& curve, const QPainterPath& area, const QColor& tint,
                         double graphHeight);

  QSize sizeHint() const override { return {120, height}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void showMode();

  const ViewContext* context_;
  FlowingSparkline* flowing_;
  std::vector<double> values_;
  std::size_t capacity_ = 0;
  Style::AdaptiveColor tint_;
  std::optional<SparklineMotion> motion_;
};

}  // namespace tw
