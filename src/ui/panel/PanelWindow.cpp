#include "ui/panel/PanelWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainterPath>
#include <QRegion>
#include <QVBoxLayout>

#include "ui/kit/ReadingOrder.h"
#include "ui/panel/CompositingManager.h"

namespace tw {

namespace {

// Under Xwayland the compositor places every window it manages (sway centres them); only a window
// it does not manage stays where the program puts it, by the icon.
bool placedByTheCompositor() {
  return QGuiApplication::platformName() == QLatin1String("xcb") &&
         (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland");
}

}  // namespace

PanelWindow::PanelWindow(QWidget* content)
    : PresenceReportingWindow(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                           (placedByTheCompositor() ? Qt::BypassWindowManagerHint : Qt::Widget)),
      translucent_(CompositingManager::isRunning()) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  // Qt shows tooltips only in the active window, and the panel opens without activating: its hover
  // help must not wait for a click.
  setAttribute(Qt::WA_AlwaysShowToolTips);
  setWindowTitle(QStringLiteral("Tidewatcher"));
  if (translucent_) setAttribute(Qt::WA_TranslucentBackground);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The content is laid out in the window's frame, which the owner sets.
  layout->setSizeConstraint(QLayout::SetNoConstraint);
  layout->addWidget(content);
}

void PanelWindow::orderFront() {
  show();
  raise();
  emit presenceChanged();
}

void PanelWindow::orderOut() {
  hide();
  emit presenceChanged();
}

void PanelWindow::setFrame(const QRect& frame) {
  if (frame == geometry() && minimumSize() == frame.size() && maximumSize() == frame.size()) return;
  // Free to take any size, else a new minimum or maximum would resize the window before it moves.
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  setGeometry(frame);
  // Held there: the window manager does not resize it either.
  setFixedSize(frame.size());
}

bool PanelWindow::event(QEvent* event) {
  const bool handled = PresenceReportingWindow::event(event);
  if (event->type() == QEvent::LayoutRequest && onLayoutRequest) onLayoutRequest();
  return handled;
}

// Tab follows the panel from the top down, the list's rows (made as readings come) before the footer.
bool PanelWindow::focusNextPrevChild(bool next) {
  return focusInReadingOrder(*this, next) || PresenceReportingWindow::focusNextPrevChild(next);
}

void PanelWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    if (onCancel) onCancel();
    return;
  }
  PresenceReportingWindow::keyPressEvent(event);
}

void PanelWindow::closeEvent(QCloseEvent* event) {
  // Only the controller hides the panel, so that it can tell everyone.
  event->ignore();
  if (onCancel) onCancel();
}

void PanelWindow::resizeEvent(QResizeEvent* event) {
  PresenceReportingWindow::resizeEvent(event);
  updateShape();
}

void PanelWindow::moveEvent(QMoveEvent* event) {
  PresenceReportingWindow::moveEvent(event);
  if (isVisible() && onMoved) onMoved();
}

void PanelWindow::updateShape() {
  // With a compositing manager the content's own rounded, smooth backdrop shapes the panel.
  if (translucent_) return;
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
  setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

}  // namespace tw
