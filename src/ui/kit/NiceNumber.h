#pragma once

namespace tw {

// The smallest of 1, 2 and 5 times a power of ten that is at least `value`: a chart axis steps by
// it so that its labels read as round figures. Nothing (0) for a value that is not above 0 or not
// finite.
double niceNumber(double value);

}  // namespace tw
