#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>

#include "ui/panel/UpdaterController.h"

namespace tw {

// The one bridge to the update framework: whether the framework is showing its own windows, so that
// the panel gets out of their way. This build has no update service: `shared` has no controller and
// never checks, downloads or sends anything, and the settings menu offers no update items. Main
// thread only.
class AppUpdater final : public QObject {
  Q_OBJECT

 public:
  // Without a controller, as in this build.
  static AppUpdater& shared();

  explicit AppUpdater(std::unique_ptr<UpdaterController> controller = nullptr, QObject* parent = nullptr);

  bool isPresentingUI() const { return isPresentingUI_; }
  UpdaterController* controller() const { return controller_.get(); }

  // Called each time presenting is (re)asserted; the menu-bar controller closes the panel then.
  std::function<void()> willPresentUI;

  void beginPresentingUI();
  void endPresentingUI();

  // The framework's delegate questions.
  void willShowModalAlert() { beginPresentingUI(); }
  void willHandleShowingUpdate(bool handleShowingUpdate) {
    if (handleShowingUpdate) beginPresentingUI();
  }
  void willFinishUpdateSession() { endPresentingUI(); }
  // No extra parameters and no system profile go with a check.
  QList<QVariantMap> feedParameters(bool sendingSystemProfile) const;
  QStringList allowedSystemProfileKeys() const { return {}; }

 signals:
  void isPresentingUIChanged();

 private:
  bool isPresentingUI_ = false;
  std::unique_ptr<UpdaterController> controller_;
};

}  // namespace tw
