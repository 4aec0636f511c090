#pragma once

#include <cstdint>

#include "platform/Date.h"

namespace tw {

// One reading of the clocks at one moment: what history is recorded and judged against.
struct ClockReading {
  Date wall;
  // The continuous clock at the same moment, comparable only with readings of the same boot.
  double continuous = 0;
  // Which boot of the machine the continuous clock counts from; 0 when it is not known, so the
  // reading cannot be compared with any other by the running clock.
  std::uint64_t boot = 0;
  // The system says its clock is set from a time server.
  bool synchronized = false;
  // The uptime at the same moment: like the continuous clock, but standing still while the machine
  // sleeps.
  double uptime = 0;

  ClockReading() = default;
  // A reading of the wall clock alone, as after a start with nothing to compare it with.
  ClockReading(Date wall) : wall(wall) {}  // NOLINT(google-explicit-constructor)
  // A reading of a machine that has not slept since it booted: its uptime is the continuous clock.
  ClockReading(Date wall, double continuous, std::uint64_t boot, bool synchronized)
      : ClockReading(wall, continuous, boot, synchronized, continuous) {}
  ClockReading(Date wall, double continuous, std::uint64_t boot, bool synchronized, double uptime)
      : wall(wall), continuous(continuous), boot(boot), synchronized(synchronized), uptime(uptime) {}

  friend bool operator==(const ClockReading&, const ClockReading&) = default;
};

// The clocks the system reads. Uptime stops while the machine sleeps; the continuous clock
// keeps counting through sleep and starts again with each boot; the wall clock can be set by the
// user at any time.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual Date now() const = 0;
  virtual double uptime() const = 0;
  virtual double continuous() const = 0;
  // This boot of the machine, as a number other boots do not share; 0 when unknown.
  virtual std::uint64_t boot() const = 0;
  // Whether the system keeps the wall clock set from a time server and says it is in step.
  virtual bool synchronized() const = 0;

  ClockReading reading() const { return {now(), continuous(), boot(), synchronized(), uptime()}; }
};

}  // namespace tw
