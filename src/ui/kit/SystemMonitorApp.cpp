/*
 * Keeps the command of the system monitor up to date and ties widgets to whether there is one.
 * `lookAgain` runs the search on the worker, and its result replaces `command_`; `foundChanged`
 * then shows or hides the tied widgets. A Show event of a watched view, or a failed start, begins
 * another look.
 */
#include "ui/kit/SystemMonitorApp.h"

#include <QAbstractButton>
#include <QEvent>
#include <QWidget>
#include <utility>

#include "platform/SystemMonitorLauncher.h"

namespace tw {

SystemMonitorApp::SystemMonitorApp(SystemMonitorLauncher& launcher, std::unique_ptr<Worker> worker, QObject* parent)
    : QObject(parent), launcher_(launcher), worker_(std::move(worker)) {
  lookAgain();
}

void SystemMonitorApp::lookAgain() {
  if (looking_) {
    looksAgain_ = true;
    return;
  }
  looking_ = true;
  // The work captures only the launcher, so it touches none of this object's state.
  worker_->run([launcher = &launcher_] { return launcher->find(); }, this,
               [this](std::optional<QStringList> found) {
                 looking_ = false;
                 // Read before `command_` is replaced, as `isFound` depends on it. A different
                 // command for a monitor still found is stored without a signal.
                 const bool wasFound = isFound();
                 command_ = std::move(found);
                 if (isFound() != wasFound) emit foundChanged(isFound());
                 // Cleared before the next look starts, so several requests during one look lead
                 // to a single further look.
                 if (std::exchange(looksAgain_, false)) lookAgain();
               });
}

void SystemMonitorApp::open() {
  if (!command_) return;
  // Removed since it was found: the button goes once the look says so.
  if (!launcher_.start(*command_)) lookAgain();
}

void SystemMonitorApp::offer(SystemMonitorApp* app, QAbstractButton& button, QWidget& view) {
  showWhileFound(app, button, view);
  if (app) connect(&button, &QAbstractButton::clicked, app, &SystemMonitorApp::open);
}

void SystemMonitorApp::showWhileFound(SystemMonitorApp* app, QWidget& widget, QWidget& view) {
  widget.setVisible(app && app->isFound());
  if (!app) return;
  connect(app, &SystemMonitorApp::foundChanged, &widget, &QWidget::setVisible);
  app->lookWhenShown(view);
}

void SystemMonitorApp::lookWhenShown(QWidget& view) { view.installEventFilter(this); }

bool SystemMonitorApp::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show) lookAgain();
  return QObject::eventFilter(watched, event);
}

}  // namespace tw
