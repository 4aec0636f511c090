#pragma once

#include <cstdint>

namespace tw {

// Bytes moved between memory and the swap devices since boot.
struct SwapCounters {
  std::uint64_t swappedIn = 0;
  std::uint64_t swappedOut = 0;

  friend bool operator==(const SwapCounters&, const SwapCounters&) = default;
};

}  // namespace tw
