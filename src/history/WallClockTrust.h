#pragma once

#include <optional>

#include "platform/Date.h"

namespace tw {

// Whether the wall clock may be recorded against. A clock that moves more than a day further ahead
// than uptime says, while the program runs, is not trusted yet: a clock stepped far ahead for a
// moment would otherwise trim the whole history as too old and leave a recorded-through time that
// stops recording for as long as it jumped. Back within a day of the time uptime says, it is
// trusted again as if nothing happened; held for 10 minutes of uptime, it is taken as right, but
// rows are not aged against it until it has held for a day: deletions can wait, lost history
// cannot come back. A step that brings the clock back to within a day of what was recorded is the
// user setting a wrong clock right, trusted at once.
class WallClockTrust {
 public:
  static constexpr double aheadLimitSeconds = 24 * 3600;
  static constexpr double holdSeconds = 600;
  static constexpr double deletionHoldSeconds = 24 * 3600;

  // One reading of the wall clock and uptime; true when its date may be used. `recordedThrough` is
  // the time history is recorded or held through, if any.
  bool check(Date date, double uptime, std::optional<Date> recordedThrough);
  // The date to record against: the reading itself when trusted, else the time uptime says.
  Date trusted(Date date, double uptime, std::optional<Date> recordedThrough);
  bool isTrusted() const { return !aheadSince_; }
  // While a clock reached by a step of more than a day ahead has not held for a day of uptime: the
  // time it stepped from, which rows are aged against instead.
  std::optional<Date> agedAgainst() const;
  // Uptime stood still while the machine slept and the wall clock went on: the next reading is
  // taken as it is. A step still held back stays held: its day of uptime goes on after the wake.
  void forget();

 private:
  struct Reading {
    Date date;
    double uptime = 0;

    Date at(double later) const { return date + (later - uptime); }
  };
  std::optional<Reading> reference_;
  std::optional<double> aheadSince_;
  // The time uptime said when the clock stepped more than a day ahead, while that step holds
  // deletions back.
  std::optional<Reading> stepFrom_;
};

}  // namespace tw
