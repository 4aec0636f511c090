#include "ui/kit/WindowFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "ui/kit/WindowPlacement.h"

namespace tw {
namespace {

// The frame the window system reports for `window`; none before it is mapped, and none without a
// window manager.
QMargins knownFrame(const QWidget& window) {
  const QWindow* handle = window.windowHandle();
  return handle ? handle->frameMargins() : QMargins();
}

const QScreen* screenFor(const QWidget& window, const std::optional<QRect>& wanted, const QWidget* over) {
  const QScreen* screen = wanted ? QGuiApplication::screenAt(wanted->center()) : nullptr;
  if (!screen && over) screen = over->screen();
  if (!screen) screen = window.screen();
  return screen ? screen : QGuiApplication::primaryScreen();
}

}  // namespace

WindowFit::WindowFit(QWidget& window, QSize ideal, QMargins assumed)
    : QObject(&window), window_(window), ideal_(ideal), assumed_(assumed) {
  window.installEventFilter(this);
}

QRect WindowFit::centredOver(const QRect& rect, QSize size) {
  return QRect(rect.topLeft() + QPoint((rect.width() - size.width()) / 2, (rect.height() - size.height()) / 2), size);
}

void WindowFit::place(QWidget& window, QSize ideal, std::optional<QRect> wanted, const QWidget* over) {
  if (!wanted && over) wanted = centredOver(over->geometry(), ideal);
  const QMargins known = knownFrame(window);
  const QMargins frame = known.isNull() ? kTypicalFrame : known;
  apply(window, ideal, wanted, frame);
  // One watcher a window: a sheet shown again is placed again.
  delete window.findChild<WindowFit*>(QString(), Qt::FindDirectChildrenOnly);
  if (known.isNull()) new WindowFit(window, ideal, frame);
}

void WindowFit::apply(QWidget& window, QSize ideal, std::optional<QRect> wanted, QMargins frame) {
  const QScreen* screen = screenFor(window, wanted, window.parentWidget());
  if (!screen) return;
  const QSize content = window.minimumSizeHint().expandedTo(window.minimumSize());
  const WindowPlacement placement = WindowPlacement::place(wanted, ideal, content, screen->availableGeometry(), frame);
  window.setMinimumSize(placement.minimum);
  window.setGeometry(placement.frame);
}

// Once the window manager has framed the window, the window is placed again where it is, now with
// the real frame; after that the window is the user's to move.
bool WindowFit::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &window_) return false;
  const QEvent::Type type = event->type();
  if (type != QEvent::Move && type != QEvent::Resize && type != QEvent::Show && type != QEvent::Expose &&
      type != QEvent::WindowActivate)
    return false;
  const QMargins frame = knownFrame(window_);
  if (frame.isNull() || !window_.isVisible()) return false;
  if (frame != assumed_) apply(window_, ideal_, window_.geometry(), frame);
  window_.removeEventFilter(this);
  deleteLater();
  return false;
}

}  // namespace tw
