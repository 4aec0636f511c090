#pragma once

#include <deque>
#include <optional>

namespace tw {

// A windowed mean with hysteresis: high from the first sample whose window mean reaches the
// threshold until the mean falls below threshold minus hysteresis. Times are seconds of uptime.
class SustainedLoad {
 public:
  SustainedLoad(double threshold, double hysteresis, double window)
      : threshold_(threshold), hysteresis_(hysteresis), window_(window) {}

  // The CPU detectors for `logicalCores` (8 when unknown), with their 30-second windows.
  static SustainedLoad heavyCPU(double logicalCores);
  static SustainedLoad veryHeavyCPU(double logicalCores);
  static SustainedLoad heavyGPU();

  void add(double value, double time);
  std::optional<double> mean() const;
  const std::optional<double>& highSince() const { return highSince_; }
  double threshold() const { return threshold_; }
  double hysteresis() const { return hysteresis_; }

 private:
  struct Sample {
    double time;
    double value;
  };

  double threshold_;
  double hysteresis_;
  double window_;
  std::deque<Sample> samples_;
  std::optional<double> highSince_;
};

}  // namespace tw
