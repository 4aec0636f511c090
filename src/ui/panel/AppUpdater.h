#pragma once

#include <functional>

namespace tw {

// The one update controller. This build has no update service: it never checks, downloads or
// installs anything, and says so where the user would look for updates.
class AppUpdater {
 public:
  static AppUpdater& shared();

  bool canCheckForUpdates() const { return false; }
  // Called before the updater shows any window of its own; the panel closes then.
  std::function<void()> willPresentUI;

 private:
  AppUpdater() = default;
};

}  // namespace tw
