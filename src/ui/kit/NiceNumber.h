#pragma once

namespace tw {

// The smallest of 1, 2 and 5 times a power of ten that is at least `value`: a chart axis steps by
// it so that its labels read as round figures. Nothing (0) for a value that is not above 0 or not
// finite.
double niceNumber(double value);

// The same for a duration axis in minutes, whose labels read as durations or clock times: the
// smallest of 1, 2, 5, 10, 15 and 30 minutes, 1, 2, 3, 6 and 12 hours, and 1, 2 and 5 times a power
// of ten of days that is at least `minutes`. Nothing (0) for a value that is not above 0 or not finite.
double niceMinutes(double minutes);

}  // namespace tw
