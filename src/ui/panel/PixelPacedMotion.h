#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <vector>

class QWidget;

namespace tw {

// A motion of a known length that its widget draws: it runs on its own clock and repaints the widget
// only when a drawn shape has moved by at least one device pixel since the last repaint, waking at
// exactly that moment instead of at every animation frame. The last position is always drawn. While
// the widget's window is not exposed the motion skips to its end without drawing.
class PixelPacedMotion final : public QObject {
  Q_OBJECT

 public:
  // The drawn shapes' positions, in device pixels, `elapsed` seconds into the motion. Each position
  // must move one way only over the motion.
  using Positions = std::function<std::vector<double>(double elapsed)>;
  using TimeSource = std::function<double()>;
  // Puts a frame on screen by itself, returning false to have the widget repainted instead.
  using FrameDrawer = std::function<bool()>;

  PixelPacedMotion(QWidget& widget, Positions positions);

  void start(double seconds);
  void stop();
  bool isRunning() const { return running_; }
  double length() const { return length_; }
  // How far into the motion the widget draws: the time of the last step taken.
  double shown() const { return shown_; }
  // How far into the motion it is now.
  double elapsedNow() const;
  // The frames drawn at the motion's steps so far, by a repaint or by the frame drawer.
  int frames() const { return frames_; }

  // Seconds on a steady clock; tests set their own.
  void setTimeSource(TimeSource now) { now_ = std::move(now); }
  void setFrameDrawer(FrameDrawer draw) { drawFrame_ = std::move(draw); }
  // Steps to now: repaints when a shape moved a device pixel (or the motion ended), then waits for
  // the next such moment.
  void advance();

 private:
  bool movedFrom(const std::vector<double>& painted, double elapsed) const;
  double nextMove() const;

  QPointer<QWidget> widget_;
  Positions positions_;
  TimeSource now_;
  FrameDrawer drawFrame_;
  QTimer timer_;
  bool running_ = false;
  double startedAt_ = 0;
  double length_ = 0;
  double shown_ = 0;
  std::vector<double> painted_;
  int frames_ = 0;
};

}  // namespace tw
