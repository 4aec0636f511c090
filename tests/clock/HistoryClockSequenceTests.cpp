#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "history/ClockCasePlayer.h"
#include "history/ClockCaseScripts.h"
#include "history/clock/HistoryRetention.h"
#include "history/clock/WallClockTrust.h"
#include "history/tables/HistoryAside.h"

namespace tw {
namespace {

using Step = test::ClockCaseStep;
using Kind = Step::Kind;
using namespace test::clockSpans;
// 2000-01-01 00:00 UTC, where a machine whose clock battery ran out starts, against the real time
// the sequences play at (from 2026-03-02 noon, plus what they take).
constexpr double year2000 = 946684800;
// The sequences' closing: days at the right clock after which retention must be on time.
constexpr double closingDays = 40;

// What a machine's clock and the program go through: one to five runs, each after the machine was
// off (a new boot) or asleep, its clock right or wrong; within a run, steps of the clock (days to
// years ahead, a day to years behind, a minute to hours either way; the notice at once, late or
// never), set-rights (sometimes followed by days at the right clock through the dates a clock ahead
// used), sleeps of hours to days with the wake notice up to an hour late (a wrong clock asleep up to
// 60 hours), restarts, app usage switched on and off (and then a start with a clock behind), Delete
// History, a start whose history folder comes back only later or not before the program quits, and a
// copy with its own clock taking the history over. Some begin with a time server setting the clock for
// a while, and some clocks ahead are set right by it. Half of them then start a boot at the right clock
// and, after it, one whose clock is minutes to hours behind what that boot recorded, the time server's word
// coming never, at once, after minutes or hours, or in a later run. A wrong clock holds 19 to 30 hours of running at
// most. Some sequences
// then alternate a right clock and one two days off for weeks, or use the machine a day every five
// weeks. Every sequence then ends with forty days of a user at the right clock: short runs, the machine
// off or asleep for 12 to 60 hours between them.
class SequenceMaker {
 public:
  explicit SequenceMaker(unsigned seed)
      : random_(seed), wrongBudget_(pick(19, 30) * hour), ownRandom_(seed ^ 0x5eedb007u) {}

  std::vector<Step> make() {
    // A time server sets the clock for a while: its word makes the floor exact.
    if (chance(0.25)) {
      steps_.push_back({Kind::synchronized, 0, 0, 1});
      hold(pick(1, 60) * minute);
      steps_.push_back({Kind::synchronized, 0, 0, 0});
    }
    const int runs = pick(1, 5);
    for (int run = 0; run < runs; ++run) {
      if (run > 0) {
        const double gap = chance(0.3) ? pick(0, 2) * hour : pick(12, 60) * hour;
        start(gap, wrongOffset(0.4), chance(0.15));
      }
      const int events = pick(1, 6);
      for (int event = 0; event < events; ++event) {
        hold(pick(1, 180) * minute);
        if (copyRuns_) continue;
        switch (pick(0, 8)) {
          case 0:
            if (off_ == 0) stepClock(wrongOffset(1));
            break;
          case 1:
            if (off_ != 0) setRight();
            break;
          case 2: stepClock(subDayShift()); break;
          case 3: sleep(); break;
          case 4: steps_.push_back({Kind::restart}); break;
          case 5: takeover(wrongOffset(0.5)); break;
          case 6: switchAppUsage(); break;
          case 7:
            if (chance(0.3)) steps_.push_back({Kind::deleteHistory});
            break;
          default: break;
        }
      }
    }
    if (!copyRuns_ && chance(0.15)) alternate();
    if (chance(0.15)) visitEveryFiveWeeks();
    // Drawn from a generator of its own, so that what each seed played before stays as it was.
    std::swap(random_, ownRandom_);
    if (chance(0.5)) bootBehind();
    std::swap(random_, ownRandom_);
    closing_ = steps_.size();
    start(pick(0, 48) * hour, 0, false);
    steps_.push_back({Kind::appUsage, 0, 0, 1});
    for (double days = 0; days < closingDays;) {
      steps_.push_back({Kind::run, pick(10, 30) * minute});
      const double away = pick(12, 60) * hour;
      if (chance(0.5)) {
        steps_.push_back({Kind::sleep, away, pick(0, 6) * 10 * minute});
      } else {
        steps_.push_back({Kind::start, away});
      }
      days += away / day;
    }
    steps_.push_back({Kind::run, 65 * minute});
    return steps_;
  }

