#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "history/ClockCasePlayer.h"
#include "history/ClockCaseScripts.h"
#include "history/HistoryRetention.h"

namespace tw {
namespace {

using Step = test::ClockCaseStep;
using Kind = Step::Kind;
constexpr double minute = 60;
constexpr double hour = 3600;
constexpr double day = 24 * hour;
constexpr double twoYears = 63072000;
// A wrong clock runs less than this, asleep or awake: one that holds a day is believed.
constexpr double wrongBudget = 19 * hour;

// What a machine's clock and the program go through: one to five runs with gaps of up to ten days
// between them, a start's clock right or days to years ahead; within a run, steps ahead, set-rights,
// sleeps with the wake notice up to an hour late, restarts and a copy with its own clock taking the
// history over. Every sequence ends with a start at the right clock that holds 25 hours.
class SequenceMaker {
 public:
  // The start at the right clock, and its day, that end every sequence.
  static constexpr std::size_t closingSteps = 4;

  explicit SequenceMaker(unsigned seed) : random_(seed) {}

  std::vector<Step> make() {
    const int runs = pick(1, 5);
    for (int run = 0; run < runs; ++run) {
      if (run > 0) start(chance(0.3) ? pick(0, 2) * hour : pick(0, 10 * 24) * hour, wrongOffset(0.4));
      const int events = pick(1, 6);
      for (int event = 0; event < events; ++event) {
        hold(pick(1, 120) * minute);
        if (copyRuns_) continue;
        switch (pick(0, 5)) {
          case 0:
            if (wrongHeld_ < wrongBudget - hour) stepClock(wrongOffset(1));
            break;
          case 1:
            if (off_ != 0) stepClock(-off_);
            break;
          case 2: sleep(); break;
          case 3: steps_.push_back({Kind::restart}); break;
          case 4: takeover(wrongOffset(0.5)); break;
          default: break;
        }
      }
    }
    start(pick(0, 48) * hour, 0);
    steps_.push_back({Kind::run, 65 * minute});
    steps_.push_back({Kind::sleep, 23 * hour});
    steps_.push_back({Kind::run, 65 * minute});
    return steps_;
  }

 private:
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool chance(double p) { return std::bernoulli_distribution(p)(random_); }
  // Two days, a week or two years ahead, with probability `p`; else the right time.
  double wrongOffset(double p) {
    if (!chance(p)) return 0;
    const double offsets[] = {2 * day, 7 * day, twoYears};
    return offsets[pick(0, 2)];
  }

  // Running time under a wrong clock is held time: kept short of a day.
  void hold(double seconds) {
    if (off_ != 0) seconds = std::min(seconds, wrongBudget - wrongHeld_);
    if (seconds < 5) return;
    steps_.push_back({Kind::run, seconds});
    if (off_ != 0) wrongHeld_ += seconds;
  }
  void stepClock(double seconds) {
    if (seconds == 0) return;
    steps_.push_back({Kind::clockStep, seconds});
    off_ += seconds;
    if (off_ == 0) wrongHeld_ = 0;
  }
  void sleep() {
    const double asleep = off_ == 0 ? pick(2, 7 * 24) * hour : std::min(2 * hour, wrongBudget - wrongHeld_ - hour);
    if (asleep < hour) return;
    const double late = pick(0, 6) * 10 * minute;
    steps_.push_back({Kind::sleep, asleep, off_ == 0 ? late : 0});
    if (off_ != 0) wrongHeld_ += asleep;
  }
  void start(double gap, double offset) {
    steps_.push_back({Kind::start, gap, 0, offset});
    if (offset != off_ || gap > 0) wrongHeld_ = 0;
    off_ = offset;
    copyRuns_ = false;
  }
  void takeover(double offset) {
    steps_.push_back({Kind::takeover, 0, 0, offset});
    wrongHeld_ = 0;
    off_ = offset;
    // The copy's clock is its own: steps, sleeps and restarts of the machine's are not played on it.
    copyRuns_ = true;
  }

