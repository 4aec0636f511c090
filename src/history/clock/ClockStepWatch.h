#pragma once

#include <optional>

#include "platform/Date.h"

namespace tw {

// Watches the wall clock against the continuous clock in the readings the recorders take, so a step
// of the wall clock seen while running is told from time passing (the continuous clock counts
// sleep too). A step ahead of more than a day is not recorded for its first ten minutes: a moment's
// jump leaves no rows. Readings may come late (an app pass that began earlier): they are placed by
// their continuous clock.
class ClockStepWatch {
 public:
  static constexpr double holdSeconds = 600;

  struct Seen {
    // The wall clock moved against the continuous clock since the reading before.
    bool stepped = false;
    // A step ahead not yet ten minutes old: nothing is recorded against it.
    bool holding = false;
  };

  Seen see(Date wall, double continuous);
  // The history believes the clock: a step ahead being held was a clock set right.
  void believed() { aheadFrom_.reset(); }
  // A step ahead is being held, as of the last reading.
  bool holding() const { return holding_; }

 private:
  struct Reading {
    double offset;
    double continuous;
  };
  std::optional<Reading> last_;
  // The continuous time from which, and until which, a step ahead is held.
  std::optional<double> aheadFrom_;
  bool holding_ = false;
};

}  // namespace tw
