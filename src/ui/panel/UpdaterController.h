#pragma once

#include <functional>

namespace tw {

// What the program uses of a software-update framework's controller. No update service exists
// here, so the program runs without one; the update controller's rules are kept for when one does.
class UpdaterController {
 public:
  virtual ~UpdaterController() = default;

  virtual bool canCheckForUpdates() const = 0;
  // Called on every change of the can-check state, on whatever thread the framework uses.
  virtual void observeCanCheck(std::function<void()> onChange) = 0;
  // Brings the framework's update interface forward.
  virtual void checkForUpdates() = 0;
  // The framework's own stored preferences.
  virtual bool automaticallyChecksForUpdates() const = 0;
  virtual void setAutomaticallyChecksForUpdates(bool enabled) = 0;
  virtual bool automaticallyDownloadsUpdates() const = 0;
  virtual void setAutomaticallyDownloadsUpdates(bool enabled) = 0;
};

}  // namespace tw
