/*
 * Draws a smoothed curve of recent samples and slides it left between one sample and the next.
 * setInputs() decides whether new input leaves the slide alone, continues it or restarts it;
 * redraw() then rebuilds the paths and sets up the slide, and offsetAt() turns elapsed time into a
 * position. A frame is put up directly by showFrame(), copied from the cached shape_ in
 * paintEvent(), or drawn from the paths over the ground. The cached shape has to be dropped
 * whenever the paths, the tint or the palette change.
 */
#include "ui/panel/FlowingSparkline.h"

#include <QEvent>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ui/panel/Sparkline.h"

namespace tw {
namespace {

// One NaN or infinite sample would otherwise spoil the three smoothed points it contributes to.
double finiteOrZero(double value) { return std::isfinite(value) ? value : 0; }

}  // namespace

// The motion is given the offset in device pixels, not logical ones, so that its steps match what
// the screen can show.
FlowingSparkline::FlowingSparkline(const ViewContext* context, QWidget* parent)
    : QWidget(parent),
      motion_(*this, [this](double elapsed) { return std::vector<double>{offsetAt(elapsed) * devicePixelRatioF()}; }),
      ground_(*this, context) {
  motion_.setFrameDrawer([this] { return showFrame(); });
}

double FlowingSparkline::offsetAt(double elapsed) const {
  // A slide without a duration is already at its end; this also avoids dividing by zero.
  if (!(slide_.seconds > 0)) return slide_.to;
  // Linear and held at both ends: from 0 to -10 in 2 seconds, 0.5 seconds gives -2.5, and anything
  // past 2 seconds gives -10.
  return slide_.from + (slide_.to - slide_.from) * std::clamp(elapsed / slide_.seconds, 0.0, 1.0);
}

double FlowingSparkline::offset() const { return motion_.isRunning() ? offsetAt(motion_.shown()) : offset_; }

void FlowingSparkline::setInputs(const std::vector<double>& values, std::optional<double> sampledAt, double interval,
                                 const Style::AdaptiveColor& tint, bool animated) {
  // Handled apart from the other inputs, as a new colour needs a new picture but must not disturb
  // the slide.
  if (tint != tint_) {
    tint_ = tint;
    shape_ = QImage();
    QWidget::update();
  }
  if (values == values_ && sampledAt == sampledAt_ && interval == interval_ && animated == animated_) return;
  // The size has to match too, because the paths are in pixels of the size last drawn.
  if (sampledAt == sampledAt_ && interval == interval_ && animated == animated_ && size() == drawnSize_) {
    // New values of the same sample (the history and its time arrive one after the other):
    // the running slide goes on; the sample's time decides how it continues.
    values_ = values;
    // With too few points left there is nothing to slide, so the motion ends and the offset
    // returns to 0.
    if (!rebuildPaths()) {
      motion_.stop();
      offset_ = 0;
    }
    QWidget::update();
    return;
  }
  // Needs the previous sample time, so it comes before sampledAt_ is overwritten.
  const bool continuing = continues(sampledAt_, sampledAt, interval);
  values_ = values;
  sampledAt_ = sampledAt;
  interval_ = interval;
  animated_ = animated;
  redraw(continuing);
}

int FlowingSparkline::samplesPerMinute(double interval) {
  if (!(interval > 0)) return 30;
  // An interval of 2 gives 30 and one of 7 gives 9; an interval of 60 would give 1 and is raised
  // to 4.
  return std::max(4, static_cast<int>(std::lround(60 / interval)));
}

std::vector<QPointF> FlowingSparkline::points(const std::vector<double>& values, bool animated, double interval,
                                              QSizeF size) {
  const double W = size.width();
  const double H = size.height();
  if (!(W > 0) || !(H > 0) || values.empty()) return {};
  const int a = animated ? 1 : 0;
  const int p = samplesPerMinute(interval);
  // Takes two values more than are kept below, so that with enough history the oldest kept point
  // also has both predecessors for smoothing. At an interval of 2, animated, that is 35 taken and
  // 33 kept.
  const std::size_t taken = std::min(values.size(), static_cast<std::size_t>(p + a + 4));
  const std::vector<double> recent(values.end() - static_cast<std::ptrdiff_t>(taken), values.end());
  std::vector<double> smooth(taken);
  for (std::size_t k = 0; k < taken; ++k) {
    double sum = finiteOrZero(recent[k]);
    double weight = 1;
    if (k >= 1) {
      sum += 2 * finiteOrZero(recent[k - 1]);
      weight += 2;
    }
    if (k >= 2) {
      sum += finiteOrZero(recent[k - 2]);
      weight += 1;
    }
    // Dividing by the weights actually used keeps the first two points from sagging: 0.2, 0.4, 0.8
    // gives 0.2, about 0.27 and 0.45.
    smooth[k] = sum / weight;
  }
  const std::size_t kept = std::min(taken, static_cast<std::size_t>(p + a + 2));
  const double step = W / p;
  std::vector<QPointF> result;
  result.reserve(kept);
  for (std::size_t j = taken - kept; j < taken; ++j) {
    const auto age = static_cast<double>(taken - 1 - j);
    // With 33 points at 30 per minute, the newest is at W + step and the oldest at -step. The left
    // edge thus stays covered even when the slide starts a full step to the right.
    result.emplace_back(W + step * (a - age),
                        H - (Sparkline::margin + (H - 2 * Sparkline::margin) * Sparkline::clamped(smooth[j])));
  }
  return result;
}

bool FlowingSparkline::continues(std::optional<double> previous, std::optional<double> next, double interval) {
  if (!previous || !next || !(interval > 0)) return false;
  // At an interval of 2 the gap must lie strictly between 0.8 and 3.6 seconds. A repeated or
  // earlier time fails as well.
  const double gap = *next - *previous;
  return gap > 0.4 * interval && gap < 1.8 * interval;
}

FlowingSparkline::Slide FlowingSparkline::slide(double step, double current, bool continuing, double interval) {
  // In the rebuilt paths each old point lies one step further left, so adding a step to the offset
  // keeps it where it was on screen. With a step of 10 and an offset of -7 the slide starts at 3.
  const double start = continuing ? std::clamp(step + current, 0.0, step) : 0.0;
  // Time grows with distance to keep the speed even: from 3 to -10 with a step of 10 takes 1.3
  // intervals. The step must be above 0, which redraw() ensures by calling rebuildPaths() first.
  return {start, -step, (step + start) / step * interval};
}

bool FlowingSparkline::rebuildPaths() {
  // The picture shows the old paths.
  shape_ = QImage();
  const std::vector<QPointF> pts = points(values_, animated_, interval_, size());
  if (pts.size() < 2 || !(step() > 0)) {
    line_ = QPainterPath();
    fill_ = QPainterPath();
    return false;
  }
  line_ = Sparkline::smoothPath(pts);
  fill_ = Sparkline::area(line_, pts, height());
  return true;
}

double FlowingSparkline::step() const { return width() / static_cast<double>(samplesPerMinute(interval_)); }

void FlowingSparkline::redraw(bool continuing) {
  drawnSize_ = size();
  // Read before the motion stops and before slide_ is replaced, since the position reached depends
  // on both.
  const double current = motion_.isRunning() ? offsetAt(motion_.elapsedNow()) : offset_;
  motion_.stop();
  if (!rebuildPaths() || !animated_) {
    offset_ = 0;
  } else {
    slide_ = slide(step(), current, continuing, interval_);
    // The offset already holds the end position, so whenever the motion stops, or never starts
    // because the widget is hidden, the graph stands at its resting place.
    offset_ = slide_.to;
    if (isVisible()) motion_.start(slide_.seconds);
  }
  QWidget::update();
}

void FlowingSparkline::finishSlide() { motion_.stop(); }

void FlowingSparkline::resizeEvent(QResizeEvent*) {
  // A slide measured in the old step width cannot be continued, so a new size restarts it.
  if (size() != drawnSize_) redraw(false);
}

void FlowingSparkline::hideEvent(QHideEvent*) { finishSlide(); }

void FlowingSparkline::changeEvent(QEvent* event) {
  // The tint is resolved for a light or dark palette when the shape is drawn, so the cached
  // colours may be out of date.
  if (event->type() == QEvent::PaletteChange) shape_ = QImage();
  QWidget::changeEvent(event);
}

void FlowingSparkline::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // The shape carries its ground: it replaces every pixel.
  if (paintFromShape(painter)) return;
  if (!ground_.draw(painter)) ground_.keep(painter, *event);
  if (line_.isEmpty()) return;
  // The curve reaches past both side edges.
  painter.setClipRect(rect());
  paintGraph(painter, offset());
}

