#pragma once

#include <optional>
#include <vector>

#include "platform/Date.h"

namespace tw {

// Fan speeds of one read, in the machine's fan order; a speed that could not be read is absent.
struct FanReading {
  std::vector<std::optional<double>> rpm;
  Date date;

  friend bool operator==(const FanReading&, const FanReading&) = default;
};

// What is known about the fans: speeds, nothing yet (`unavailable`), or that there are none.
struct FanStatus {
  enum class Kind { reading, unavailable, fanless };

  Kind kind = Kind::unavailable;
  FanReading reading;  // only for `Kind::reading`

  static FanStatus unavailable() { return {}; }
  static FanStatus fanless() { return {Kind::fanless, {}}; }
  static FanStatus of(FanReading reading) { return {Kind::reading, std::move(reading)}; }

  friend bool operator==(const FanStatus&, const FanStatus&) = default;
};

}  // namespace tw
