#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "history/ClockCasePlayer.h"

namespace tw::test {

// Ways people use their machines over weeks, and clocks that go wrong in them, played through the
// recorder, the store and the real history file after three hours recorded at the right clock (the
// seed), app usage recorded, a sample every 15 s.
class ClockPatternPlayer : public ClockCasePlayer {
 protected:
  using Step = ClockCaseStep;

  void SetUp() override {
    ClockCasePlayer::SetUp();
    interval_ = 15;
    beforeSeed();
    recordOnce();
    seedFrom_ = realNow().minuteCeil();
    run(clockCaseSetup);
    seedTo_ = realNow().minuteFloor();
  }

  // What a test changes before the seed is recorded.
  virtual void beforeSeed() {}

  Date realNow() { return platform_.manualClock().now() - off_; }
  void playAll(const std::vector<Step>& steps) {
    for (const Step& step : steps) play(step);
    recorder_->flush();
    deliver();
  }
  std::int64_t count(const QString& sql) { return integer(sql).value_or(-1); }
  // Minutes of [from, to) recorded before, still there as minutes, kept aside or within a day's summary.
  std::int64_t keptBetween(std::int64_t from, std::int64_t to) {
    return count(QStringLiteral("SELECT count(*) FROM (SELECT minute FROM minutes WHERE minute >= %1 AND minute < %2 "
                                "UNION SELECT minute FROM aside_minutes WHERE minute >= %1 AND minute < %2)")
                     .arg(from)
                     .arg(to)) +
           count(QStringLiteral("SELECT coalesce(sum(min(end_minute, %2) - max(start_minute, %1)), 0) FROM "
                                "day_summaries WHERE end_minute > %1 AND start_minute < %2")
                     .arg(from)
                     .arg(to));
  }
  std::int64_t recordedBetween(Date from, Date to) {
    return count(QStringLiteral("SELECT count(*) FROM minutes WHERE minute >= %1 AND minute < %2 AND observed_s > 0")
                     .arg(from.minuteCeil())
                     .arg(to.minuteFloor()));
  }
  // Retention on time: no minute row older than 34 days and none ahead of the right time.
  void expectRetentionOnTime() {
    const Date end = realNow();
    for (const char* table : {"minutes", "app_minutes", "workflow_minutes"}) {
      EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %1 WHERE minute < %2")
                          .arg(QLatin1StringView(table))
                          .arg((end - 34 * clockSpans::day).minuteFloor())),
                0)
          << table << " older than 34 days";
    }
    for (const char* table : {"minutes", "app_minutes", "aside_minutes", "aside_app_minutes"}) {
      EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %1 WHERE minute > %2")
                          .arg(QLatin1StringView(table))
                          .arg(end.minuteFloor())),
                0)
          << table << " ahead of the right time";
    }
    EXPECT_GT(count(QStringLiteral("SELECT count(*) FROM day_summaries")), 0);
    EXPECT_GT(count(QStringLiteral("SELECT count(*) FROM app_days")), 0);
  }

  std::int64_t seedFrom_ = 0;
  std::int64_t seedTo_ = 0;
};

}  // namespace tw::test
