#pragma once

#include <optional>

#include "platform/Date.h"
#include "processes/AppIdentity.h"

namespace tw {

// Whether the user was at the computer when a sample was taken, and which program was in front.
struct WorkflowPresence {
  Date date;                             // the sample's date
  std::optional<AppIdentity> frontmost;  // the program in front
  std::optional<double> idleSeconds;     // since the last input event of any kind
  bool frontKnown = true;                // false when the desktop did not say which window was in front

  friend bool operator==(const WorkflowPresence&, const WorkflowPresence&) = default;
};

}  // namespace tw
