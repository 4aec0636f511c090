/*
 * Keeps one flag for whether update windows are showing and tells listeners when it flips.
 */
#include "ui/panel/AppUpdater.h"

namespace tw {

AppUpdater& AppUpdater::shared() {
  static AppUpdater updater;
  return updater;
}

AppUpdater::AppUpdater(std::unique_ptr<UpdaterController> controller, QObject* parent)
    : QObject(parent), controller_(std::move(controller)) {}

void AppUpdater::beginPresentingUI() {
  if (!isPresentingUI_) {
    isPresentingUI_ = true;
    emit isPresentingUIChanged();
  }
  // Sits outside the flag check, so it runs on repeated calls too, while the signal is limited to
  // real changes.
  if (willPresentUI) willPresentUI();
}

void AppUpdater::endPresentingUI() {
  if (!isPresentingUI_) return;
  isPresentingUI_ = false;
  emit isPresentingUIChanged();
}

QList<QVariantMap> AppUpdater::feedParameters(bool) const { return {}; }

}  // namespace tw
