#pragma once

#include <cstdint>
#include <optional>

namespace tw {

// Whether someone is at the computer and what they look at: the process whose window is in front
// and the time since the last keyboard or pointer input. Either is absent when the desktop does
// not tell it (no display, a session that hides it), never zero.
struct PresenceReading {
  std::optional<std::int32_t> frontPid;
  std::optional<double> idleSeconds;

  friend bool operator==(const PresenceReading&, const PresenceReading&) = default;
};

// Main thread only.
class PresenceSource {
 public:
  virtual ~PresenceSource() = default;
  virtual PresenceReading read() = 0;
};

}  // namespace tw
