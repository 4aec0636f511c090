/*
 * Paints a group's footprint as a rounded fill on a rounded track and animates its changes. The
 * static helpers turn footprints into a share, and a share into a width. setFraction() stores the
 * target in fraction_ and moves shown_ there, at once or through glide_; paintEvent() draws from
 * shown_, so a bar in mid-glide is painted where it stands.
 */
#include "ui/kit/FootprintBar.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ui/kit/Style.h"
#include "ui/kit/ViewContext.h"

namespace tw {

FootprintBar::FootprintBar(const ViewContext* context, QWidget* parent) : QWidget(parent), context_(context) {
  setFixedHeight(height);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  glide_.setDuration(glideMilliseconds);
  glide_.setEasingCurve(QEasingCurve::OutCubic);
  connect(&glide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    shown_ = value.toDouble();
    update();
  });
  if (context_) connect(context_, &ViewContext::changed, this, [this] { update(); });
}

std::optional<double> FootprintBar::fraction(const MemoryUsageSnapshot::Group& group,
                                             const MemoryUsageSnapshot& snapshot) {
  if (!group.footprint) return std::nullopt;
  std::optional<std::uint64_t> largest;
  for (const MemoryUsageSnapshot::Group& other : snapshot.groups) {
    if (other.footprint) largest = std::max(largest.value_or(0), *other.footprint);
  }
  if (!largest || *largest == 0) return std::nullopt;
  const double x = static_cast<double>(*group.footprint) / static_cast<double>(*largest);
  if (!std::isfinite(x)) return std::nullopt;
  return std::clamp(x, 0.0, 1.0);
}

std::optional<double> FootprintBar::fillWidth(std::optional<double> fraction, double trackWidth) {
  // Written as a negated test so that NaN, which compares false with everything, gets no fill
  // either.
  if (!fraction || !(*fraction > 0)) return std::nullopt;
  // The track's limit comes last and wins: 0.01 of 100 gives 1, raised to 3, but a track 2 wide
  // gets 2.
  return std::min(std::max(trackWidth * *fraction, minimumFill), trackWidth);
}

void FootprintBar::setFraction(std::optional<double> fraction, bool partial) {
  // An equal value returns below before glide_ is touched, so a refresh does not cut a running
  // glide short.
  const bool changed = fraction != fraction_ || partial != partial_;
  fraction_ = fraction;
  partial_ = partial;
  if (!changed) return;
  glide_.stop();
  // A glide needs a number at both ends; a figure that appears or goes absent is set at once.
  // shown_ may be part-way, so a new glide starts from there.
  const bool glides = shown_ && fraction_ && !(context_ && context_->reduceMotion());
  if (glides) {
    glide_.setStartValue(*shown_);
    glide_.setEndValue(*fraction_);
    glide_.start();
  } else {
    shown_ = fraction_;
  }
  update();
}

void FootprintBar::paintEvent(QPaintEvent*) {
  if (!shown_) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  const bool dark = Style::isDarkAppearance(palette());
  const QRectF track(0, 0, width(), height);
  const double radius = height / 2.0;
  painter.setBrush(Style::color(Style::PaletteColor::trackFill).resolve(dark));
  painter.drawRoundedRect(track, radius, radius);
  const std::optional<double> fill = fillWidth(shown_, track.width());
  if (!fill) return;
  const QRectF bar(0, 0, *fill, height);
  QLinearGradient gradient(bar.topLeft(), bar.topRight());
  gradient.setStops(Style::footprintGradient(dark));
  // Set after the track is drawn, so a partial figure fades the fill alone.
  painter.setOpacity(partial_ ? partialOpacity : 1.0);
  painter.setBrush(gradient);
  painter.drawRoundedRect(bar, radius, radius);
}

}  // namespace tw