std::optional<int> FlowingSparkline::shapeShift(qreal ratio) {
  // A slide's resting place is drawn in place, as is any drawing but the screen's, or one not at
  // whole device pixels (the ground is kept only there).
  if (line_.isEmpty() || !motion_.isRunning() || !ground_.isKept()) return std::nullopt;
  const double now = offset();
  if (shape_.isNull() || shapeRatio_ != ratio) {
    // The distance still to go decides the extra width: 100 wide at offset 3, heading for -10 at
    // ratio 2, needs 226 device pixels, plus 2 to spare for rounding.
    const double travel = std::max(0.0, now - slide_.to);
    shape_ = ground_.widened(static_cast<int>(std::ceil((width() + travel) * ratio)) + 2);
    if (shape_.isNull()) return std::nullopt;
    // The ratio is set only while drawing, so that paintGraph() can work in logical units;
    // afterwards the image is addressed by device pixels.
    shape_.setDevicePixelRatio(ratio);
    QPainter shapePainter(&shape_);
    paintGraph(shapePainter, now);
    shapePainter.end();
    shape_.setDevicePixelRatio(1);
    shapeOffset_ = now;
    shapeRatio_ = ratio;
  }
  // The offset falls as the graph moves left, so the shift grows: from 3 to -2 at ratio 2 is 10
  // pixels into the shape.
  const double shift = std::round((shapeOffset_ - now) * ratio);
  // A frame that would reach outside the picture is drawn in place instead.
  if (shift < 0 || shift + width() * ratio > shape_.width()) return std::nullopt;
  return static_cast<int>(shift);
}

bool FlowingSparkline::paintFromShape(QPainter& painter) {
  if (!ground_.paintsOnScreen(painter)) return false;
  const qreal ratio = painter.paintEngine()->paintDevice()->devicePixelRatio();
  const std::optional<int> shift = shapeShift(ratio);
  if (!shift) return false;
  painter.save();
  // Cancels the device scale, so one pixel of the shape lands on one pixel of the screen.
  painter.scale(1 / ratio, 1 / ratio);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(QPointF(-*shift, 0), shape_);
  painter.restore();
  return true;
}

bool FlowingSparkline::showFrame() {
  // Uses the same shape as paintFromShape(), so a repaint in the middle of a slide shows the same
  // picture.
  const std::optional<int> shift = shapeShift(ground_.ratio());
  return shift && ground_.show(shape_, *shift);
}

void FlowingSparkline::paintGraph(QPainter& painter, double offset) const {
  painter.setRenderHint(QPainter::Antialiasing);
  // The painter is left shifted, so a caller must not draw in widget coordinates afterwards
  // without restoring it.
  painter.translate(offset, 0);
  Sparkline::paintCurve(painter, line_, fill_, tint_.resolve(Style::isDarkAppearance(palette())), height());
}

}  // namespace tw