  // Where the closing days begin.
  std::size_t closing() const { return closing_; }

 private:
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool chance(double p) { return std::bernoulli_distribution(p)(random_); }
  // A wrong clock with probability `p`, else the right time: days or two years ahead, a day to a
  // year behind, or the clock of a machine whose clock battery ran out.
  double wrongOffset(double p) {
    if (!chance(p)) return 0;
    switch (pick(0, 7)) {
      case 0: return 2 * day;
      case 1: return 7 * day;
      case 2: return 2 * year;
      case 3: return -25 * hour;
      case 4: return -3 * day;
      case 5: return -30 * day;
      case 6: return -year;
      default: return year2000 - (test::noonSeconds + elapsed_);
    }
  }
  // A minute or a few, or up to a day.
  double subDayShift() { return (chance(0.5) ? 1 : -1) * (chance(0.3) ? pick(61, 600) : pick(5, 23 * 60) * minute); }

  // Running time under a wrong clock is held time: kept within the sequence's budget.
  void hold(double seconds) {
    if (off_ != 0) seconds = std::min(seconds, wrongBudget_ - wrongHeld_);
    if (seconds < 5) return;
    steps_.push_back({Kind::run, seconds});
    pass(seconds);
  }
  void stepClock(double seconds) {
    if (seconds == 0) return;
    // The notice may come late, or never (a virtual machine restored): the readings show the step first.
    const double notice = chance(0.5) ? 0 : chance(0.5) ? pick(1, 8) * 15.0 : test::noNotice;
    steps_.push_back({Kind::clockStep, seconds, notice});
    off_ += seconds;
    if (off_ == 0) wrongHeld_ = 0;
    pass(std::max(notice, 0.0));
  }
  // Asleep, a wrong clock holds nothing: ahead or behind, it may sleep days.
  void sleep() {
    const double asleep = pick(2, off_ == 0 ? 7 * 24 : 60) * hour;
    const double late = off_ == 0 ? pick(0, 6) * 10 * minute : 0;
    steps_.push_back({Kind::sleep, asleep, late});
    elapsed_ += asleep;
    pass(late);
  }
  // Switched off, app usage is sometimes followed by a start with a clock behind.
  void switchAppUsage() {
    const bool on = chance(0.5);
    steps_.push_back({Kind::appUsage, 0, 0, on ? 1.0 : 0.0});
    if (on || off_ != 0 || !chance(0.5)) return;
    hold(pick(10, 120) * minute);
    const double behind[] = {-3 * hour, -25 * hour, -3 * day, -30 * day};
    start(pick(1, 120) * minute, behind[pick(0, 3)], false);
  }
  void start(double gap, double offset, bool failing) {
    // A failed start recovers while the program runs, or the program quits first and starts again.
    const bool quits = failing && chance(0.3);
    const double runs = failing ? pick(1, 30) * minute : 0;
    steps_.push_back({quits ? Kind::failedRun : failing ? Kind::failedStart : Kind::start, gap, runs, offset});
    if (offset != off_ || gap > 0) wrongHeld_ = 0;
    elapsed_ += gap;
    off_ = offset;
    pass(runs);
    copyRuns_ = false;
  }
  // Set right; after a clock ahead by days at most, sometimes on through the dates it used.
  void setRight() {
    const double was = off_;
    stepClock(-off_);
    // After a clock ahead, sometimes the time server's: it says the clock is right for a while.
    if (was > 0 && chance(0.3)) {
      steps_.push_back({Kind::synchronized, 0, 0, 1});
      hold(pick(1, 60) * minute);
      steps_.push_back({Kind::synchronized, 0, 0, 0});
    }
    if (was > 0 && was <= 7 * day && chance(0.3)) hold(was + pick(1, 6) * hour);
  }
  // For one to three weeks, each day three hours at the right clock, then a start with a clock two days
  // ahead or behind for an hour.
  void alternate() {
    const double wrong = (chance(0.5) ? 2 : -2) * day;
    for (int d = pick(7, 21); d > 0; --d) {
      start(17 * hour, 0, false);
      hold(3 * hour);
      start(minute, wrong, false);
      steps_.push_back({Kind::run, hour});
      pass(hour);
    }
  }
  // A day of use every five weeks, two to four times.
  void visitEveryFiveWeeks() {
    for (int visit = pick(2, 4); visit > 0; --visit) {
      start(5 * 7 * day, 0, false);
      hold(8 * hour);
    }
  }
  // A boot at the right clock records a while; the next boot's clock is minutes to hours behind what it
  // recorded (a clock that lost a few minutes, a hardware clock kept in local time). The time server's word
  // comes never, in its first minute, after minutes or hours, or in a later run of that boot.
  void bootBehind() {
    start(pick(1, 48) * hour, 0, false);
    hold(pick(10, 180) * minute);
    const double behind = chance(0.5) ? pick(2, 59) * minute : pick(60, 6 * 60) * minute;
    start(pick(0, 10) * minute, -behind, false);
    switch (pick(0, 4)) {
      case 0: hold(pick(1, 30) * hour); return;
      case 1: hold(pick(5, 59)); break;
      case 2: hold(pick(1, 59) * minute); break;
      case 3: hold(pick(1, 8) * hour); break;
      default:
        hold(pick(1, 59) * minute);
        steps_.push_back({Kind::restart});
        hold(pick(1, 59) * minute);
        break;
    }
    steps_.push_back({Kind::synchronized, 0, 0, 1});
    stepClock(-off_);
    hold(pick(1, 60) * minute);
    steps_.push_back({Kind::synchronized, 0, 0, 0});
  }
  void takeover(double offset) {
    steps_.push_back({Kind::takeover, 0, 0, offset});
    wrongHeld_ = 0;
    off_ = offset;
    // The copy's clock is its own: steps, sleeps and restarts of the machine's are not played on it.
    copyRuns_ = true;
  }
  void pass(double seconds) {
    elapsed_ += seconds;
    if (off_ != 0) wrongHeld_ += seconds;
  }

