/*
 * Smooths load samples into a high state: add drops samples that left the window, averages the
 * rest and moves highSince_ by two bounds, so a mean hovering near the threshold does not flicker.
 */
#include "sampling/SustainedLoad.h"

#include <algorithm>

namespace tw {
namespace {

constexpr double kWindow = 30;

double cpuHysteresis(double cores) { return std::max(0.3, 0.05 * cores); }

}  // namespace

SustainedLoad SustainedLoad::heavyCPU(double logicalCores) {
  return {std::max(2.0, 0.25 * logicalCores), cpuHysteresis(logicalCores), kWindow};
}

SustainedLoad SustainedLoad::veryHeavyCPU(double logicalCores) {
  // With 2 cores this is 3, not 1.2: the plus one keeps it above heavy's 2. With 8 cores it is
  // 4.8.
  return {std::max(heavyCPU(logicalCores).threshold() + 1, 0.6 * logicalCores), cpuHysteresis(logicalCores), kWindow};
}

SustainedLoad SustainedLoad::heavyGPU() { return {0.9, 0.1, kWindow}; }

void SustainedLoad::add(double value, double time) {
  // Samples outside the window go, in any order of times; the new sample always stays.
  std::erase_if(samples_, [&](const Sample& s) { return s.time <= time - window_; });
  samples_.push_back({time, value});
  // Never empty here, as the new sample was just added.
  const double average = *mean();
  if (!highSince_) {
    if (average >= threshold_) highSince_ = time;
  } else if (average < threshold_ - hysteresis_) {
    highSince_.reset();
  }
}

std::optional<double> SustainedLoad::mean() const {
  if (samples_.empty()) return std::nullopt;
  double sum = 0;
  for (const Sample& s : samples_) sum += s.value;
  return sum / static_cast<double>(samples_.size());
}

}  // namespace tw
