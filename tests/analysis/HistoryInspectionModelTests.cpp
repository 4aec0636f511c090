/*
 * Drives HistoryInspectionModel through loading a day, selecting minutes in it and receiving the
 * answers, with time moved by hand. The model asks a fake history for its reads; the fake notes
 * each request and puts the answer on a manual scheduler, so nothing arrives until a test calls
 * advance(). Most cases turn on answers that come too late: after a newer request, a reset, a
 * change of the generation number or the end of the model. A final test checks the coverage note
 * of InspectedInterval by itself.
 */
#include <gtest/gtest.h>

#include <QObject>
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "analysis/HistoryInspectionModel.h"
#include "platform/fake/ManualClock.h"
#include "platform/fake/ManualScheduler.h"

namespace tw {
namespace {

// 2025-03-03 00:00 UTC, and the minute the day's first minute is.
constexpr std::int64_t dayStartMinute = 29016000;
// Holds for the days used here because they are UTC days, which have no clock changes.
constexpr std::int64_t minutesPerDay = 1440;

// The end is the start of the next day, so yesterday's interval ends exactly where today's begins.
DateInterval dayAt(std::int64_t startMinute) {
  return {Date::fromMinute(startMinute), Date::fromMinute(startMinute + minutesPerDay)};
}

// The day as the store answers it: `selectableEnd` minutes after its start, one row per minute.
InspectedDay inspected(const DateInterval& day, std::int64_t selectable = minutesPerDay, bool detail = true) {
  // The selectable minutes run from the day's first minute up to, but not including, the third
  // value. With `detail` a single row, for the first minute, is enough for these tests; without it
  // the list stays empty.
  InspectedDay result{day, day.start.minuteCeil(), day.start.minuteCeil() + selectable, detail, {}};
  if (detail) result.minutes.push_back(MinuteSummary{result.firstMinute, {}});
  return result;
}

// `end` is exclusive: 10 to 20 counts 10 recorded minutes. Since the bounds are part of the value,
// comparing with the model's interval shows which read it came from.
InspectedInterval intervalOf(std::int64_t first, std::int64_t end) {
  InspectedInterval interval;
  interval.first = first;
  interval.end = end;
  interval.recordedMinutes = static_cast<int>(end - first);
  return interval;
}

// A history that answers each read after the delay the test chose for it, on the manual scheduler,
// so reads can finish in any order.
class FakeInspectionSource {
 public:
  // Keeps a reference, so the scheduler must outlive this object.
  explicit FakeInspectionSource(ManualScheduler& scheduler) : scheduler_(scheduler) {}

  // The delays of the next reads, in order; 1 s once they are used up.
  std::deque<double> delays;
  // How the day reads answer; by default the whole day with minute detail.
  std::function<InspectedDayResult(const DateInterval&)> dayAnswer = [](const DateInterval& day) {
    // Tests replace this function to change the answer. It is called when a read is requested, not
    // when the answer is delivered, so a replacement leaves outstanding reads as they were.
    return InspectedDayResult{inspected(day), std::nullopt};
  };
  std::function<InspectedIntervalResult(std::int64_t, std::int64_t)> intervalAnswer = [](std::int64_t first,
                                                                                         std::int64_t end) {
    return InspectedIntervalResult{intervalOf(first, end), std::nullopt};
  };
  // Filled at the time of the request, so reads whose answers are later dropped are listed too.
  std::vector<DateInterval> dayReads;
  std::vector<std::pair<std::int64_t, std::int64_t>> intervalReads;

  // Both functions capture `this`: the fake must stay where it is for as long as the model can ask
  // for a read.
  HistoryInspectionSource source() {
    return {[this](const DateInterval& day, QObject* context, HistoryInspectionSource::DayDone done) {
              dayReads.push_back(day);
              InspectedDayResult result = dayAnswer(day);
              // The callback and the result are copied into the scheduled task, as both parameters
              // are gone by the time it runs. The caller's context object is handed to the
              // scheduler along with it.
              scheduler_.schedule(nextDelay(), context, [done, result] { done(result); });
            },
            [this](std::int64_t first, std::int64_t end, QObject* context, HistoryInspectionSource::IntervalDone done) {
              intervalReads.emplace_back(first, end);
              InspectedIntervalResult result = intervalAnswer(first, end);
              scheduler_.schedule(nextDelay(), context, [done, result] { done(result); });
            }};
  }

