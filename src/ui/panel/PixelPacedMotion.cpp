#include "ui/panel/PixelPacedMotion.h"

#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace tw {
namespace {

double steadySeconds() {
  static QElapsedTimer timer = [] {
    QElapsedTimer started;
    started.start();
    return started;
  }();
  return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// Finer than any timer: the next move is found to within this.
constexpr double kResolution = 0.0005;

}  // namespace

PixelPacedMotion::PixelPacedMotion(QWidget& widget, Positions positions)
    : QObject(&widget), widget_(&widget), positions_(std::move(positions)), now_(steadySeconds) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &PixelPacedMotion::advance);
}

void PixelPacedMotion::start(double seconds) {
  timer_.stop();
  running_ = true;
  startedAt_ = now_();
  length_ = std::max(seconds, 0.0);
  shown_ = 0;
  painted_ = positions_(0);
  widget_->update();
  if (length_ <= 0) {
    shown_ = length_;
    running_ = false;
    return;
  }
  timer_.start(static_cast<int>(std::ceil(nextMove() * 1000)));
}

void PixelPacedMotion::stop() {
  timer_.stop();
  running_ = false;
}

double PixelPacedMotion::elapsedNow() const {
  if (!running_) return shown_;
  return std::clamp(now_() - startedAt_, 0.0, length_);
}

bool PixelPacedMotion::movedFrom(const std::vector<double>& painted, double elapsed) const {
  const std::vector<double> now = positions_(elapsed);
  if (now.size() != painted.size()) return true;
  for (std::size_t i = 0; i < now.size(); ++i)
    if (std::abs(now[i] - painted[i]) >= 1) return true;
  return false;
}

// The first moment after the shown one at which a shape has moved a device pixel from where it was
// painted, or the end. Positions move one way only, so "moved" stays true once true: bisection finds it.
double PixelPacedMotion::nextMove() const {
  if (!movedFrom(painted_, length_)) return length_ - shown_;
  double still = shown_;
  double moved = length_;
  while (moved - still > kResolution) {
    const double middle = (still + moved) / 2;
    (movedFrom(painted_, middle) ? moved : still) = middle;
  }
  return moved - shown_;
}

void PixelPacedMotion::advance() {
  if (!running_ || !widget_) return;
  const double elapsed = elapsedNow();
  const QWindow* window = widget_->window()->windowHandle();
  const bool ended = elapsed >= length_ || !window || !window->isExposed();
  if (ended) {
    // Unseen, the motion is over at once: nothing is drawn for frames nobody sees.
    shown_ = length_;
    running_ = false;
    timer_.stop();
    if (positions_(length_) != painted_) {
      painted_ = positions_(length_);
      widget_->update();
    }
    return;
  }
  shown_ = elapsed;
  if (movedFrom(painted_, elapsed)) {
    painted_ = positions_(elapsed);
    // A frame of an animation: drawn now rather than on a later pass of the event loop.
    if (!drawFrame_ || !drawFrame_()) widget_->repaint();
    ++frames_;
  }
  timer_.start(static_cast<int>(std::ceil(nextMove() * 1000)));
}

}  // namespace tw
