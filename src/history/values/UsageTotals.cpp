/*
 * Folds the usage figures of one stretch into another, field by field, changing only the receiving
 * side. Weighted sums and seconds are carried instead of means, so totals can be folded in stages
 * and a mean divided out at the end. A field added to the totals needs its own line here, or
 * merging drops it.
 */
#include "history/values/UsageTotals.h"

#include <algorithm>

namespace tw {

namespace {

// Merging 30 s at 0.2 (sum 6) with 60 s at 0.8 (sum 48) gives 54 over 90 s, a mean of 0.6, where
// averaging the two means would give 0.5.
void mergeLoad(LoadSummary& self, const LoadSummary& other) {
  self.seconds += other.seconds;
  self.weightedSum += other.weightedSum;
  self.highSeconds += other.highSeconds;
  self.peak = std::max(self.peak, other.peak);
}

}  // namespace

void UsageTotals::merge(const UsageTotals& other) {
  observedSeconds += other.observedSeconds;
  mergeLoad(cpu, other.cpu);
  mergeLoad(gpu, other.gpu);

  memory.pressure.normal += other.memory.pressure.normal;
  memory.pressure.warning += other.memory.pressure.warning;
  memory.pressure.critical += other.memory.pressure.critical;
  memory.pressure.unknown += other.memory.pressure.unknown;
  memory.usedWeightedSum += other.memory.usedWeightedSum;
  memory.usedPeak = std::max(memory.usedPeak, other.memory.usedPeak);
  memory.compressedWeightedSum += other.memory.compressedWeightedSum;

  // Unsigned arithmetic wraps instead of failing.
  swap.counterSeconds += other.swap.counterSeconds;
  swap.swappedIn += other.swap.swappedIn;
  swap.swappedOut += other.swap.swappedOut;
  swap.activeSeconds += other.swap.activeSeconds;
  swap.occupiedSeconds += other.swap.occupiedSeconds;
  swap.occupiedWeightedSum += other.swap.occupiedWeightedSum;
  swap.occupiedPeak = std::max(swap.occupiedPeak, other.swap.occupiedPeak);

  thermal.nominal += other.thermal.nominal;
  thermal.fair += other.thermal.fair;
  thermal.serious += other.thermal.serious;
  thermal.critical += other.thermal.critical;
  thermal.unknown += other.thermal.unknown;

  // A side without temperature readings has no peak to offer, whatever its field holds.
  if (other.temperature.seconds > 0) temperature.peak = std::max(temperature.peak, other.temperature.peak);
  temperature.seconds += other.temperature.seconds;
  temperature.weightedSum += other.temperature.weightedSum;
}

}  // namespace tw
