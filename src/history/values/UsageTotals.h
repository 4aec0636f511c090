#pragma once

#include <cstdint>

namespace tw {

// Recorded time of one stretch (a minute, a day, a period): every figure carries its own seconds
// of readings next to its sum, so a mean is always a weighted sum over that figure's own seconds,
// never over the observed time. Five figures are peaks; all others are sums. The minutes table has
// one column per figure, in this order.

struct LoadSummary {
  // `highSeconds` counts readings at this load or more.
  static constexpr double highLoad = 0.9;

  double seconds = 0;
  double weightedSum = 0;
  double highSeconds = 0;
  double peak = 0;

  friend bool operator==(const LoadSummary&, const LoadSummary&) = default;
};

struct PressureDurations {
  double normal = 0;
  double warning = 0;
  double critical = 0;
  double unknown = 0;

  // Unknown time never counts as known, so shares of it are never taken.
  double known() const { return normal + warning + critical; }
  double elevated() const { return warning + critical; }

  friend bool operator==(const PressureDurations&, const PressureDurations&) = default;
};

struct MemorySummary {
  PressureDurations pressure;
  double usedWeightedSum = 0;
  double usedPeak = 0;
  double compressedWeightedSum = 0;

  friend bool operator==(const MemorySummary&, const MemorySummary&) = default;
};

struct SwapSummary {
  double counterSeconds = 0;
  std::uint64_t swappedIn = 0;
  std::uint64_t swappedOut = 0;
  double activeSeconds = 0;
  double occupiedSeconds = 0;
  double occupiedWeightedSum = 0;
  std::uint64_t occupiedPeak = 0;

  friend bool operator==(const SwapSummary&, const SwapSummary&) = default;
};

struct ThermalDurations {
  double nominal = 0;
  double fair = 0;
  double serious = 0;
  double critical = 0;
  double unknown = 0;

  double known() const { return nominal + fair + serious + critical; }

  friend bool operator==(const ThermalDurations&, const ThermalDurations&) = default;
};

struct TemperatureSummary {
  double seconds = 0;
  double weightedSum = 0;
  double peak = 0;

  friend bool operator==(const TemperatureSummary&, const TemperatureSummary&) = default;
};

struct UsageTotals {
  double observedSeconds = 0;
  LoadSummary cpu;
  LoadSummary gpu;
  MemorySummary memory;
  SwapSummary swap;
  ThermalDurations thermal;
  TemperatureSummary temperature;

  // Sums add (swap bytes as unsigned integers that wrap), peaks keep the larger value. The
  // temperature peak moves only when the other side has temperature readings, since an empty
  // side's peak of 0 says nothing.
  void merge(const UsageTotals& other);

  friend bool operator==(const UsageTotals&, const UsageTotals&) = default;
};

}  // namespace tw
