#pragma once

#include "platform/NotificationCenter.h"

namespace tw {

// freedesktop Notifications on the session bus. There is no separate permission on Linux: alerts
// may be shown when a notification server answers. Without a session bus or a server, a posting is
// dropped silently.
class DBusNotificationCenter final : public NotificationCenter {
 public:
  void requestPermission(QObject* context, std::function<void(bool granted)> answer) override;
  void post(const Notification& notification) override;
};

}  // namespace tw
