#pragma once

#include <QString>
#include <cstdint>
#include <map>
#include <optional>

namespace tw {

// Which toplevel is activated, from the events of wlroots' toplevel list. A toplevel's app id and
// state change together at its `done`; a closed toplevel is forgotten. Should several be activated
// (a seat each), the one activated last is in front.
class ToplevelFocus {
 public:
  using Handle = std::uintptr_t;

  void appIdChanged(Handle toplevel, const QString& appId);
  // `states` as the event carries them: 32-bit values, 2 for activated.
  void stateChanged(Handle toplevel, const std::uint32_t* states, std::size_t count);
  void done(Handle toplevel);
  void closed(Handle toplevel);

  // The app id of the activated toplevel, empty when it gave none; absent when no toplevel is
  // activated (the focus is on the desktop, a bar or a lock screen).
  std::optional<QString> activatedAppId() const;

 private:
  struct Toplevel {
    QString appId;
    bool activated = false;
    std::uint64_t activatedOrder = 0;
    std::optional<QString> pendingAppId;
    std::optional<bool> pendingActivated;
  };

  std::map<Handle, Toplevel> toplevels_;
  std::uint64_t activations_ = 0;
};

}  // namespace tw
