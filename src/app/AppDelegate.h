#pragma once

#include <QObject>
#include <memory>

#include "platform/AlertPresenter.h"
#include "platform/Platform.h"

namespace tw {

class Core;
class MenuBarController;
class Shell;

// Composes the running program once the event loop has started, and keeps it for the life of the
// process.
class AppDelegate final : public QObject {
  Q_OBJECT

 public:
  AppDelegate(Platform& platform, AlertPresenter& alerts, bool trayAvailable, QObject* parent = nullptr);
  ~AppDelegate() override;

  // False when the single-instance gate ended this copy; the caller then quits.
  bool applicationDidFinishLaunching();
  // A second launch while this copy runs.
  void applicationShouldHandleReopen();

  Core* core() const { return core_.get(); }
  MenuBarController* controller() const;

 private:
  Platform& platform_;
  AlertPresenter& alerts_;
  bool trayAvailable_;
  std::unique_ptr<Core> core_;
  std::unique_ptr<Shell> shell_;
};

}  // namespace tw