  std::mt19937 random_;
  double wrongBudget_;
  std::mt19937 ownRandom_;
  std::vector<Step> steps_;
  std::size_t closing_ = 0;
  double off_ = 0;
  double wrongHeld_ = 0;
  double elapsed_ = test::clockCaseSetup;
  bool copyRuns_ = false;
};

// Plays a sequence after three hours recorded at the right clock and checks, as it goes and at the
// end, the rules that protect the history:
// - no minute recorded at the right clock is lost (it is stored, kept aside or within a day's
//   summary), but for what a clock set back by less than a day gives up more than an hour ahead of
//   it, and what Delete History takes;
// - nothing is written dated at a clock judged behind;
// - the believed time never lies ahead of the furthest clock read, moved on by running time;
// - after each return to the right clock (a set-right, a start or a wake), at least 50 of the next
//   60 minutes are recorded; after a start at the right clock, at least 58 of them hold its own figures
//   but for the minutes its start found held, which a clock set back within the hour waits through, or
//   vouched for by the history, beside which it records;
// - no minute of any table, kept aside or not, holds more than 60 s, after any step;
// - after the forty closing days, no minute row is older than 34 days and no stored row lies ahead of
//   the right time, and the file passes its checks;
// - at the end of the last day at the right clock no minute recorded at the right clock is kept aside,
//   but where a wrong clock recorded at its date;
// - at each start, and at the end, a minute recorded at the right clock while the history believed it that is
//   shown holds what the right clock recorded: another clock's rows never hide it for good, but for a doubted
//   clock more than a day behind the believed time, which records over what it finds.
// A history that Delete History began at a wrong clock goes on from what the deleted one remembered of
// the clocks: where that believed the wrong clock's time, a clock far ahead of it is believed only once
// it has run two days, and until then minute detail folds, and what is kept aside comes back, only as
// far as the believed time has gone.
class SequencePlayer : public test::ClockCasePlayer {
 public:
  std::optional<std::string> check(const std::vector<Step>& steps) {
    SetUp();
    interval_ = 15;
    recordOnce();
    run(test::clockCaseSetup);
    keepTrueMinutes(realNow() - test::clockCaseSetup, believed());
    furthest_ = clock().now();
    boot_ = platform_.manualClock().boot();
    continuous_ = platform_.manualClock().continuous();
    for (const Step& step : steps) {
      // Each stretch of running between the steps records figures of its own.
      if (step.kind != Kind::run) gpu_ = 0.001 * static_cast<double>(++stretches_ % 997);
      const Date before = realNow();
      const double offBefore = clockOff();
      const std::int64_t from = clock().now().minuteFloor();
      const std::int64_t to = (clock().now() + step.seconds).minuteCeil() + 1;
      const std::int64_t rowsBefore = step.kind == Kind::run ? rowsBetween(from, to) : 0;
      believedBefore_ = believed();
      play(step);
      noteWrongClock(step);
      if (step.kind == Kind::run && behind() && rowsBetween(from, to) != rowsBefore) {
        return std::string("behind: rows written dated at a clock judged behind");
      }
      if (const std::optional<std::string> broken = believedBeyondTheClocks()) return broken;
      if (const std::optional<std::string> broken = afterStep(step, before, offBefore)) return broken;
      // Checked as it goes: a minute folded into its day's row no longer shows what it held.
      if (const std::optional<std::string> broken = overfull()) return broken;
      if (const std::optional<std::string> broken = hiddenBelowTheMark()) return broken;
      if (step.kind == Kind::start) {
        if (const std::optional<std::string> broken = hiddenTrueMinutes()) return broken;
      }
    }
    recorder_->flush();
    deliver();
    return atEnd();
  }
  void TestBody() override {}

