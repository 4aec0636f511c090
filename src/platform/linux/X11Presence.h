#pragma once

#include <QByteArray>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/PresenceSource.h"

namespace tw {

// Presence as the X server knows it. The window manager names the active window on the root window
// (EWMH _NET_ACTIVE_WINDOW, 0 for none) and the client names its process on that window
// (_NET_WM_PID); a client of another host (WM_CLIENT_MACHINE) has a pid that means nothing here. The
// MIT-SCREEN-SAVER extension counts the milliseconds since the last input. Without a display, or
// without a window manager that keeps the hints or the extension, that part is absent. Native
// Wayland windows and the input sent to them are invisible to X, so on Wayland the readings cover
// X11 programs at most.
class X11Presence final : public PresenceSource {
 public:
  // `display` as DISPLAY gives it; empty when there is none. `hostName`: this machine's name.
  X11Presence(QByteArray display, QByteArray hostName);
  ~X11Presence() override;

  // Connects on first use, and again after the server went away.
  PresenceReading read() override;

  // The active window as an X server that shows only some of the windows (Xwayland) names it: its
  // process as read() names it, its class (WM_CLASS) and whether it is mapped and viewable. Absent
  // without a display or an active window.
  struct ActiveWindow {
    std::optional<std::int32_t> pid;
    QByteArray windowClass;
    bool viewable = false;
  };
  std::optional<ActiveWindow> activeWindow();

 private:
  struct Connection;

  bool connected();
  std::optional<std::uint32_t> activeWindowId();
  std::optional<std::int32_t> pidOf(std::uint32_t window);

  QByteArray display_;
  QByteArray hostName_;
  std::unique_ptr<Connection> connection_;
};

}  // namespace tw
