#pragma once

#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <QWidget>
#include <optional>
#include <vector>

#include "ui/kit/Style.h"
#include "ui/panel/CachedGround.h"
#include "ui/panel/PixelPacedMotion.h"

namespace tw {

class ViewContext;

// The graph that scrolls left by one step per sampling interval: each new sample is drawn one step
// beyond the right edge and slides in just as the next is due. A sample that continues the last
// one picks the slide up where it had got to, so nothing jumps. Without animation the newest sample
// sits on the right edge and nothing moves. The slide runs only while the graph is visible, and the
// graph is drawn again only when the slide has moved it by a device pixel, over the ground kept
// from under it; between a slide's first frame and its last on screen, over a ground the same all
// along each row, only the graph's place changes, so it is drawn once and moved by whole pixels,
// each frame put on screen without a repaint when nothing lies over the graph.
class FlowingSparkline final : public QWidget {
  Q_OBJECT

 public:
  // How far a slide has to go and how long it takes.
  struct Slide {
    double from = 0;
    double to = 0;
    double seconds = 0;

    friend bool operator==(const Slide&, const Slide&) = default;
  };

  explicit FlowingSparkline(const ViewContext* context, QWidget* parent = nullptr);

  void setInputs(const std::vector<double>& values, std::optional<double> sampledAt, double interval,
                 const Style::AdaptiveColor& tint, bool animated);

  // 60 / interval rounded, at least 4; 30 for an interval that is not positive.
  static int samplesPerMinute(double interval);
  // The points of the last minute (y down), smoothed with the trailing weights 1, 2, 1: the newest
  // one step beyond the right edge when animated, on it otherwise.
  static std::vector<QPointF> points(const std::vector<double>& values, bool animated, double interval, QSizeF size);
  // A sample `interval` apart continues the slide; one outside 0.4 to 1.8 intervals restarts it.
  static bool continues(std::optional<double> previous, std::optional<double> next, double interval);
  // From the offset reached (`current`, 0 when not continuing) to one step left, at one step per interval.
  static Slide slide(double step, double current, bool continuing, double interval);

  // The sideways offset drawn now.
  double offset() const;
  bool isSliding() const { return motion_.isRunning(); }
  PixelPacedMotion& motion() { return motion_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void redraw(bool continuing);
  // The line and the area under it; false when there is nothing to draw.
  bool rebuildPaths();
  double step() const;
  void finishSlide();
  double offsetAt(double elapsed) const;
  // The area under the line and the line, moved `offset` sideways.
  void paintGraph(QPainter& painter, double offset) const;
  bool paintFromShape(QPainter& painter);
  // How far into the shape, in device pixels at `ratio`, the frame drawn now begins; none when the
  // frame is drawn in place. Draws the shape when there is none for this slide and scale.
  std::optional<int> shapeShift(qreal ratio);
  bool showFrame();

  std::vector<double> values_;
  std::optional<double> sampledAt_;
  double interval_ = 2;
  Style::AdaptiveColor tint_;
  bool animated_ = true;
  QSize drawnSize_;
  QPainterPath line_;
  QPainterPath fill_;
  // Where the graph stands when it does not slide, and the slide when it does.
  double offset_ = 0;
  Slide slide_;
  PixelPacedMotion motion_;
  CachedGround ground_;
  // The graph over its ground at `shapeOffset_`, in device pixels at `shapeRatio_`, wide enough
  // for the rest of the slide.
  QImage shape_;
  double shapeOffset_ = 0;
  qreal shapeRatio_ = 1;
};

}  // namespace tw
