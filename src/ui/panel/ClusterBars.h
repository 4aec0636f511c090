#pragma once

#include <QEasingCurve>
#include <QRectF>
#include <QSizeF>
#include <QWidget>
#include <optional>
#include <vector>

#include "ui/kit/Style.h"
#include "ui/panel/CachedGround.h"
#include "ui/panel/PixelPacedMotion.h"

namespace tw {

class ViewContext;

// One bar per core, 2 apart, filled from the bottom to the core's load. New loads glide over one
// sampling interval (at least 0.4 s), each bar 12 ms after the one before, so a ripple runs from
// the first core to the last; a change under 0.25 high, a new core count, reduced motion or a
// hidden panel set the bars at once. A glide draws again only when a bar has moved a device pixel, and
// only the fills: the tracks are kept with the ground under them.
class ClusterBars final : public QWidget {
  Q_OBJECT

 public:
  static constexpr double gap = 2;
  static constexpr double radius = 1.5;
  static constexpr double rippleSeconds = 0.012;
  static constexpr double shortestGlideSeconds = 0.4;
  static constexpr double stillBelow = 0.25;

  explicit ClusterBars(const ViewContext* context, QWidget* parent = nullptr);

  // `loads`: one per core, absent where the core has no reading.
  void setInputs(const std::vector<std::optional<double>>& loads, const Style::AdaptiveColor& tint, double interval,
                 bool animated);

  // 0 for an absent, non-finite or non-positive load, 1 above 1, else the load.
  static double level(std::optional<double> load);
  // (W − 2 (n − 1)) / n.
  static double barWidth(double width, int count);
  // The full-height track of bar `index` and its fill `fillHeight` high, grown from the bottom edge.
  static QRectF trackFrame(int index, int count, QSizeF size);
  static QRectF fillFrame(int index, int count, QSizeF size, double fillHeight);
  // Whether a change from `current` to `target` points high glides rather than being set.
  static bool glides(double current, double target);
  static double glideSeconds(double interval);
  // A bar's height `elapsed` seconds into a glide from `from` to `to` that starts after `delay`.
  static double heightAt(double from, double to, double delay, double duration, double elapsed);

  // The fill heights drawn now.
  std::vector<double> shownHeights() const;
  bool isGliding() const { return glide_.isRunning(); }
  PixelPacedMotion& motion() { return glide_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  struct Bar {
    double from = 0;  // levels, 0..1
    double to = 0;
  };

  void updateFills(bool animated);
  double shownLevel(std::size_t index) const;
  double levelAt(std::size_t index, double elapsed) const;
  void finishGlide();

  std::vector<std::optional<double>> loads_;
  Style::AdaptiveColor tint_;
  double interval_ = 2;
  bool animated_ = true;
  std::vector<Bar> bars_;
  PixelPacedMotion glide_;
  CachedGround ground_;
};

}  // namespace tw
