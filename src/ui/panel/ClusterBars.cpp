/*
 * Draws a row of vertical bars and moves their fills smoothly when new loads arrive. setInputs
 * either hands the change to updateFills, which gives each bar a from and a to level, or, when the
 * number of bars changes, rebuilds them at rest. While the glide runs, it asks the callback for
 * the fills' heights at a given time, and painting takes its heights from the same levelAt. Once
 * it stops, a bar stands at its to level.
 */
#include "ui/panel/ClusterBars.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace tw {
namespace {

// The standard ease-in-ease-out timing.
QEasingCurve easeInEaseOut() {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
  return curve;
}

}  // namespace

ClusterBars::ClusterBars(const ViewContext* context, QWidget* parent)
    : QWidget(parent),
      glide_(*this,
             [this](double elapsed) {
               // Levels are turned into device pixels: a level of 0.5 in a widget 40 high at a
               // pixel ratio of 2 gives 40.
               std::vector<double> pixels;
               pixels.reserve(bars_.size());
               const double scale = height() * devicePixelRatioF();
               for (std::size_t i = 0; i < bars_.size(); ++i) pixels.push_back(levelAt(i, elapsed) * scale);
               return pixels;
             }),
      ground_(*this, context) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

double ClusterBars::level(std::optional<double> load) {
  // NaN compares false with 0 and would pass through std::min, so finiteness is tested on its own.
  // Infinity gives 0 too, not a full bar.
  if (!load || !std::isfinite(*load) || *load <= 0) return 0;
  return std::min(*load, 1.0);
}

double ClusterBars::barWidth(double width, int count) {
  if (count <= 0) return 0;
  // Four bars in a width of 94 get (94 - 6) / 4 = 22 each. A width smaller than the gaps gives a
  // negative result, which trackFrame raises to 0.
  return (width - gap * (count - 1)) / count;
}

QRectF ClusterBars::trackFrame(int index, int count, QSizeF size) {
  const double w = barWidth(size.width(), count);
  return {index * (w + gap), 0, std::max(w, 0.0), size.height()};
}

QRectF ClusterBars::fillFrame(int index, int count, QSizeF size, double fillHeight) {
  const QRectF track = trackFrame(index, count, size);
  return {track.x(), size.height() - fillHeight, track.width(), fillHeight};
}

bool ClusterBars::glides(double current, double target) { return std::abs(target - current) > stillBelow; }

double ClusterBars::glideSeconds(double interval) { return std::max(interval, shortestGlideSeconds); }

double ClusterBars::heightAt(double from, double to, double delay, double duration, double elapsed) {
  // Written so that a NaN duration also lands on the target, and so that the division below never
  // meets 0.
  if (!(duration > 0)) return to;
  // With a delay of 0.024 and a duration of 0.4, an elapsed time of 0.224 gives 0.5. Before the
  // delay is over the bar holds its from level.
  const double t = std::clamp((elapsed - delay) / duration, 0.0, 1.0);
  static const QEasingCurve curve = easeInEaseOut();
  return from + (to - from) * curve.valueForProgress(t);
}

void ClusterBars::setInputs(const std::vector<std::optional<double>>& loads, const Style::AdaptiveColor& tint,
                            double interval, bool animated) {
  interval_ = interval;
  animated_ = animated;
  if (tint != tint_) {
    tint_ = tint;
    update();
  }
  // Equal loads leave a running glide alone instead of restarting it.
  if (loads == loads_) return;
  const bool hadLoads = !loads_.empty();
  loads_ = loads;
  if (loads_.size() == bars_.size()) {
    updateFills(animated_ && hadLoads);
    return;
  }
  // A new core count: new bars, placed at their heights, over new tracks.
  glide_.stop();
  // The kept ground holds the old tracks, whose number and widths no longer fit.
  ground_.invalidate();
  bars_.assign(loads_.size(), Bar{});
  for (std::size_t i = 0; i < bars_.size(); ++i) bars_[i] = {level(loads_[i]), level(loads_[i])};
  update();
}

double ClusterBars::levelAt(std::size_t index, double elapsed) const {
  const Bar& bar = bars_[index];
  return heightAt(bar.from, bar.to, rippleSeconds * static_cast<double>(index), glideSeconds(interval_), elapsed);
}

double ClusterBars::shownLevel(std::size_t index) const {
  if (!isGliding()) return bars_[index].to;
  return levelAt(index, glide_.shown());
}

std::vector<double> ClusterBars::shownHeights() const {
  std::vector<double> heights;
  for (std::size_t i = 0; i < bars_.size(); ++i) heights.push_back(shownLevel(i) * height());
  return heights;
}

void ClusterBars::updateFills(bool animated) {
  const double H = height();
  bool anyGlides = false;
  // Built aside, because levelAt still reads the old levels from bars_.
  std::vector<Bar> next(bars_.size());
  for (std::size_t i = 0; i < bars_.size(); ++i) {
    // A bar caught in mid-glide sets out from where it stands now, not from its former target, so
    // it does not jump.
    const double current = isGliding() ? levelAt(i, glide_.elapsedNow()) : bars_[i].to;
    const double target = level(loads_[i]);
    // Compared in points, not levels: at a height of 40, going from 0.500 to 0.505 is 0.2 and is
    // set at once, while going to 0.510 is 0.4 and glides.
    const bool moves = animated && isVisible() && glides(current * H, target * H);
    next[i] = {moves ? current : target, target};
    anyGlides = anyGlides || moves;
  }
  // Stopped only after the loop, which needs the old glide's clock.
  glide_.stop();
  bars_ = std::move(next);
  // Long enough for the last bar's late start: 8 bars at an interval of 2 take 2 + 7 × 0.012 =
  // 2.084 s. Some bar glides here, so size() - 1 cannot wrap.
  if (anyGlides) glide_.start(glideSeconds(interval_) + rippleSeconds * static_cast<double>(bars_.size() - 1));
  update();
}

void ClusterBars::finishGlide() {
  glide_.stop();
  for (Bar& bar : bars_) bar.from = bar.to;
}

void ClusterBars::hideEvent(QHideEvent*) { finishGlide(); }

void ClusterBars::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  const int n = static_cast<int>(bars_.size());
  const QSizeF area = size();
  // The bars stand 2 apart, so no track's edge shares a pixel with another bar's fill: all the
  // tracks can be drawn first.
  if (!ground_.draw(painter)) {
    painter.setBrush(Style::quaternaryText(palette()));
    for (int i = 0; i < n; ++i) painter.drawRoundedRect(trackFrame(i, n, area), radius, radius);
    // Kept before the fills are drawn, so that they do not become part of the kept picture.
    ground_.keep(painter, *event);
  }
  painter.setBrush(tint_.resolve(Style::isDarkAppearance(palette())));
  for (int i = 0; i < n; ++i) {
    const double h = shownLevel(static_cast<std::size_t>(i)) * area.height();
    if (h > 0) painter.drawRoundedRect(fillFrame(i, n, area, h), radius, radius);
  }
}

}  // namespace tw
