/*
 * Adds one stretch of usage to another, field by field.
 */
#include "processes/AppUsageTotals.h"

#include <algorithm>

namespace tw {

void AppUsageTotals::add(const AppUsageTotals& other) {
  observedSeconds += other.observedSeconds;
  memoryByteSeconds += other.memoryByteSeconds;
  memorySeconds += other.memorySeconds;
  memoryPartialSeconds += other.memoryPartialSeconds;
  memoryUnavailableSeconds += other.memoryUnavailableSeconds;
  // A peak is a level, not an amount: stretches peaking at 2 GB and 3 GB together peak at 3 GB,
  // not 5 GB.
  memoryPeak = std::max(memoryPeak, other.memoryPeak);
  cpuSeconds += other.cpuSeconds;
  cpuObservedSeconds += other.cpuObservedSeconds;
  cpuPartialSeconds += other.cpuPartialSeconds;
  cpuUnavailableSeconds += other.cpuUnavailableSeconds;
}

}  // namespace tw
