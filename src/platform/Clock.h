#pragma once

#include "platform/Date.h"

namespace tw {

// The three clocks the system reads. Uptime stops while the machine sleeps; the continuous clock
// keeps counting through sleep; the wall clock can be set by the user at any time.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual Date now() const = 0;
  virtual double uptime() const = 0;
  virtual double continuous() const = 0;
};

}  // namespace tw
