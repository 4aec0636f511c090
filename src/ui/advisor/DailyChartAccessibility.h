#pragma once

namespace tw {

// Makes each day of a DailyChart one accessible child: the days' bars (or their "No readings"
// band) named by the weekday, with the value read as the value. Installs once; later calls do
// nothing.
void installDailyChartAccessibility();

}  // namespace tw