 private:
  // Day and interval reads draw from the same queue in the order they are requested. With {5, 1},
  // the first read takes 5 s, the second 1 s, and later ones the default 1 s.
  double nextDelay() {
    if (delays.empty()) return 1;
    const double delay = delays.front();
    delays.pop_front();
    return delay;
  }

  ManualScheduler& scheduler_;
};

// The members depend on one another in the order they are declared: clock, scheduler, fake, model.
// The model is declared last, so it is built from a finished fake and destroyed before the things
// it uses.
class HistoryInspectionModelTest : public ::testing::Test {
 protected:
  // The model gets a function and not a number, so a test can raise `generation_` while a read is
  // under way and the model sees the new value.
  HistoryInspectionModelTest()
      : model_(std::make_unique<HistoryInspectionModel>(fake_.source(), [this] { return generation_; })) {}

  // A loaded day of which the first `selectable` minutes may be selected.
  void openDay(std::int64_t selectable = minutesPerDay, bool detail = true) {
    // This answer stays in place after the helper returns and also serves later loadDay calls in
    // the same test.
    fake_.dayAnswer = [selectable, detail](const DateInterval& day) {
      return InspectedDayResult{inspected(day, selectable, detail), std::nullopt};
    };
    model_->loadDay(today_);
    // One second is the default delay, so `delays` should still be empty here. Tests set their own
    // delays after calling openDay; a leading 5 would otherwise be used up by this read, and the
    // day would not be loaded.
    scheduler_.advance(1);
    // In a helper, a failed ASSERT leaves the helper but not the test that called it.
    ASSERT_TRUE(model_->day());
  }

