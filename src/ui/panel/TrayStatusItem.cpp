/*
 * Keeps a system tray icon in step with the last look it was given. setLook() stores a changed
 * look and applyLook() renews icon and tooltip from it; a palette change calls applyLook()
 * directly, since the look is then unchanged and setLook() would return early. The icon's
 * activation and its menu item both end in click().
 */
#include "ui/panel/TrayStatusItem.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>

#include "ui/panel/TrayIconDrawing.h"

namespace tw {

TrayStatusItem::TrayStatusItem(QObject* parent) : StatusItem(parent) {
  menu_.addAction(QStringLiteral("Tidewatcher"), this, [this] { click(); });
  tray_.setContextMenu(&menu_);
  connect(&tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger) click();
  });
  // The gauges are drawn in the text colour, so they follow a change of palette.
  qGuiApp->installEventFilter(this);
  // The icon is set before show(), since a tray icon without one has nothing to display.
  applyLook();
  tray_.show();
}

std::optional<QRectF> TrayStatusItem::buttonGeometry() const {
  const QRect geometry = tray_.geometry();
  if (geometry.isValid() && !geometry.isEmpty()) return QRectF(geometry);
  if (lastClick_) return QRectF(*lastClick_, QSizeF(0, 0));
  return std::nullopt;
}

void TrayStatusItem::setLook(const StatusItemLook& look) {
  if (look == look_) return;
  look_ = look;
  applyLook();
}

void TrayStatusItem::applyLook() {
  if (!look_.readings.empty()) {
    const QColor ink = QGuiApplication::palette().color(QPalette::WindowText);
    tray_.setIcon(TrayIconDrawing{look_.readings, look_.thermalAlert, ink, look_.showGauges}.icon());
  } else {
    tray_.setIcon(TrayIconDrawing::markIcon());
  }
  tray_.setToolTip(look_.accessibilityLabel);
}

bool TrayStatusItem::eventFilter(QObject* watched, QEvent* event) {
  if (watched == qGuiApp && event->type() == QEvent::ApplicationPaletteChange) applyLook();
  return StatusItem::eventFilter(watched, event);
}

void TrayStatusItem::click() {
  // Stored before the signal, so that a slot asking for buttonGeometry() can already get this
  // click's position.
  lastClick_ = QPointF(QCursor::pos());
  emit clicked();
}

}  // namespace tw
