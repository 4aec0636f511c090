#pragma once

namespace tw {

// A date field's calendar as a screen reader hears it: a table named by its field and the month it
// shows ("From, December 2025"), whose days are heard by their whole date ("Wednesday, December 31,
// 2025") and whose first row by the weekdays' names; days outside the field's range are disabled.
// Qt's own table reads each day as its number alone. Installs the accessibility factory; later calls
// do nothing.
void installAccessibleCalendars();

}  // namespace tw
