#pragma once

#include "platform/PresenceSource.h"
#include "platform/linux/NotifiedIdle.h"

struct ext_idle_notification_v1;
struct ext_idle_notifier_v1;
struct org_kde_kwin_idle;
struct org_kde_kwin_idle_timeout;
struct wl_seat;

namespace tw {

class WaylandConnection;

// The seconds since the last input from the compositor's idle notifications: ext_idle_notifier_v1
// where offered, else KWin's org_kde_kwin_idle (KWin 5, sway up to 1.8). Both count the input to
// every window, Wayland or Xwayland. Tells nothing of the window in front; after the compositor went
// away, nothing at all.
class WaylandIdle final : public PresenceSource {
 public:
  enum class Protocol { ext, kde };

  // Offered: the connection has listed the protocol's global and a seat.
  static bool offered(const WaylandConnection& connection, Protocol protocol);

  WaylandIdle(WaylandConnection& connection, Protocol protocol, const Clock& clock);
  ~WaylandIdle() override;

  PresenceReading read() override;

 private:
  WaylandConnection& connection_;
  NotifiedIdle idle_;
  wl_seat* seat_ = nullptr;
  ext_idle_notifier_v1* extNotifier_ = nullptr;
  ext_idle_notification_v1* extNotification_ = nullptr;
  org_kde_kwin_idle* kdeIdle_ = nullptr;
  org_kde_kwin_idle_timeout* kdeTimeout_ = nullptr;
};

}  // namespace tw
