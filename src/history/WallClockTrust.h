#pragma once

#include <optional>

#include "platform/Date.h"

namespace tw {

// Whether the wall clock may be recorded against. A clock that moves more than a day further ahead
// than uptime says, while the program runs, is not trusted yet: a clock stepped far ahead for a
// moment would otherwise trim the whole history as too old and leave a recorded-through time that
// stops recording for as long as it jumped. Back within a day of the time uptime says, it is
// trusted again as if nothing happened; held for 10 minutes of uptime, it is taken as right.
class WallClockTrust {
 public:
  static constexpr double aheadLimitSeconds = 24 * 3600;
  static constexpr double holdSeconds = 600;

  // One reading of the wall clock and uptime; true when its date may be used.
  bool check(Date date, double uptime);
  // The date to record and trim against: the reading itself when trusted, else the time uptime says.
  Date trusted(Date date, double uptime);
  bool isTrusted() const { return !aheadSince_; }
  // Uptime stood still while the machine slept and the wall clock went on: the next reading is
  // taken as it is.
  void forget();

 private:
  struct Reading {
    Date date;
    double uptime = 0;
  };

  std::optional<Reading> reference_;
  std::optional<double> aheadSince_;
};

}  // namespace tw
