#include "ui/panel/AppUpdater.h"

#include <QMetaObject>

namespace tw {

AppUpdater& AppUpdater::shared() {
  static AppUpdater updater;
  return updater;
}

AppUpdater::AppUpdater(std::unique_ptr<UpdaterController> controller, QObject* parent)
    : QObject(parent), controller_(std::move(controller)) {
  if (!controller_) return;
  canCheckForUpdates_ = controller_->canCheckForUpdates();
  controller_->observeCanCheck([this] {
    // Read where the change is reported; stored on the main thread, unless this is gone by then.
    const bool canCheck = controller_->canCheckForUpdates();
    QMetaObject::invokeMethod(this, [this, canCheck] { setCanCheckForUpdates(canCheck); }, Qt::QueuedConnection);
  });
}

void AppUpdater::beginPresentingUI() {
  if (!isPresentingUI_) {
    isPresentingUI_ = true;
    emit isPresentingUIChanged();
  }
  if (willPresentUI) willPresentUI();
}

void AppUpdater::endPresentingUI() {
  if (!isPresentingUI_) return;
  isPresentingUI_ = false;
  emit isPresentingUIChanged();
}

QList<QVariantMap> AppUpdater::feedParameters(bool) const { return {}; }

void AppUpdater::setCanCheckForUpdates(bool canCheck) {
  if (canCheck == canCheckForUpdates_) return;
  canCheckForUpdates_ = canCheck;
  emit canCheckForUpdatesChanged();
}

}  // namespace tw