 private:
  Date realNow() { return platform_.manualClock().now() - off_; }
  double clockOff() { return clock().now() - realNow(); }
  bool right() { return std::abs(clockOff()) < 1; }
  std::optional<double> meta(int key) { return real(QStringLiteral("SELECT value FROM meta WHERE key = %1").arg(key)); }
  // The last judgement believed the clock.
  bool believed() { return meta(26) == 1.0; }
  // The last judgement found the clock more than a day behind a floor the system's word set.
  bool behind() {
    const std::optional<double> readAt = meta(16);
    const std::optional<double> floor = meta(18);
    return meta(27) == 1.0 && readAt && floor && *readAt < *floor - day;
  }
  // The furthest clock read moves on by running time within a boot, never by a machine-off gap.
  std::optional<std::string> believedBeyondTheClocks() {
    const ManualClock& machine = platform_.manualClock();
    if (machine.boot() == boot_ && machine.continuous() >= continuous_)
      furthest_ = furthest_ + (machine.continuous() - continuous_);
    boot_ = machine.boot();
    continuous_ = machine.continuous();
    furthest_ = std::max(furthest_, clock().now());
    const std::optional<double> believed = meta(17);
    if (believed && *believed > furthest_.secondsSince1970 + 1) {
      return "beyond: the believed time lies " + std::to_string((*believed - furthest_.secondsSince1970) / hour) +
             " h beyond the furthest clock read";
    }
    return std::nullopt;
  }