  ManualClock clock_{Date::fromMinute(dayStartMinute + 600), 1000};
  ManualScheduler scheduler_{clock_};
  FakeInspectionSource fake_{scheduler_};
  // Raised by a test to stand for a history deletion between a request and its answer.
  std::int64_t generation_ = 0;
  const DateInterval today_ = dayAt(dayStartMinute);
  const DateInterval yesterday_ = dayAt(dayStartMinute - minutesPerDay);
  // A pointer, so that one test can destroy the model while a read is still scheduled.
  std::unique_ptr<HistoryInspectionModel> model_;
};

TEST_F(HistoryInspectionModelTest, StartsEmpty) {
  EXPECT_EQ(model_->day(), std::nullopt);
  EXPECT_EQ(model_->interval(), std::nullopt);
  EXPECT_FALSE(model_->loadingDay());
  EXPECT_FALSE(model_->loadingInterval());
  EXPECT_EQ(model_->dayError(), std::nullopt);
  EXPECT_EQ(model_->intervalError(), std::nullopt);
  EXPECT_EQ(model_->selection(), std::nullopt);
}

TEST_F(HistoryInspectionModelTest, OnlyTheLatestDayIsKeptWhenReadsFinishOutOfOrder) {
  // Yesterday's answer is due at 5 s, today's at 1 s.
  fake_.delays = {5, 1};
  model_->loadDay(yesterday_);
  EXPECT_TRUE(model_->loadingDay());
  model_->loadDay(today_);

  scheduler_.advance(1);
  ASSERT_TRUE(model_->day());
  EXPECT_EQ(model_->day()->day, today_);
  // Loading ends with the answer to the latest request, even though yesterday's read is still
  // outstanding.
  EXPECT_FALSE(model_->loadingDay());

  // The first read answers last and is dropped.
  scheduler_.advance(10);
  EXPECT_EQ(model_->day()->day, today_);
  // The superseded read did go out; it is the answer that is ignored.
  EXPECT_EQ(fake_.dayReads, (std::vector<DateInterval>{yesterday_, today_}));
}

TEST_F(HistoryInspectionModelTest, ResetDropsAnOutstandingDayRead) {
  model_->loadDay(today_);
  model_->reset();
  EXPECT_FALSE(model_->loadingDay());
  scheduler_.advance(5);
  EXPECT_EQ(model_->day(), std::nullopt);
  EXPECT_FALSE(model_->loadingDay());
}

// The read starts at generation 0 and answers at generation 1. Its result is dropped without
// ending the loading state, which lasts until a new request made under the current generation is
// answered.
TEST_F(HistoryInspectionModelTest, ADayReadAcrossADeleteHistoryIsDroppedAndKeepsLoadingUntilTheNextRequest) {
  model_->loadDay(today_);
  ++generation_;
  scheduler_.advance(5);
  EXPECT_EQ(model_->day(), std::nullopt);
  EXPECT_TRUE(model_->loadingDay());

  model_->loadDay(today_);
  scheduler_.advance(5);
  EXPECT_TRUE(model_->day());
  EXPECT_FALSE(model_->loadingDay());
}

TEST_F(HistoryInspectionModelTest, ADayErrorIsKeptBesideWhatTheReadGave) {
  fake_.dayAnswer = [](const DateInterval&) {
    return InspectedDayResult{std::nullopt, HistoryStoreError::failed(QStringLiteral("disk on fire"))};
  };
  model_->loadDay(today_);
  scheduler_.advance(1);
  EXPECT_EQ(model_->day(), std::nullopt);
  EXPECT_EQ(model_->dayError(), HistoryStoreError::failed(QStringLiteral("disk on fire")));
  EXPECT_FALSE(model_->loadingDay());

  // Opening the day again starts from a clean state.
  fake_.dayAnswer = [](const DateInterval& day) { return InspectedDayResult{inspected(day), std::nullopt}; };
  model_->loadDay(today_);
  // The error is cleared by the request itself, before any answer has arrived.
  EXPECT_EQ(model_->dayError(), std::nullopt);
  scheduler_.advance(1);
  EXPECT_TRUE(model_->day());
}

// The store still answers a failed read with the rows it had not written yet: the model keeps the
// error alone, for a day and for chosen minutes.
TEST_F(HistoryInspectionModelTest, AFailedReadIsItsErrorWithoutWhatItStillGave) {
  // Each answer here carries both a value and an error, unlike the test above, where the value is
  // missing.
  const HistoryStoreError failure = HistoryStoreError::failed(QStringLiteral("disk I/O error"));
  fake_.dayAnswer = [failure](const DateInterval& day) { return InspectedDayResult{inspected(day), failure}; };
  model_->loadDay(today_);
  scheduler_.advance(1);
  EXPECT_EQ(model_->day(), std::nullopt);
  EXPECT_EQ(model_->dayError(), failure);
  EXPECT_FALSE(model_->loadingDay());

  // Also swaps the failing day answer for a good one, since selecting minutes needs a loaded day.
  openDay();
  fake_.intervalAnswer = [failure](std::int64_t first, std::int64_t end) {
    return InspectedIntervalResult{intervalOf(first, end), failure};
  };
  model_->select(dayStartMinute + 10, dayStartMinute + 20);
  scheduler_.advance(1);
  EXPECT_EQ(model_->interval(), std::nullopt);
  EXPECT_EQ(model_->intervalError(), failure);
  EXPECT_FALSE(model_->loadingInterval());
}

// A selection is cut to the overlap with the 600 selectable minutes, its end exclusive. 590 to 700
// becomes 590 to 600, while 600 to 601 has no overlap and leaves no selection.
TEST_F(HistoryInspectionModelTest, SelectionsAreClampedToTheSelectableMinutes) {
  // Today at 10:00: the running minute, 600, and everything after it cannot be selected.
  openDay(600);
  const std::int64_t d = dayStartMinute;
  struct Case {
    const char* name;
    std::int64_t first;
    std::int64_t end;
    std::optional<HistoryInspectionModel::MinuteRange> selection;
  };
  const std::vector<Case> cases{
      {"inside", d + 10, d + 20, HistoryInspectionModel::MinuteRange{d + 10, d + 20}},
      {"from before the day", d - 30, d + 5, HistoryInspectionModel::MinuteRange{d, d + 5}},
      {"into the running minute", d + 590, d + 700, HistoryInspectionModel::MinuteRange{d + 590, d + 600}},
      {"the running minute alone", d + 600, d + 601, std::nullopt},
      {"wholly before the day", d - 30, d, std::nullopt},
      {"empty", d + 10, d + 10, std::nullopt},
      {"reversed", d + 20, d + 10, std::nullopt},
  };
  // The cases share one model, so their order matters: "the running minute alone" follows a case
  // that left a loaded interval, and thus shows that a selection clamped to nothing also clears
  // that interval.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake_.intervalReads.clear();
    model_->select(c.first, c.end);
    EXPECT_EQ(model_->selection(), c.selection);
    EXPECT_EQ(model_->loadingInterval(), c.selection.has_value());
    if (c.selection) {
      // The history is asked for the clamped range, not for the one passed in.
      EXPECT_EQ(fake_.intervalReads,
                (std::vector<std::pair<std::int64_t, std::int64_t>>{{c.selection->first, c.selection->end}}));
      scheduler_.advance(1);
      EXPECT_EQ(model_->interval(), intervalOf(c.selection->first, c.selection->end));
      EXPECT_FALSE(model_->loadingInterval());
    } else {
      EXPECT_TRUE(fake_.intervalReads.empty());
      EXPECT_EQ(model_->interval(), std::nullopt);
    }
  }
}

// Two separate conditions stop the read: first no day is loaded, then a day is loaded whose minute
// detail is missing.
TEST_F(HistoryInspectionModelTest, SelectingWithoutADayOrWithoutMinuteDetailReadsNothing) {
  model_->select(dayStartMinute, dayStartMinute + 10);
  EXPECT_EQ(model_->selection(), std::nullopt);
  EXPECT_TRUE(fake_.intervalReads.empty());

  openDay(minutesPerDay, false);
  model_->select(dayStartMinute, dayStartMinute + 10);
  EXPECT_EQ(model_->selection(), std::nullopt);
  EXPECT_EQ(model_->interval(), std::nullopt);
  EXPECT_FALSE(model_->loadingInterval());
  EXPECT_TRUE(fake_.intervalReads.empty());
}

TEST_F(HistoryInspectionModelTest, OnlyTheLatestSelectionIsKeptWhenReadsFinishOutOfOrder) {
  openDay();
  const std::int64_t d = dayStartMinute;
  // Set after openDay, whose own day read would otherwise take the 5 s delay.
  fake_.delays = {5, 1};
  model_->select(d, d + 10);
  model_->select(d + 20, d + 30);
  scheduler_.advance(1);
  EXPECT_EQ(model_->interval(), intervalOf(d + 20, d + 30));
  EXPECT_FALSE(model_->loadingInterval());
  scheduler_.advance(10);
  EXPECT_EQ(model_->interval(), intervalOf(d + 20, d + 30));
  EXPECT_EQ(model_->selection(), (HistoryInspectionModel::MinuteRange{d + 20, d + 30}));
}

TEST_F(HistoryInspectionModelTest, AnIntervalThatAnswersAfterAnotherDayWasOpenedIsDropped) {
  openDay();
  // The interval read takes the 5 s and yesterday's day read the 1 s, so the new day is already in
  // place when the old interval answers.
  fake_.delays = {5, 1};
  model_->select(dayStartMinute, dayStartMinute + 10);
  model_->loadDay(yesterday_);
  scheduler_.advance(10);
  ASSERT_TRUE(model_->day());
  EXPECT_EQ(model_->day()->day, yesterday_);
  EXPECT_EQ(model_->interval(), std::nullopt);
  EXPECT_EQ(model_->selection(), std::nullopt);
  EXPECT_FALSE(model_->loadingInterval());
}

// As with a day, the stale answer does not end the loading state. The selection stays as well, as
// it was not the user's choice that changed.
TEST_F(HistoryInspectionModelTest, AnIntervalReadAcrossADeleteHistoryIsDroppedAndKeepsLoading) {
  openDay();
  model_->select(dayStartMinute, dayStartMinute + 10);
  ++generation_;
  scheduler_.advance(5);
  EXPECT_EQ(model_->interval(), std::nullopt);
  EXPECT_TRUE(model_->loadingInterval());
  EXPECT_TRUE(model_->selection());
}

TEST_F(HistoryInspectionModelTest, AnIntervalErrorOutlivesASelectionThatClampsToNothing) {
  openDay(600);
  const HistoryStoreError error = HistoryStoreError::failed(QStringLiteral("disk on fire"));
  fake_.intervalAnswer = [error](std::int64_t, std::int64_t) { return InspectedIntervalResult{std::nullopt, error}; };
  model_->select(dayStartMinute, dayStartMinute + 10);
  scheduler_.advance(1);
  EXPECT_EQ(model_->intervalError(), error);
  EXPECT_FALSE(model_->loadingInterval());

  // Minutes 700 to 710 lie past the 600 selectable ones, so no read starts and the earlier error
  // is left standing until reset() clears it.
  model_->select(dayStartMinute + 700, dayStartMinute + 710);
  EXPECT_EQ(model_->selection(), std::nullopt);
  EXPECT_EQ(model_->intervalError(), error);
  model_->reset();
  EXPECT_EQ(model_->intervalError(), std::nullopt);
}

TEST_F(HistoryInspectionModelTest, AnEqualValueNotifiesNobody) {
  openDay();
  int dayChanges = 0;
  int loadingChanges = 0;
  // Connected after openDay, so the signals of the first load are not counted.
  QObject::connect(model_.get(), &HistoryInspectionModel::dayChanged, [&] { ++dayChanges; });
  QObject::connect(model_.get(), &HistoryInspectionModel::loadingDayChanged, [&] { ++loadingChanges; });
  // Reopening the same day clears it, then sets it again: two changes, each flag flip once.
  model_->loadDay(today_);
  scheduler_.advance(1);
  EXPECT_EQ(dayChanges, 2);
  EXPECT_EQ(loadingChanges, 2);
  // Nothing to clear, nothing to announce.
  model_->reset();
  model_->reset();
  // The first reset clears the loaded day, the third change; the second finds it already empty.
  // Loading was false before both, so its count stays at 2.
  EXPECT_EQ(dayChanges, 3);
  EXPECT_EQ(loadingChanges, 2);
}

TEST_F(HistoryInspectionModelTest, AReadThatAnswersAfterTheModelIsGoneIsDropped) {
  model_->loadDay(today_);
  // This is the reset() of unique_ptr, which destroys the model, and not the model's own reset()
  // used elsewhere.
  model_.reset();
  scheduler_.advance(5);
  EXPECT_EQ(scheduler_.pendingCount(), 0U);
}

// The limit is exclusive: against 600 s, 600.5 s and 599 s give no note, while 602 s does. The
// note then shows 10 min for both kinds, because it rounds 602 s to minutes.
TEST(InspectedIntervalTest, TheCoverageNoteNamesBothKindsOfReadingsWhenTheyDifferByMoreThanASecond) {
  InspectedInterval interval;
  interval.totals.observedSeconds = 600;
  interval.appCollectionSeconds = 600.5;
  EXPECT_EQ(interval.coverageNote(), std::nullopt);
  interval.appCollectionSeconds = 599;
  EXPECT_EQ(interval.coverageNote(), std::nullopt);
  interval.appCollectionSeconds = 602;
  EXPECT_EQ(interval.coverageNote(),
            QStringLiteral("Recorded in these minutes: system readings 10 min, app readings 10 min. They're collected "
                           "separately, so either can cover more time."));
  interval.appCollectionSeconds = 0;
  EXPECT_EQ(interval.coverageNote(),
            QStringLiteral("Recorded in these minutes: system readings 10 min, app readings 0 min. They're collected "
                           "separately, so either can cover more time."));
}

}  // namespace
}  // namespace tw
