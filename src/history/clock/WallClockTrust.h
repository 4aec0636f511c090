#pragma once

#include <algorithm>
#include <cmath>
#include <optional>

#include "history/clock/ClockMemory.h"
#include "platform/Clock.h"
#include "platform/Date.h"

namespace tw {

// Judges each reading of the clocks against what the history file remembers (ClockMemory), on the
// one rule that deleting is what a wrong clock harms and recording is not: doubt delays deleting,
// never recording.
//
// The believed time is what the history takes the time to be. The continuous clock is its anchor:
// within a boot it moves on by exactly the time that passed, asleep or awake, so a step of the wall
// clock is never time passing. A start in a new boot cannot be anchored:
// - a clock that comes forward from both the believed time and the last reading, by at most half a
//   year, is taken as time that passed while the machine was off;
// - one that goes on from the last reading within a week keeps its offset from the believed time;
// - any other start credits nothing, and the believed time lags.
// The believed time never lies beyond the furthest clock read. Only the system's word (the clock is
// set from a time server) sets it, and the floor, to the clock.
//
// Verdicts:
// - behind: more than a day behind a floor the system's word set (the floor is that time moved on by
//   running time alone, so the time has passed it for certain): a clock that lost its time before the
//   time server set it. It records nothing and changes nothing.
// - believed: the system's word; the clock reads the believed time; or, set while running, it lies
//   within a day of it; or it has kept its offset for a day of running (two when it is ahead; time
//   asleep is not running), and the believed time becomes the clock.
// - doubted otherwise: it deletes nothing, and records where nothing is recorded. Behind the believed
//   time by a day at most, what it finds recorded ahead of it there is what the history vouches for: at
//   those dates it records beside it, and what it recorded there comes back only by the system's word
//   (RecordedBeside).
class WallClockTrust {
 public:
  // "A day": a clock set while running within this of the believed time is believed, a set-back by
  // at most this is the hour's rule, and a clock this far behind an exact floor is behind.
  static constexpr double daySeconds = 24 * 3600;
  // A start this long after the last reading, or less, goes on from it.
  static constexpr double followOnSeconds = 7 * daySeconds;
  // A start that comes forward this far, or less, is time that passed while the machine was off.
  static constexpr double forwardSeconds = 183 * daySeconds;
  // A doubted clock that keeps its offset this long of running (asleep, it holds nothing) is believed:
  // behind the believed time a day, ahead of it (where it would fold minute detail early) two.
  static constexpr double holdBehindSeconds = daySeconds;
  static constexpr double holdAheadSeconds = 2 * daySeconds;
  // An offset that changes by less than this has held: a time server slews the clock by far less.
  static constexpr double steadySeconds = 60;
  // Readings this far apart or less are one run of recording: a longer gap (asleep, recording off)
  // passes dates the clock did not record, where another clock may have.
  static constexpr double unbrokenSeconds = 3 * 60;

  enum class Verdict { believed, doubted, behind };

  struct Judgement {
    Verdict verdict = Verdict::believed;
    ClockMemory memory;
    Date wall;
    // The system said the clock is right: what lies ahead of it was dated by a wrong clock.
    bool told = false;
    // The reading goes on from the last in the same boot, by the continuous clock: what lies ahead of a
    // clock set back since may be its own. At a start in a new boot no clock reading now recorded it.
    bool sameBoot = false;
    // The clock was set since the last reading of the same boot: what was recorded before, written with
    // this reading, was dated by the clock as `last` read it.
    bool stepped = false;
    ClockMemory last;
    // The hour's rule applies: a clock believed before and after was seen set back while running,
    // by more than a minute and at most a day. What it recorded itself lies in [ownFrom, ownTo].
    bool setBack = false;
    Date ownFrom;
    Date ownTo;

    bool believed() const { return verdict == Verdict::believed; }
    // A doubted clock behind the believed time by a day at most (one that lost minutes or hours, a hardware
    // clock kept in local time): the rows it finds ahead of it, at the dates the believed time has passed, are
    // what the history vouches for, and it records beside them. One further behind records over what it finds,
    // as any doubted clock does, as one that lost its time would.
    bool recordsBeside() const {
      return verdict == Verdict::doubted && wall < memory.believedAt && memory.believedAt - wall <= daySeconds;
    }
    // The date the clock gives its boot's start: one clock's, however long it runs, while it keeps its time.
    Date bootStart() const { return wall - memory.continuousAt; }
    // The clock reads the believed time itself, not a few hours off it.
    bool onBelievedTime() const { return std::abs(wall - memory.believedAt) <= steadySeconds; }
    // What the clock and the believed time have both passed: minute detail is folded against it, and
    // rows kept aside come back before it.
    Date passed() const { return std::min(wall, memory.believedAt); }
    // Rows are deleted as older than the year against this: the floor, never later than the clock.
    Date agedAgainst() const { return std::min(wall, memory.floorAt); }
    // Behind an exact floor, a clock that reads before this is behind for certain.
    Date behindBefore() const { return memory.floorAt - daySeconds; }
    // The running time a doubted clock must still keep its offset to be believed; absent unless doubted.
    std::optional<double> believedAfter() const;

    friend bool operator==(const Judgement&, const Judgement&) = default;
  };

  // `memory` is absent for a history no clock has been read against yet.
  static Judgement judge(const std::optional<ClockMemory>& memory, const ClockReading& reading);
};

}  // namespace tw