  std::optional<std::string> afterStep(const Step& step, Date before, double offBefore) {
    // A doubted clock more than a day behind the believed time (one that lost its time) records over what it
    // finds ahead of it, from where it read first: nothing there is shown as it was for certain. A copy that took
    // the history over is judged at its first write, within the run after it. So does a clock believed at a start
    // behind the believed time (one that goes on from a clock set back before the machine was off).
    const std::optional<double> readAt = meta(16);
    const std::optional<double> believedAt = meta(17);
    const bool behindBelieved = readAt && believedAt && *believedAt - *readAt > WallClockTrust::steadySeconds;
    if (behindBelieved && (believed() ? step.kind == Kind::start : *believedAt - *readAt > day)) {
      const Date from = std::min(Date::fromSeconds(*readAt), before + offBefore);
      for (auto m = trueMinutes_.lower_bound(from.minuteFloor()); m != trueMinutes_.end(); ++m) {
        m->second.believed = false;
      }
    }
    if (step.kind != Kind::run) {
      // Less than a day behind the right time, a clock set while running is believed, and it gives up
      // what lies more than an hour ahead of it. A step is judged as soon as the readings show it.
      const double ranAfterStep = step.kind == Kind::clockStep ? std::max(step.noticeAfter, 0.0) : 0;
      const Date wallAfter = clock().now() - ranAfterStep;
      const bool running = step.kind == Kind::clockStep || step.kind == Kind::takeover;
      if (running && clockOff() < -1 && clockOff() > -day) {
        trueMinutes_.erase(
            trueMinutes_.upper_bound((wallAfter + HistoryRetention::aheadLimitSeconds).minuteFloor() - 1),
            trueMinutes_.end());
      }
      const bool returned = step.kind == Kind::start || step.kind == Kind::failedStart ||
                            step.kind == Kind::failedRun || step.kind == Kind::takeover || step.kind == Kind::sleep ||
                            (step.kind == Kind::clockStep && std::abs(offBefore) >= 1);
      returnedAt_.reset();
      if (returned && right()) {
        const double ran = step.kind == Kind::sleep         ? step.noticeAfter
                           : step.kind == Kind::failedStart ? step.noticeAfter
                                                            : ranAfterStep;
        returnedAt_ = realNow() - ran;
        ranSince_ = ran;
        startedRight_.reset();
        if (step.kind == Kind::start) startedRight_ = held(returnedAt_->minuteCeil());
      }
      if (step.kind == Kind::failedStart && right()) keepTrueMinutes(realNow() - step.noticeAfter, false);
      if (step.kind == Kind::deleteHistory) {
        trueMinutes_.clear();
        begunWrong_ = !right();
      }
      return std::nullopt;
    }
    if (!right()) return std::nullopt;
    keepTrueMinutes(before, believedBefore_ && believed());
    if (!returnedAt_) return std::nullopt;
    ranSince_ += step.seconds;
    if (ranSince_ < hour + minute) return std::nullopt;
    const std::int64_t first = returnedAt_->minuteCeil();
    returnedAt_.reset();
    const auto recorded = integer(QStringLiteral("SELECT count(*) FROM minutes WHERE minute >= %1 AND minute < %2 "
                                                 "AND observed_s > 0")
                                      .arg(first)
                                      .arg(first + 60));
    if (recorded.value_or(0) < 50) {
      return "missing after a return: " + std::to_string(60 - recorded.value_or(0)) +
             " of the 60 minutes after a return to the right clock";
    }
    if (startedRight_) {
      // The minutes held at the start that still hold another stretch's figures, and those of this one.
      std::int64_t own = 0;
      std::int64_t waited = 0;
      for (std::int64_t m = first; m < first + 60; ++m) {
        const std::optional<double> figure =
            real(QStringLiteral("SELECT CASE WHEN gpu_s > 0 THEN gpu_sum / gpu_s END FROM minutes WHERE minute = %1")
                     .arg(m));
        const bool ours = figure && std::abs(*figure - *gpu_) < 1e-6;
        if (ours) ++own;
        if (!ours && figure && startedRight_->count(m)) ++waited;
      }
      startedRight_.reset();
      if (own + waited < 58) {
        return "waited after a start: " + std::to_string(60 - own - waited) +
               " of the 60 minutes after a start at the right clock free and not recorded by it";
      }
    }
    return std::nullopt;
  }

  // The minutes of [from, from + 60) that hold a row of system minutes, or one the history vouches for, set
  // aside to come back there before any other (the clock records beside it meanwhile).
  std::set<std::int64_t> held(std::int64_t from) {
    std::set<std::int64_t> minutes;
    for (const QString& m : file().texts(QStringLiteral("SELECT minute FROM minutes WHERE minute >= %1 AND minute < %2 "
                                                        "UNION SELECT minute FROM aside_minutes WHERE dated_wrong = %3 "
                                                        "AND minute >= %1 AND minute < %2")
                                             .arg(from)
                                             .arg(from + 60)
                                             .arg(HistoryAside::vouched))) {
      minutes.insert(m.toLongLong());
    }
    return minutes;
  }

  // The dates a wrong clock ran through during a step: it may have recorded there, also before the
  // notice of its step came.
  void noteWrongClock(const Step& step) {
    const double ran = step.kind == Kind::run ? step.seconds
                       : step.kind == Kind::failedStart || step.kind == Kind::failedRun || step.kind == Kind::sleep ||
                               step.kind == Kind::clockStep
                           ? std::max(step.noticeAfter, 0.0)
                           : 0;
    if (ran > 0 && !right()) wrongDates_.emplace_back((clock().now() - ran).minuteFloor(), clock().now().minuteCeil());
  }
  bool wrongClockRanAt(std::int64_t minute) const {
    return std::any_of(wrongDates_.begin(), wrongDates_.end(),
                       [minute](const auto& dates) { return minute >= dates.first && minute <= dates.second; });
  }

  // The minutes the right clock recorded since `from`, closed by now, with what they hold, and whether the
  // history believed the clock all along.
  void keepTrueMinutes(Date from, bool believedAllAlong) {
    test::RawSQLite db = file();
    for (const QString& row : db.texts(QStringLiteral("SELECT minute || ' ' || %1 FROM minutes WHERE minute >= %2 AND "
                                                      "minute < %3 AND observed_s > 0")
                                           .arg(figures)
                                           .arg(from.minuteCeil())
                                           .arg(realNow().minuteFloor()))) {
      trueMinutes_.insert_or_assign(row.section(QLatin1Char(' '), 0, 0).toLongLong(),
                                    Recorded{row.section(QLatin1Char(' '), 1), believedAllAlong});
    }
  }

