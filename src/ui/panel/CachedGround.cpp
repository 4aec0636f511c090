/*
 * Keeps a pixel copy of what a widget draws over, so later frames can start from the copy. In a
 * paint, draw() puts the copy back, or fails and lets keep() take a new one from the window's
 * image once the unchanging layer is drawn. An event filter on the widget and its ancestors drops
 * the copy when their place or look changes. show() goes round the paint event and writes a
 * finished frame into the backing store. The opaque-paint attribute must change together with the
 * copy.
 */
#include "ui/panel/CachedGround.h"

#include <QBackingStore>
#include <QEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstring>

#include "ui/kit/ViewContext.h"

namespace tw {

// Being a child of the widget, this object is destroyed with it, which keeps the stored reference
// valid.
CachedGround::CachedGround(QWidget& widget, const ViewContext* context) : QObject(&widget), widget_(widget) {
  if (context) connect(context, &ViewContext::changed, this, &CachedGround::invalidate);
  watchAncestors();
}

// Rebuilds the whole chain, because after a reparent the former ancestors no longer matter.
// Guarded pointers skip those already destroyed.
void CachedGround::watchAncestors() {
  for (const QPointer<QWidget>& watched : watched_)
    if (watched) watched->removeEventFilter(this);
  watched_.clear();
  for (QWidget* w = &widget_; w; w = w->parentWidget()) {
    w->installEventFilter(this);
    watched_.emplace_back(w);
  }
}

bool CachedGround::eventFilter(QObject*, QEvent* event) {
  switch (event->type()) {
    case QEvent::ParentChange:
      watchAncestors();
      invalidate();
      break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::ScreenChangeInternal: invalidate(); break;
    default: break;
  }
  return false;
}

void CachedGround::invalidate() {
  // With nothing kept the attribute is already off, so bursts of move and resize events cost
  // nothing.
  if (ground_.isNull()) return;
  ground_ = QImage();
  // Lets Qt paint the backdrop beneath the widget again, which the next keep() needs to copy.
  widget_.setAttribute(Qt::WA_OpaquePaintEvent, false);
  widget_.update();
}

QImage CachedGround::widened(int width) const {
  // Rows are read as 32-bit pixels below, so other depths are refused, as is a width smaller than
  // the ground's.
  if (ground_.isNull() || ground_.depth() != 32 || width < ground_.width()) return {};
  QImage wide(width, ground_.height(), ground_.format());
  for (int row = 0; row < ground_.height(); ++row) {
    const auto* line = reinterpret_cast<const QRgb*>(ground_.constScanLine(row));
    if (!std::all_of(line, line + ground_.width(), [&](QRgb pixel) { return pixel == line[0]; })) return {};
    auto* out = reinterpret_cast<QRgb*>(wide.scanLine(row));
    std::fill(out, out + width, line[0]);
  }
  return wide;
}

bool CachedGround::draw(QPainter& painter) {
  if (ground_.isNull()) return false;
  const qreal ratio = painter.paintEngine()->paintDevice()->devicePixelRatio();
  painter.save();
  // Replacing whatever the device held there, pixel for pixel.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  if (ratio == ratio_) {
    // Cancels the device scale so one image pixel lands on one device pixel: at a ratio of 2, a
    // ground 400 pixels wide covers 200 units.
    painter.scale(1 / ratio, 1 / ratio);
    painter.drawImage(QPoint(0, 0), ground_);
  } else {
    painter.drawImage(QRectF(widget_.rect()), ground_);
  }
  painter.restore();
  // Painted at another scale (the screen changed before its event arrived): kept anew next time.
  if (ratio != ratio_) invalidate();
  return true;
}

bool CachedGround::covered() const {
  for (const QObject* child : widget_.children()) {
    if (!child->isWidgetType()) continue;
    const auto* inner = static_cast<const QWidget*>(child);
    if (!inner->isWindow() && inner->isVisible()) return true;
  }
  for (const QWidget* w = &widget_; !w->isWindow(); w = w->parentWidget()) {
    const QObjectList& siblings = w->parentWidget()->children();
    // Later children are stacked above.
    for (auto it = std::find(siblings.begin(), siblings.end(), w) + 1; it < siblings.end(); ++it) {
      if (!(*it)->isWidgetType()) continue;
      const auto* sibling = static_cast<const QWidget*>(*it);
      if (!sibling->isWindow() && sibling->isVisible() && sibling->geometry().intersects(w->geometry())) return true;
    }
  }
  return false;
}

bool CachedGround::show(const QImage& pixels, int shift) {
  if (ground_.depth() != 32 || !widget_.isVisible() || pixels.format() != ground_.format()) return false;
  // The slice must lie inside the drawing: with a ground 200 wide and pixels 260 wide, shift may
  // run from 0 to 60.
  if (shift < 0 || shift + ground_.width() > pixels.width() || pixels.height() < ground_.height()) return false;
  QWidget* window = widget_.window();
  QBackingStore* store = window->backingStore();
  QWindow* handle = window->windowHandle();
  if (!store || !handle || !handle->isExposed() || covered()) return false;
  const QRect area(widget_.mapTo(window, QPoint(0, 0)), widget_.size());
  store->beginPaint(area);
  QPaintDevice* device = store->paintDevice();
  auto* screen = device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
  const QRect target(QPoint(qRound(area.x() * ratio_), qRound(area.y() * ratio_)), ground_.size());
  // The rows are copied raw, so scale, pixel format and bounds must all match first.
  const bool drawn = screen && screen->devicePixelRatio() == ratio_ && screen->format() == ground_.format() &&
                     screen->rect().contains(target);
  if (drawn) {
    // Pixel for pixel, as the kept ground was taken: a copy of rows, no painter needed.
    const auto rowBytes = static_cast<std::size_t>(target.width()) * 4;
    for (int row = 0; row < target.height(); ++row)
      std::memcpy(screen->scanLine(target.y() + row) + static_cast<std::ptrdiff_t>(target.x()) * 4,
                  pixels.constScanLine(row) + static_cast<std::ptrdiff_t>(shift) * 4, rowBytes);
  }
  store->endPaint();
  if (drawn) store->flush(area, handle);
  return drawn;
}

bool CachedGround::paintsOnScreen(QPainter& painter) const {
  QBackingStore* store = widget_.backingStore();
  return store && store->paintDevice() == painter.paintEngine()->paintDevice();
}

void CachedGround::keep(QPainter& painter, const QPaintEvent& event) {
  if (!paintsOnScreen(painter)) return;
  QPaintDevice* device = painter.paintEngine()->paintDevice();
  if (device->devType() != QInternal::Image) return;
  // A partial paint is refused, since the copy must hold the widget's whole area as this paint
  // left it.
  if (!(QRegion(widget_.rect()) - event.region()).isEmpty()) return;
  const QRectF area = painter.deviceTransform().mapRect(QRectF(widget_.rect()));
  const QRect pixels = area.toAlignedRect();
  const auto* image = static_cast<const QImage*>(device);
  // Refuses fractional edges: at a ratio of 1.5, a left edge at 5 falls on 7.5, and a copy could
  // not line up with the pixels.
  if (QRectF(pixels) != area || !image->rect().contains(pixels)) return;
  ground_ = image->copy(pixels);
  // Makes the copy's sizes plain device pixels; the true ratio is stored separately.
  ground_.setDevicePixelRatio(1);
  ratio_ = device->devicePixelRatio();
  widget_.setAttribute(Qt::WA_OpaquePaintEvent);
}

}  // namespace tw
