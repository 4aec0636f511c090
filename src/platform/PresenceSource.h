#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace tw {

// Whether someone is at the computer and what they look at: the process whose window is in front
// and the time since the last keyboard or pointer input. Either is absent when the desktop does
// not tell it (no display, a session that hides it), never zero. `frontKnown` tells the two absent
// fronts apart: false when the desktop does not say which window is in front, true when it does and
// no process of this machine owns it (the desktop itself, a window without a pid). A desktop that
// names the app in front but not its process gives `frontAppId` instead of `frontPid`: the desktop
// id of the app's entry.
struct PresenceReading {
  std::optional<std::int32_t> frontPid;
  std::optional<double> idleSeconds;
  bool frontKnown = true;
  std::optional<QString> frontAppId = std::nullopt;

  friend bool operator==(const PresenceReading&, const PresenceReading&) = default;
};

// Whether the desktop says which window is in front; where it does not, whether GNOME Shell would
// with the extension shipped with the program.
enum class FrontTelling { told, untold, untoldWithoutShellExtension };

// Main thread only.
class PresenceSource {
 public:
  virtual ~PresenceSource() = default;
  virtual PresenceReading read() = 0;
  // Untold once it is known that the desktop never says which window is in front.
  virtual FrontTelling frontTelling() const { return FrontTelling::told; }
};

}  // namespace tw
