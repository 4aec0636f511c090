#pragma once

#include <cstdint>

#include "platform/Date.h"

namespace tw {

// The two busiest-minute records of a day or a report period. The report names them
// HistoryReport::LoadMinute and HistoryReport::SwapMinute; the day summaries store them too.

// One minute's average CPU or GPU load and the seconds of readings behind it.
struct LoadMinute {
  Date start;
  double mean = 0;
  double seconds = 0;

  friend bool operator==(const LoadMinute&, const LoadMinute&) = default;
};

// One minute's bytes swapped in plus out, and its seconds of usable swap counters.
struct SwapMinute {
  Date start;
  std::uint64_t bytes = 0;
  double seconds = 0;

  friend bool operator==(const SwapMinute&, const SwapMinute&) = default;
};

}  // namespace tw
