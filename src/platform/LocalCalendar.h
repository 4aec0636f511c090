#pragma once

#include <QTimeZone>

namespace tw {

// The calendar of the user's local days: the zone the system is set to. A zone name Qt cannot use
// (misspelt or retired, such as "US/Pacific-New") leaves the C library on UTC; the calendar follows
// it, so an invalid zone, which has no days at all, never reaches the history.
QTimeZone localCalendar();

}  // namespace tw
