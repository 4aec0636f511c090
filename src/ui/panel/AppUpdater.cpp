#include "ui/panel/AppUpdater.h"

namespace tw {

AppUpdater& AppUpdater::shared() {
  static AppUpdater updater;
  return updater;
}

}  // namespace tw
