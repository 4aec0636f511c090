/*
 * Turns a history of values into a smooth filled graph, either drawn here or handed to a flowing
 * child widget. The setters store their input and call showMode, which passes it all to the child
 * when there is motion and otherwise hides the child and repaints. The still graph goes from
 * stillPoints, which clamps and smooths the values, through smoothPath and area to paintCurve.
 * These steps are static and work from their arguments alone, apart from the class constants.
 */
#include "ui/panel/Sparkline.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "sampling/Format.h"
#include "ui/kit/AccessibleElement.h"
#include "ui/kit/ViewContext.h"
#include "ui/panel/FlowingSparkline.h"

namespace tw {
double Sparkline::clamped(double value) {
  // The finite test comes first, so positive infinity gives 0 and not 1.
  if (!std::isfinite(value) || value <= 0) return 0;
  return std::min(value, 1.0);
}

Sparkline::Sparkline(const ViewContext* context, QWidget* parent)
    : QWidget(parent), context_(context), flowing_(new FlowingSparkline(context, this)) {
  setFixedHeight(height);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAccessibleDescription(accessibilityValue({}));
  flowing_->hide();
  // The context's reduce-motion choice is read in showMode, so a change there has to run it again.
  if (context_) connect(context_, &ViewContext::changed, this, [this] { showMode(); });
}

void Sparkline::setHistory(const RingBuffer<double>& history) {
  values_ = history.values();
  capacity_ = history.capacity();
  setAccessibleDescription(accessibilityValue(values_));
  showMode();
}

void Sparkline::setTint(const Style::AdaptiveColor& tint) {
  if (tint == tint_) return;
  tint_ = tint;
  showMode();
}

void Sparkline::setAccessibilityName(const QString& name) {
  setAccessibleName(QStringLiteral("%1 history").arg(name));
  makeOneAccessibleElement(*this, QAccessible::Graphic);
}

void Sparkline::setMotion(std::optional<SparklineMotion> motion) {
  motion_ = motion;
  showMode();
}

// The child is in no layout, so its size must be kept in step by hand.
void Sparkline::resizeEvent(QResizeEvent*) { flowing_->setGeometry(rect()); }

void Sparkline::showMode() {
  if (motion_) {
    // Reduced motion still uses the flowing child, only without animation. Without a context the
    // graph is animated.
    const bool animated = !(context_ && context_->reduceMotion());
    flowing_->setGeometry(rect());
    flowing_->setInputs(values_, motion_->sampledAt, motion_->interval, tint_, animated);
    flowing_->setVisible(true);
  } else {
    flowing_->hide();
    // Only the still graph is drawn here; the flowing one covers this widget and draws itself.
    update();
  }
}

std::vector<double> Sparkline::smoothed(const std::vector<double>& values) {
  static constexpr double weights[] = {1, 4, 6, 4, 1};
  const auto n = static_cast<std::ptrdiff_t>(values.size());
  std::vector<double> result(values.size());
  for (std::ptrdiff_t k = 0; k < n; ++k) {
    double sum = 0;
    double weight = 0;
    for (std::ptrdiff_t j = -2; j <= 2; ++j) {
      const std::ptrdiff_t i = k + j;
      if (i < 0 || i >= n) continue;
      sum += weights[j + 2] * clamped(values[static_cast<std::size_t>(i)]);
      weight += weights[j + 2];
    }
    // Dividing by the weights actually used keeps the ends from sinking towards 0. For {0, 1, 0}
    // the first result is 4/11, about 0.36, and the middle one 6/14, about 0.43. The divisor is at
    // least 6, as the value itself always counts.
    result[static_cast<std::size_t>(k)] = sum / weight;
  }
  return result;
}

std::vector<QPointF> Sparkline::stillPoints(const std::vector<double>& values, std::size_t capacity, QSizeF size) {
  // A capacity of 1 would divide by zero below. The negated comparisons also reject a NaN size.
  if (values.empty() || capacity <= 1 || !(size.width() > 0) || !(size.height() > 0)) return {};
  const std::size_t n = std::min(values.size(), capacity);
  const std::vector<double> s =
      smoothed(std::vector<double>(values.end() - static_cast<std::ptrdiff_t>(n), values.end()));
  const double perIndex = size.width() / static_cast<double>(capacity - 1);
  std::vector<QPointF> points;
  points.reserve(n);
  for (std::size_t k = 0; k < n; ++k) {
    // Counts from the right edge. With capacity 5, three values and a width of 120, a step is 30
    // and the points lie at x = 60, 90 and 120.
    const double index = static_cast<double>(capacity - n + k);
    points.emplace_back(index * perIndex, margin + (size.height() - 2 * margin) * (1 - s[k]));
  }
  return points;
}

QPainterPath Sparkline::smoothPath(const std::vector<QPointF>& points) {
  QPainterPath path;
  const std::size_t n = points.size();
  if (n == 0) return path;
  path.moveTo(points[0]);
  if (n == 1) return path;
  // `d` holds the slope of each segment and `m` the tangent at each point. The tangents start as
  // averages and are then limited, so that the curve stays between neighbouring points.
  std::vector<double> d(n - 1);
  for (std::size_t k = 0; k + 1 < n; ++k) {
    const double dx = points[k + 1].x() - points[k].x();
    d[k] = dx > 0 ? (points[k + 1].y() - points[k].y()) / dx : 0;
  }
  std::vector<double> m(n);
  m[0] = d[0];
  m[n - 1] = d[n - 2];
  // Where the slope changes sign or is flat the tangent is 0, so a peak stays at its own point.
  // Slopes 1 and 3 give 2; slopes 2 and -1 give 0.
  for (std::size_t k = 1; k + 1 < n; ++k) m[k] = d[k - 1] * d[k] > 0 ? (d[k - 1] + d[k]) / 2 : 0;
  for (std::size_t k = 0; k + 1 < n; ++k) {
    // A level segment needs level tangents at both ends, and skipping it avoids dividing by zero.
    if (d[k] == 0) {
      m[k] = 0;
      m[k + 1] = 0;
      continue;
    }
    const double a = m[k] / d[k];
    const double b = m[k + 1] / d[k];
    const double sum = a * a + b * b;
    // Scales both tangents back to a radius of 3 times the slope. With slope 1 and tangents 4 and
    // 3 the sum is 25, t is 0.6 and the tangents become 2.4 and 1.8.
    if (sum > 9) {
      const double t = 3 / std::sqrt(sum);
      m[k] = t * a * d[k];
      m[k + 1] = t * b * d[k];
    }
  }
  for (std::size_t k = 0; k + 1 < n; ++k) {
    const QPointF p = points[k];
    const QPointF q = points[k + 1];
    // The control points lie a third of the way in from each end, along the tangents, which gives
    // the Bézier form of the cubic.
    const double h = (q.x() - p.x()) / 3;
    path.cubicTo(QPointF(p.x() + h, p.y() + h * m[k]), QPointF(q.x() - h, q.y() - h * m[k + 1]), q);
  }
  return path;
}

QPainterPath Sparkline::area(const QPainterPath& curve, const std::vector<QPointF>& points, double bottom) {
  QPainterPath region = curve;
  if (points.empty()) return region;
  // The curve ends at the last point, so the outline goes down on the right, back along the bottom
  // and up on the left.
  region.lineTo(points.back().x(), bottom);
  region.lineTo(points.front().x(), bottom);
  region.closeSubpath();
  return region;
}

QString Sparkline::accessibilityValue(const std::vector<double>& values) {
  if (values.empty()) return QStringLiteral("No data yet");
  // Both stay empty when no value is finite. The values are not clamped here, so the spoken range
  // can go beyond what is drawn.
  std::optional<double> low;
  std::optional<double> high;
  for (const double value : values) {
    if (!std::isfinite(value)) continue;
    low = std::min(low.value_or(value), value);
    high = std::max(high.value_or(value), value);
  }
  return QStringLiteral("Between %1 and %2").arg(Format::percent(low), Format::percent(high));
}

void Sparkline::paintEvent(QPaintEvent*) {
  if (motion_) return;
  const std::vector<QPointF> points = stillPoints(values_, capacity_, size());
  if (points.empty()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setClipRect(rect());
  const QPainterPath curve = smoothPath(points);
  paintCurve(painter, curve, area(curve, points, height), tint_.resolve(Style::isDarkAppearance(palette())), height);
}

void Sparkline::paintCurve(QPainter& painter, const QPainterPath& curve, const QPainterPath& area, const QColor& tint,
                           double graphHeight) {
  // The gradient spans the graph's height and not the curve's, so a given height has the same
  // shade whatever the data.
  QLinearGradient gradient(0, 0, 0, graphHeight);
  QColor top = tint;
  // Scales the tint's own alpha: a tint at 0.5 starts at 0.175 and fades to 0.025.
  top.setAlphaF(tint.alphaF() * topOpacity);
  QColor bottom = tint;
  bottom.setAlphaF(tint.alphaF() * bottomOpacity);
  gradient.setColorAt(0, top);
  gradient.setColorAt(1, bottom);
  painter.fillPath(area, gradient);
  QPen pen(tint, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  pen.setMiterLimit(10);
  painter.strokePath(curve, pen);
}

}  // namespace tw
