#pragma once

#include <cmath>
#include <optional>

#include "history/ClockMemory.h"
#include "platform/Clock.h"
#include "platform/Date.h"

namespace tw {

// Judges each reading of the clocks against what the history file remembers (ClockMemory), on the
// one rule that deleting is what a wrong clock harms and recording is not.
//
// The believed time is what the history takes the time to be. The continuous clock is its anchor:
// within a boot it moves on by exactly the time that passed, asleep or awake, so a step of the
// wall clock is never time passing. A start in a new boot cannot be anchored: a clock more than a day
// off that follows on from the last reading within a week keeps its offset (the gap is taken as the
// wall clock measured it); otherwise a clock that comes back within a week after both the believed
// time and the last reading is taken to be right again, and one that follows on from the last reading
// keeps its offset of less than a day; any other start credits no time and the believed time lags.
// The floor is the believed time moved on by running time alone: the time has passed it for certain.
//
// - Believed: the wall clock lies within a day of the believed time (at a start that does not
//   follow on, only on it), or the system says it is set from a time server (the believed time
//   becomes the wall clock), or it is the first reading of an empty history.
// - Doubt ends by holding: after a start in a new boot, a wall clock that keeps its offset for a day
//   of running (across starts that follow on) is believed when it is not behind what was read on the
//   believed time and at most a month ahead of the believed time. A clock years off never is; and
//   within a boot whose believed time is exact (the system's word, or an empty history's first
//   reading, moved on by running time alone), a clock that does not come back to it never is,
//   however long it holds.
// - Behind: a doubted clock more than a day behind the floor is wrong for certain: it records
//   nothing and changes nothing.
// - Otherwise doubted: it records where nothing is recorded, and deletes nothing.
class WallClockTrust {
 public:
  // A wall clock within this of the believed time is believed.
  static constexpr double stepSeconds = 24 * 3600;
  // A doubted clock that keeps its offset this long may be believed.
  static constexpr double holdSeconds = 24 * 3600;
  // A start this long after the last reading, or less, follows on from it.
  static constexpr double followOnSeconds = 7 * 24 * 3600;
  // A clock that has held is believed only this far ahead of the believed time, or less.
  static constexpr double catchUpSeconds = 31 * 24 * 3600;
  // An offset that changes by less than this has held: a time server slews the clock by far less.
  static constexpr double steadySeconds = 60;

  enum class Verdict { believed, doubted, behind };

  struct Judgement {
    Verdict verdict = Verdict::believed;
    ClockMemory memory;
    Date wall;
    // The clock was seen set back, by more than a minute and at most a day, while running (or asleep)
    // since the last reading.
    bool setBack = false;

    bool believed() const { return verdict == Verdict::believed; }
    // The clock reads the believed time itself, not a few hours off it.
    bool onBelievedTime() const { return std::abs(wall - memory.believedAt) <= steadySeconds; }
    // The time rows are aged against: never later than the believed time, nor than the clock.
    Date agedAgainst() const { return std::min(wall, memory.believedAt); }

    friend bool operator==(const Judgement&, const Judgement&) = default;
  };

  // `memory` is absent for a history no clock has been read against yet.
  static Judgement judge(const std::optional<ClockMemory>& memory, const ClockReading& reading);
};

}  // namespace tw