  std::optional<std::string> atEnd() {
    test::RawSQLite db = file();
    if (db.texts(QStringLiteral("PRAGMA quick_check")) != QStringList{QStringLiteral("ok")}) {
      return std::string("file: it fails its check");
    }
    int lost = 0;
    for (const auto& [m, recorded] : trueMinutes_) {
      const auto kept = db.integer(
          QStringLiteral(
              "SELECT (SELECT count(*) FROM minutes WHERE minute = %1) + (SELECT count(*) FROM aside_minutes "
              "WHERE minute = %1) + (SELECT count(*) FROM day_summaries WHERE start_minute <= %1 AND "
              "end_minute > %1)")
              .arg(m));
      if (kept.value_or(0) == 0) ++lost;
    }
    if (lost > 0) return "lost: " + std::to_string(lost) + " minutes recorded at the right clock";
    const Date end = realNow();
    const Date passed = begunWrong_ ? std::min(end, Date::fromSeconds(meta(17).value_or(end.secondsSince1970))) : end;
    // Kept aside where nothing holds the minute: it came back to no day. Where a wrong clock ran and a day
    // row holds the minute, the wrong clock may have recorded it there.
    int aside = 0;
    for (const auto& [m, recorded] : trueMinutes_) {
      if (m >= passed.minuteFloor()) continue;
      const auto held = db.integer(
          QStringLiteral("SELECT EXISTS (SELECT 1 FROM aside_minutes WHERE minute = %1) AND NOT EXISTS (SELECT 1 FROM "
                         "minutes WHERE minute = %1)")
              .arg(m));
      if (held.value_or(0) == 0) continue;
      const auto folded = db.integer(
          QStringLiteral("SELECT EXISTS (SELECT 1 FROM day_summaries WHERE start_minute <= %1 AND end_minute > %1)")
              .arg(m));
      if (folded.value_or(0) != 0 && wrongClockRanAt(m)) continue;
      ++aside;
    }
    if (aside > 0) return "aside: " + std::to_string(aside) + " minutes recorded at the right clock kept aside";
    if (const std::optional<std::string> broken = hiddenTrueMinutes()) return broken;
    const std::int64_t after = end.minuteFloor();
    // Rows kept aside may lie ahead: what a clock ahead recorded waits there for its time.
    for (const char* table : {"minutes", "app_minutes", "workflow_minutes"}) {
      const auto ahead = db.integer(
          QStringLiteral("SELECT count(*) FROM %1 WHERE minute > %2").arg(QLatin1StringView(table)).arg(after));
      if (ahead.value_or(0) > 0) {
        return "ahead: " + std::to_string(*ahead) + " rows of " + table + " dated ahead of the right time at the end";
      }
    }
    const std::int64_t oldest = (passed - 34 * day).minuteFloor();
    for (const char* table : {"minutes", "app_minutes", "workflow_minutes"}) {
      const auto old = db.integer(
          QStringLiteral("SELECT count(*) FROM %1 WHERE minute < %2").arg(QLatin1StringView(table)).arg(oldest));
      if (old.value_or(0) > 0) {
        return "unfolded: " + std::to_string(*old) + " rows of " + table + " older than 34 days at the end";
      }
    }
    return overfull();
  }

  // Where a minute the right clock recorded while the history believed it is shown, it is shown with what the
  // right clock recorded: another clock's rows never hide it for good. Checked at each start, before the
  // minutes are folded. (What a doubted clock recorded at dates the believed time has not passed, nothing
  // vouches for: a later clock that finds it ahead records over it; so does a clock more than a day behind.)
  std::optional<std::string> hiddenTrueMinutes() {
    if (trueMinutes_.empty()) return std::nullopt;
    int hidden = 0;
    for (const QString& row : file().texts(QStringLiteral("SELECT minute || ' ' || %1 FROM minutes WHERE minute >= %2")
                                               .arg(figures)
                                               .arg(trueMinutes_.begin()->first))) {
      const auto held = trueMinutes_.find(row.section(QLatin1Char(' '), 0, 0).toLongLong());
      if (held != trueMinutes_.end() && held->second.believed &&
          held->second.figures != row.section(QLatin1Char(' '), 1)) {
        ++hidden;
      }
    }
    if (hidden == 0) return std::nullopt;
    return "hidden: " + std::to_string(hidden) + " minutes recorded at the right clock shown with other figures";
  }

