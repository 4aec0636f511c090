#pragma once

namespace tw {

// What the program uses of a software-update framework's controller. No update service exists
// here, so the program runs without one; the menu-bar controller's rule for the framework's own
// windows is kept for when one does.
class UpdaterController {
 public:
  virtual ~UpdaterController() = default;

  // Brings the framework's update interface forward.
  virtual void checkForUpdates() = 0;
};

}  // namespace tw
