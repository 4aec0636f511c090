/*
 * Looks up the system's time zone afresh at each call, with UTC as fallback.
 */
#include "platform/LocalCalendar.h"

namespace tw {

QTimeZone localCalendar() {
  QTimeZone zone = QTimeZone::systemTimeZone();
  return zone.isValid() ? zone : QTimeZone::utc();
}

}  // namespace tw
