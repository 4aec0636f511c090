#include "ui/panel/CachedGround.h"

#include <QBackingStore>
#include <QEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "ui/kit/ViewContext.h"

namespace tw {

CachedGround::CachedGround(QWidget& widget, const ViewContext* context) : QObject(&widget), widget_(widget) {
  if (context) connect(context, &ViewContext::changed, this, &CachedGround::invalidate);
  watchAncestors();
}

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
    case QEvent::ScreenChangeInternal:
      invalidate();
      break;
    default:
      break;
  }
  return false;
}

void CachedGround::invalidate() {
  if (ground_.isNull()) return;
  ground_ = QImage();
  widget_.setAttribute(Qt::WA_OpaquePaintEvent, false);
  widget_.update();
}

QImage CachedGround::widened(int width) const {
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

bool CachedGround::paintsOnScreen(QPainter& painter) const {
  QBackingStore* store = widget_.backingStore();
  return store && store->paintDevice() == painter.paintEngine()->paintDevice();
}

void CachedGround::keep(QPainter& painter, const QPaintEvent& event) {
  if (!paintsOnScreen(painter)) return;
  QPaintDevice* device = painter.paintEngine()->paintDevice();
  if (device->devType() != QInternal::Image) return;
  if (!(QRegion(widget_.rect()) - event.region()).isEmpty()) return;
  const QRectF area = painter.deviceTransform().mapRect(QRectF(widget_.rect()));
  const QRect pixels = area.toAlignedRect();
  const auto* image = static_cast<const QImage*>(device);
  if (QRectF(pixels) != area || !image->rect().contains(pixels)) return;
  ground_ = image->copy(pixels);
  ground_.setDevicePixelRatio(1);
  ratio_ = device->devicePixelRatio();
  widget_.setAttribute(Qt::WA_OpaquePaintEvent);
}

}  // namespace tw
