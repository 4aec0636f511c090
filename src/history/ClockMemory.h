#pragma once

#include <optional>

#include "platform/Date.h"

namespace tw {

// What the history file remembers of the wall clock, so that a restart, a crash or a logout
// changes nothing about which clock rows are deleted against.
struct ClockMemory {
  // A step of more than this is not believed at once.
  static constexpr double stepSeconds = 24 * 3600;
  // Rows are not deleted against a clock reached by such a step until it has held this long.
  static constexpr double deletionHoldSeconds = 24 * 3600;

  // A step more than a day ahead: where it came from (the later of where the clock was and the
  // time history was recorded through), and how far ahead the clock went. A clock back within a day
  // of where it would be without the step is a wrong clock set right, however long it held; until
  // then the step is kept, and a later one replaces it once it has held a day.
  std::optional<Date> steppedFrom{};
  double steppedBy = 0;
  // The clock was found more than a day behind what was recorded, with no remembered step to
  // explain it: the recorded-through time it must pass before anything recorded is given up.
  std::optional<Date> behindThrough{};
  // How long the clock has held since its last step, in seconds asleep or awake while the program
  // ran. Time while the program did not run never counts: a reboot goes on from here.
  double heldSeconds = 0;
  // The latest step ahead, when it came while the step was still held back and so is part of it:
  // where it came from, how far it went and how long the clock had held before it. A clock back
  // within a day of where it would be without this step alone was set right from it, and what was
  // remembered before it holds again.
  std::optional<Date> latestFrom{};
  double latestBy = 0;
  double heldBeforeLatest = 0;
  // The latest step was found at a start: it may be time that passed while the program did not
  // run, so a clock back within a day of where it would be without the steps before it was set
  // right from those, and the latest is held back alone.
  bool latestAtStart = false;

  // Whether a step still holds something back: the held time counts only then.
  bool holdsBack() const { return behindThrough || agedAgainst(); }
  // While a step ahead has not held a day: the time rows are aged against instead of the clock.
  std::optional<Date> agedAgainst() const { return heldSeconds < deletionHoldSeconds ? steppedFrom : std::nullopt; }
  // The same steps, whatever time has held since.
  bool sameSteps(const ClockMemory& other) const {
    return steppedFrom == other.steppedFrom && steppedBy == other.steppedBy && behindThrough == other.behindThrough &&
           latestFrom == other.latestFrom && latestBy == other.latestBy && latestAtStart == other.latestAtStart;
  }
  // What was remembered before the latest step.
  ClockMemory beforeLatest() const {
    return {.steppedFrom = steppedFrom,
            .steppedBy = steppedBy - latestBy,
            .behindThrough = behindThrough,
            .heldSeconds = heldBeforeLatest};
  }
  // The latest step alone, as if the steps before it had been set right.
  ClockMemory latestAlone() const {
    return {.steppedFrom = *latestFrom - (steppedBy - latestBy),
            .steppedBy = latestBy,
            .behindThrough = behindThrough,
            .heldSeconds = heldSeconds};
  }

  friend bool operator==(const ClockMemory&, const ClockMemory&) = default;
};

}  // namespace tw
