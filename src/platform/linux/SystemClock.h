#pragma once

#include "platform/Clock.h"

namespace tw {

// Wall clock: CLOCK_REALTIME. Uptime: CLOCK_MONOTONIC, which stops while the machine is
// suspended. Continuous: CLOCK_BOOTTIME, which counts suspended time too.
class SystemClock final : public Clock {
 public:
  Date now() const override;
  double uptime() const override;
  double continuous() const override;
};

}  // namespace tw
