#pragma once

#include <QString>

namespace tw {

// Whether the program starts when the user logs in.
enum class LoginItemStatus { notRegistered, enabled, requiresApproval, notFound };

class Autostart {
 public:
  virtual ~Autostart() = default;
  virtual LoginItemStatus status() const = 0;
  // Gives an error sentence when the change could not be made, else an empty string.
  virtual QString setEnabled(bool enabled) = 0;
};

}  // namespace tw
