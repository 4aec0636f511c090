#pragma once

#include "platform/NotificationCenter.h"
#include "sampling/AlertLevel.h"

namespace tw {

// One notification per episode of critical CPU load on battery, when the user asked for it. While
// notifications are off the episode stays unnotified, so switching them on during it posts at once.
class DrainNotifier {
 public:
  static const Notification& notification();

  explicit DrainNotifier(NotificationCenter& notifications) : notifications_(notifications) {}

  void update(AlertLevel alert, bool onBattery, bool enabled);
  bool episodeNotified() const { return notified_; }

 private:
  NotificationCenter& notifications_;
  bool notified_ = false;
};

}  // namespace tw
