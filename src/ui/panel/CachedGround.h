#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <vector>

class QPainter;
class QPaintEvent;
class QWidget;

namespace tw {

class ViewContext;

// What lies under a widget that draws many frames (the widgets beneath it and the widget's own
// unchanging layer), kept in device pixels from its last whole paint on screen. While it is kept
// the widget paints opaquely, so a frame repaints the widget alone, not the backdrop beneath it.
// A move or resize of the widget or of anything it lies in, a palette, style or screen change, or
// a change of the view context lets it go; the next whole paint keeps it again.
class CachedGround final : public QObject {
 public:
  CachedGround(QWidget& widget, const ViewContext* context);

  // First in a paint, on a fresh painter: draws the kept ground and returns true, or returns false
  // when none is kept (what lies beneath has then been painted as usual).
  bool draw(QPainter& painter);
  // After the unchanging layer of a paint for which draw() returned false, the painter's transform
  // as it began: keeps what the screen now holds under the widget, when the paint covers all of it
  // at whole device pixels.
  void keep(QPainter& painter, const QPaintEvent& event);
  void invalidate();
  bool isKept() const { return !ground_.isNull(); }
  // Device pixels per pixel of the kept ground.
  qreal ratio() const { return ratio_; }
  // Whether the painter draws into the widget's window as the screen shows it: a render elsewhere
  // may have drawn another ground.
  bool paintsOnScreen(QPainter& painter) const;
  // The kept ground made `width` device pixels wide, for drawing what moves sideways over it: null
  // unless each of its rows is of one colour, so that it looks the same wherever a thing moves.
  QImage widened(int width) const;
  // Puts a frame on screen at once, straight into the window's backing store: the widget's area
  // from `pixels`, a drawing in device pixels at the kept ground's scale, taken `shift` pixels in
  // from its left edge. The widget's repaint (its paint event, the repaint of what lies over it)
  // is skipped, so this is done only while the ground is kept, the window is shown and nothing
  // lies over the widget. Returns false otherwise: the caller repaints the widget (the window's
  // image under it may have been cleared for painting).
  bool show(const QImage& pixels, int shift);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void watchAncestors();
  // Whether a child or a widget stacked above it or above one of its ancestors covers part of the
  // widget. (An ancestor's edge cannot: a clipped widget never gets the whole paint that keeps a ground.)
  bool covered() const;

  QWidget& widget_;
  QImage ground_;
  qreal ratio_ = 1;
  std::vector<QPointer<QWidget>> watched_;
};

}  // namespace tw
