#pragma once

#include <QObject>
#include <QStringList>
#include <memory>
#include <optional>

#include "platform/QuitBoundWorker.h"
#include "platform/Worker.h"

class QAbstractButton;
class QWidget;

namespace tw {

class SystemMonitorLauncher;

// The desktop's own process monitor, as last found. The desktop entries are read on the worker, never
// on the main thread: once at start and again whenever a view that offers the monitor is shown, so
// one installed or removed meanwhile is seen. A start that fails looks again. Main thread only, but
// for the looks on its worker, which its end waits for at most QuitBoundWorker::quitLimit.
class SystemMonitorApp final : public QObject {
  Q_OBJECT

 public:
  SystemMonitorApp(SystemMonitorLauncher& launcher, std::unique_ptr<Worker> worker, QObject* parent = nullptr);

  bool isFound() const { return command_.has_value(); }
  // Looks on the worker; asked while a look runs, it looks once more after it.
  void lookAgain();
  // Starts the monitor last found; nothing without one.
  void open();
  // Each showing of `view`, which offers the monitor, looks again.
  void lookWhenShown(QWidget& view);
  // `button` opens the monitor of `app` and is shown only while one is found, never without `app`;
  // each showing of `view` looks again.
  static void offer(SystemMonitorApp* app, QAbstractButton& button, QWidget& view);
  // `widget` (a sentence that points to the monitor) is shown only while one is found, as its buttons
  // are; each showing of `view` looks again.
  static void showWhileFound(SystemMonitorApp* app, QWidget& widget, QWidget& view);

 signals:
  void foundChanged(bool found);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  SystemMonitorLauncher& launcher_;
  QuitBoundWorker worker_;
  std::optional<QStringList> command_;
  bool looking_ = false;
  bool looksAgain_ = false;
};

}  // namespace tw