  // No row of a minute holds more than 60 s of any kind: observed, or an app's time with or without a
  // memory or CPU figure; nor does a row kept aside, which comes back as it is.
  std::optional<std::string> overfull() {
    QStringList largest;
    for (const char* table : {"minutes", "aside_minutes"}) {
      largest << QStringLiteral("coalesce((SELECT max(observed_s) FROM %1), 0)").arg(QLatin1StringView(table));
    }
    for (const char* table : {"app_minutes", "aside_app_minutes"}) {
      largest << QStringLiteral(
                     "coalesce((SELECT max(max(observed, memory_observed + memory_unavailable, cpu_observed + "
                     "cpu_unavailable)) FROM %1), 0)")
                     .arg(QLatin1StringView(table));
    }
    const double seconds = real(QStringLiteral("SELECT max(%1)").arg(largest.join(QStringLiteral(", ")))).value_or(0);
    if (seconds > 60 + 1e-9) return "full: a minute holds " + std::to_string(seconds) + " s";
    return std::nullopt;
  }

  // Below the mark of what is held (meta key 30) the look for rows that may come back reads nothing: every
  // row kept aside there that may come back (not dated wrong) must lie where a table holds its minute, and every such
  // day that ends by the mark where a table holds a row of it (a day of workflow rows alone ends at the next midnight
  // of the player's calendar, UTC).
  std::optional<std::string> hiddenBelowTheMark() {
    const auto hidden = integer(QStringLiteral(
        "WITH mark(m) AS (SELECT value / 60 FROM meta WHERE key = 30), "
        "kept(minute) AS (SELECT minute FROM aside_minutes WHERE dated_wrong IN (0, 3) UNION SELECT minute FROM "
        "aside_app_minutes WHERE dated_wrong IN (0, 3) UNION SELECT minute FROM aside_workflow_minutes WHERE "
        "dated_wrong IN (0, 3)), "
        "days(s, e) AS (SELECT start_minute, max(coalesce(max(e), (start_minute / 1440 + 1) * 1440), start_minute + "
        "1) FROM (SELECT start_minute, end_minute AS e FROM aside_day_summaries WHERE dated_wrong IN (0, 3) UNION ALL "
        "SELECT start_minute, end_minute FROM aside_app_days WHERE dated_wrong IN (0, 3) UNION ALL SELECT "
        "start_minute, NULL FROM aside_workflow_days WHERE dated_wrong IN (0, 3)) GROUP BY start_minute) "
        "SELECT (SELECT count(*) FROM kept, mark WHERE minute < m "
        "AND NOT EXISTS (SELECT 1 FROM minutes WHERE minute = kept.minute) "
        "AND NOT EXISTS (SELECT 1 FROM app_minutes WHERE minute = kept.minute) "
        "AND NOT EXISTS (SELECT 1 FROM workflow_minutes WHERE minute = kept.minute) "
        "AND NOT EXISTS (SELECT 1 FROM day_summaries WHERE start_minute <= kept.minute AND end_minute > kept.minute) "
        "AND NOT EXISTS (SELECT 1 FROM app_days WHERE start_minute <= kept.minute AND end_minute > kept.minute)) + "
        "(SELECT count(*) FROM days, mark WHERE e <= m "
        "AND NOT EXISTS (SELECT 1 FROM minutes WHERE minute >= s AND minute < e) "
        "AND NOT EXISTS (SELECT 1 FROM app_minutes WHERE minute >= s AND minute < e) "
        "AND NOT EXISTS (SELECT 1 FROM workflow_minutes WHERE minute >= s AND minute < e) "
        "AND NOT EXISTS (SELECT 1 FROM day_summaries WHERE start_minute < e AND end_minute > s) "
        "AND NOT EXISTS (SELECT 1 FROM app_days WHERE start_minute < e AND end_minute > s) "
        "AND NOT EXISTS (SELECT 1 FROM workflow_days WHERE start_minute >= s AND start_minute < e))"));
    if (hidden.value_or(0) > 0) return "held: " + std::to_string(*hidden) + " rows kept aside hidden below the mark";
    return std::nullopt;
  }

