#include "ui/panel/WindowVisibilityObserver.h"

#include <QEvent>
#include <QTimer>

#include "ui/panel/PresenceReportingWindow.h"

namespace tw {

WindowVisibilityObserver::WindowVisibilityObserver(std::function<void(bool)> onChange, QWidget* parent)
    : QWidget(parent), onChange_(std::move(onChange)) {
  setFixedSize(0, 0);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  moved();
}

bool WindowVisibilityObserver::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  if (event->type() == QEvent::ParentChange) moved();
  return handled;
}

bool WindowVisibilityObserver::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ParentChange:
      // An ancestor moved, taking the observer along.
      moved();
      break;
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
    case QEvent::Expose:
      if (!reportsPresence_ && (watched == window_ || watched == handle_)) {
        watchHandle();
        report();
      }
      break;
    default: break;
  }
  return QWidget::eventFilter(watched, event);
}

void WindowVisibilityObserver::moved() {
  unsubscribe();
  // A widget without a parent is a window of its own; the observer alone is in no window.
  if (!parentWidget()) return;
  for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
    ancestors_.emplace_back(ancestor);
    ancestor->installEventFilter(this);
  }
  window_ = window();
  if (auto* presence = qobject_cast<PresenceReportingWindow*>(window_.data())) {
    reportsPresence_ = true;
    presence_ = connect(presence, &PresenceReportingWindow::presenceChanged, this, [this] { report(); });
  } else {
    watchHandle();
  }
  // The first report comes after the current work, not from inside the move.
  QTimer::singleShot(0, this, [this] { report(); });
}

void WindowVisibilityObserver::unsubscribe() {
  for (const QPointer<QWidget>& ancestor : ancestors_) {
    if (ancestor) ancestor->removeEventFilter(this);
  }
  ancestors_.clear();
  if (handle_) handle_->removeEventFilter(this);
  disconnect(presence_);
  window_ = nullptr;
  handle_ = nullptr;
  reportsPresence_ = false;
}

// The window system's window exists once the widget window was first shown.
void WindowVisibilityObserver::watchHandle() {
  if (!window_ || handle_ == window_->windowHandle()) return;
  if (handle_) handle_->removeEventFilter(this);
  handle_ = window_->windowHandle();
  if (handle_) handle_->installEventFilter(this);
}

bool WindowVisibilityObserver::windowIsVisible() const {
  if (!window_) return false;
  if (reportsPresence_) return window_->isVisible();
  return window_->isVisible() && !window_->isMinimized() && handle_ && handle_->isExposed();
}

void WindowVisibilityObserver::report() {
  // Out of any window: nothing to report.
  if (!window_ || !onChange_) return;
  onChange_(windowIsVisible());
}

}  // namespace tw
