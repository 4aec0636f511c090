/*
 * Posts the battery notification when critical load on battery is first seen with notifications
 * enabled, then stays silent until the episode ends.
 */
#include "sampling/DrainNotifier.h"

namespace tw {

const Notification& DrainNotifier::notification() {
  static const Notification drain{
      QStringLiteral("quillora.battery-drain"), QStringLiteral("Your computer is working hard on battery"),
      QStringLiteral("The CPU has been busy for several minutes, which drains the battery faster. System Monitor "
                     "shows what's running.")};
  return drain;
}

void DrainNotifier::update(AlertLevel alert, bool onBattery, bool enabled) {
  // One update below critical or off battery ends the episode, so the next can post again.
  if (alert != AlertLevel::critical || !onBattery) {
    notified_ = false;
    return;
  }
  if (!enabled || notified_) return;
  notified_ = true;
  notifications_.post(notification());
}

}  // namespace tw