  std::mt19937 random_;
  std::vector<Step> steps_;
  double off_ = 0;
  double wrongHeld_ = 0;
  bool copyRuns_ = false;
};

// Plays a sequence after three hours recorded at the right clock and checks, as it goes and at the
// end, the rules that protect the history: no minute recorded at the right clock is lost; after
// each return to the right clock (a set-right, a start or a wake) at most 10 of the next 60 minutes
// are missing; after a day at the right clock nothing dated ahead of it remains; the file passes
// its checks and no minute holds more than 60 s.
class SequencePlayer : public test::ClockCasePlayer {
 public:
  std::optional<std::string> check(const std::vector<Step>& steps) {
    SetUp();
    interval_ = 15;
    recordOnce();
    run(test::clockCaseSetup);
    keepTrueMinutes(realNow() - test::clockCaseSetup);
    for (const Step& step : steps) {
      const Date before = realNow();
      const double offBefore = clockOff();
      play(step);
      if (const std::optional<std::string> broken = afterStep(step, before, offBefore)) return broken;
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

  std::optional<std::string> afterStep(const Step& step, Date before, double offBefore) {
    if (step.kind != Kind::run) {
      const bool returned = step.kind == Kind::start || step.kind == Kind::takeover || step.kind == Kind::sleep ||
                            (step.kind == Kind::clockStep && std::abs(offBefore) >= 1);
      returnedAt_.reset();
      if (returned && right()) {
        returnedAt_ = realNow() - (step.kind == Kind::sleep ? step.noticeAfter : 0);
        ranSince_ = step.kind == Kind::sleep ? step.noticeAfter : 0;
      }
      return std::nullopt;
    }
    if (!right()) return std::nullopt;
    keepTrueMinutes(before);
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
    return std::nullopt;
  }

  // The minutes the right clock recorded since `from`, closed by now.
  void keepTrueMinutes(Date from) {
    test::RawSQLite db = file();
    for (const QString& m : db.texts(QStringLiteral("SELECT minute FROM minutes WHERE minute >= %1 AND minute < %2 "
                                                    "AND observed_s > 0")
                                         .arg(from.minuteCeil())
                                         .arg(realNow().minuteFloor()))) {
      trueMinutes_.insert(m.toLongLong());
    }
  }

  std::optional<std::string> atEnd() {
    test::RawSQLite db = file();
    if (db.texts(QStringLiteral("PRAGMA quick_check")) != QStringList{QStringLiteral("ok")}) {
      return std::string("file: it fails its check");
    }
    const Date end = realNow();
    const std::int64_t detailStart = HistoryRetention::detailStartMinute(end, QTimeZone::utc());
    int lost = 0;
    for (const std::int64_t m : trueMinutes_) {
      const QString kept = m >= detailStart ? QStringLiteral("SELECT count(*) FROM minutes WHERE minute = %1").arg(m)
                                            : QStringLiteral(
                                                  "SELECT count(*) FROM day_summaries WHERE start_minute <= %1 AND "
                                                  "end_minute > %1")
                                                  .arg(m);
      if (db.integer(kept).value_or(0) == 0) ++lost;
    }
    if (lost > 0) return "lost: " + std::to_string(lost) + " minutes recorded at the right clock";
    const std::int64_t after = end.minuteFloor();
    for (const char* table : {"minutes", "app_minutes", "workflow_minutes"}) {
      const auto ahead = db.integer(
          QStringLiteral("SELECT count(*) FROM %1 WHERE minute > %2").arg(QLatin1StringView(table)).arg(after));
      if (ahead.value_or(0) > 0) {
        return "ahead: " + std::to_string(*ahead) + " rows of " + table +
               " dated ahead of the right time after a day at it";
      }
    }
    const double largest = db.real(QStringLiteral("SELECT max(coalesce((SELECT max(observed_s) FROM minutes), 0), "
                                                  "coalesce((SELECT max(observed) FROM app_minutes), 0))"))
                               .value_or(0);
    if (largest > 60 + 1e-9) return "full: a minute holds " + std::to_string(largest) + " s";
    return std::nullopt;
  }

  std::set<std::int64_t> trueMinutes_;
  std::optional<Date> returnedAt_;
  double ranSince_ = 0;
};

std::optional<std::string> play(const std::vector<Step>& steps) { return SequencePlayer().check(steps); }

// Whether a sequence keeps what the maker keeps: a wrong clock held less than a day, and a copy
// that took the history over running until the next start.
bool wellMade(const std::vector<Step>& steps) {
  double off = 0;
  double wrongHeld = 0;
  bool copyRuns = false;
  for (const Step& step : steps) {
    switch (step.kind) {
      case Kind::run:
      case Kind::sleep:
        if (off != 0) wrongHeld += step.seconds + step.noticeAfter;
        break;
      case Kind::clockStep: off += step.seconds; break;
      case Kind::start:
        if (step.offset != off || step.seconds > 0) wrongHeld = 0;
        off = step.offset;
        copyRuns = false;
        break;
      case Kind::takeover:
        wrongHeld = 0;
        off = step.offset;
        break;
      case Kind::restart: break;
    }
    if (copyRuns && step.kind != Kind::run && step.kind != Kind::start) return false;
    if (step.kind == Kind::takeover) copyRuns = true;
    if (off == 0) wrongHeld = 0;
    if (wrongHeld > wrongBudget) return false;
  }
  return true;
}

// The rule a failure broke: what its message says before the colon.
std::string rule(const std::string& failure) { return failure.substr(0, failure.find(':')); }

// The fewest steps that still break the same rule: steps before the closing day at the right clock
// are left out one at a time while it still fails.
std::vector<Step> shortened(std::vector<Step> steps, const std::string& broken) {
  for (bool shorter = true; shorter;) {
    shorter = false;
    for (std::size_t i = 0; i + SequenceMaker::closingSteps < steps.size(); ++i) {
      std::vector<Step> fewer = steps;
      fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(i));
      if (!wellMade(fewer)) continue;
      if (const std::optional<std::string> still = play(fewer); still && rule(*still) == rule(broken)) {
        steps = std::move(fewer);
        shorter = true;
        break;
      }
    }
  }
  return steps;
}

// A sequence as a row of the clock table, and as tw-scenario scripts where one copy plays it all.
std::string replayable(const std::vector<Step>& steps) {
  const char* kinds[] = {"run", "clockStep", "restart", "sleep", "start", "takeover"};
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

// Seeds are pinned; TW_CLOCK_SEEDS=FIRST-LAST tries others.
std::pair<unsigned, unsigned> seeds() {
  if (const char* range = std::getenv("TW_CLOCK_SEEDS")) {
    const QStringList bounds = QString::fromLatin1(range).split(QLatin1Char('-'));
    if (bounds.size() == 2) return {bounds[0].toUInt(), bounds[1].toUInt()};
  }
  return {1, 200};
}

TEST(HistoryClockSequence, RandomClockSequencesLoseNothingAndRecordingGoesOn) {
  const auto [first, last] = seeds();
  for (unsigned seed = first; seed <= last; ++seed) {
    const std::vector<Step> steps = SequenceMaker(seed).make();
    if (const std::optional<std::string> broken = play(steps)) {
      const std::vector<Step> fewest = shortened(steps, *broken);
      ADD_FAILURE() << "seed " << seed << ": " << *broken << "\nshortest: " << play(fewest).value_or("passes?") << "\n"
                    << replayable(fewest);
    }
  }
}

}  // namespace
}  // namespace tw
