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

  // The speeds as a view shows them at `now`: those of a reading 0 to 7.5 s old; for an older (or
  // future-dated) reading, one absent speed per fan, so the fans stay listed; absent when the fans
  // are unavailable, the machine is fanless or the reading lists no fans.
  std::optional<std::vector<std::optional<double>>> freshRPM(Date now) const;

  friend bool operator==(const FanStatus&, const FanStatus&) = default;
};

}  // namespace tw