  // The figures of a minute, as text: another clock's rows hold others.
  static constexpr const char* figures = "observed_s || ',' || gpu_s || ',' || gpu_sum";
  // The minutes the right clock recorded, with what they held then.
  struct Recorded {
    QString figures;
    bool believed;
  };
  std::map<std::int64_t, Recorded> trueMinutes_;
  // The last judgement before the step played believed the clock.
  bool believedBefore_ = false;
  std::vector<std::pair<std::int64_t, std::int64_t>> wrongDates_;
  std::optional<Date> returnedAt_;
  double ranSince_ = 0;
  // After a start at the right clock: the minutes of the hour after it that its start found held.
  std::optional<std::set<std::int64_t>> startedRight_;
  unsigned stretches_ = 0;
  // The history was last begun by Delete History at a wrong clock.
  bool begunWrong_ = false;
  Date furthest_;
  std::uint64_t boot_ = 0;
  double continuous_ = 0;
};

std::optional<std::string> play(const std::vector<Step>& steps) { return SequencePlayer().check(steps); }

// The rule a failure broke: what its message says before the colon.
std::string rule(const std::string& failure) { return failure.substr(0, failure.find(':')); }

// The fewest steps that still break the same rule: steps before the closing days are left out one at
// a time while it still fails, as long as no wrong clock then holds beyond what it held before.
std::vector<Step> shortened(std::vector<Step> steps, std::size_t closing, const std::string& broken) {
  for (bool shorter = true; shorter;) {
    shorter = false;
    for (std::size_t i = 0; i < closing; ++i) {
      if (steps[i].kind == Kind::run || steps[i].kind == Kind::sleep) continue;
      std::vector<Step> fewer = steps;
      fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(i));
      if (const std::optional<std::string> still = play(fewer); still && rule(*still) == rule(broken)) {
        steps = std::move(fewer);
        --closing;
        shorter = true;
        break;
      }
    }
  }
  return steps;
}

// A sequence as a row of the clock table, and as tw-scenario scripts where one copy plays it all.
std::string replayable(const std::vector<Step>& steps) {
  const char* kinds[] = {"run",         "clockStep", "restart",   "sleep",         "start",       "takeover",
                         "failedStart", "appUsage",  "failedRun", "deleteHistory", "synchronized"};
  std::ostringstream row;
  row << "clock table row:\n  {";
  for (const Step& step : steps) {
    row << "{Kind::" << kinds[static_cast<int>(step.kind)] << ", " << step.seconds << ", " << step.noticeAfter << ", "
        << step.offset << "}, ";
  }
  row << "}\n";
  if (std::none_of(steps.begin(), steps.end(), [](const Step& step) { return step.kind == Kind::takeover; })) {
    int run = 0;
    for (const QJsonObject& script : test::clockCaseScripts(steps, Date::fromSeconds(1772452800))) {
      row << "tw-scenario script " << ++run << ":\n" << QJsonDocument(script).toJson().toStdString();
    }
  }
  return row.str();
}

// Seeds are pinned; TW_CLOCK_SEEDS=FIRST-LAST tries others. One test a seed, so shards split them.
std::vector<unsigned> seeds() {
  unsigned first = 1;
  unsigned last = 200;
  if (const char* range = std::getenv("TW_CLOCK_SEEDS")) {
    const QStringList bounds = QString::fromLatin1(range).split(QLatin1Char('-'));
    if (bounds.size() == 2) {
      first = bounds[0].toUInt();
      last = bounds[1].toUInt();
    }
  }
  std::vector<unsigned> all;
  for (unsigned seed = first; seed <= last; ++seed) all.push_back(seed);
  return all;
}

class HistoryClockSequence : public testing::TestWithParam<unsigned> {};

TEST_P(HistoryClockSequence, LosesNothingAndRecordingAndRetentionGoOn) {
  const unsigned seed = GetParam();
  SequenceMaker maker(seed);
  const std::vector<Step> steps = maker.make();
  if (const std::optional<std::string> broken = play(steps)) {
    const std::vector<Step> fewest = shortened(steps, maker.closing(), *broken);
    ADD_FAILURE() << "seed " << seed << ": " << *broken << "\nshortest: " << play(fewest).value_or("passes?") << "\n"
                  << replayable(fewest);
  }
}

INSTANTIATE_TEST_SUITE_P(Random, HistoryClockSequence, testing::ValuesIn(seeds()),
                         [](const testing::TestParamInfo<unsigned>& info) {
                           return "seed" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace tw
