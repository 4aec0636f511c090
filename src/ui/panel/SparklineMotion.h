#pragma once

namespace tw {

// When the newest sample of the histories was taken and how often samples come: the graphs and
// core bars move by it. The panel hands it to its sections; absent before the first sample.
struct SparklineMotion {
  double sampledAt = 0;  // uptime in seconds
  double interval = 2;   // seconds

  friend bool operator==(const SparklineMotion&, const SparklineMotion&) = default;
};

}  // namespace tw
