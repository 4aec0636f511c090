/*
 * Drives the manual scheduler and the clock it works on, so hours pass without waiting. Tasks are
 * queued with a delay in seconds and a context object, then run inside advance() or runDue().
 * advance() takes the clock through the due times on its way, while runDue() leaves it where it
 * stands.
 */
#include <gtest/gtest.h>

#include <QObject>
#include <memory>
#include <vector>

#include "platform/fake/ManualScheduler.h"

namespace tw {
namespace {

class ManualSchedulerTest : public ::testing::Test {
 protected:
  // Must stay above the scheduler, which is constructed from it.
  ManualClock clock{Date{1'000'000}, 100};
  ManualScheduler scheduler{clock};
  QObject context;
};

TEST_F(ManualSchedulerTest, FiresDueTasksInOrderAtTheirOwnTimes) {
  std::vector<std::pair<int, double>> fired;
  scheduler.schedule(3, &context, [&] { fired.emplace_back(3, clock.uptime()); });
  scheduler.schedule(1, &context, [&] { fired.emplace_back(1, clock.uptime()); });
  scheduler.schedule(1, &context, [&] { fired.emplace_back(2, clock.uptime()); });
  scheduler.schedule(9, &context, [&] { fired.emplace_back(9, clock.uptime()); });

  // From uptime 100 this reaches 105: the tasks due at 101, 101 and 103 run, and the one due at
  // 109 stays pending.
  scheduler.advance(5);

  ASSERT_EQ(fired.size(), 3u);
  EXPECT_EQ(fired[0], std::make_pair(1, 101.0));
  EXPECT_EQ(fired[1], std::make_pair(2, 101.0));  // same due time: scheduling order
  EXPECT_EQ(fired[2], std::make_pair(3, 103.0));
  EXPECT_EQ(clock.uptime(), 105);
  EXPECT_EQ(clock.now(), Date{1'000'005});
  EXPECT_EQ(scheduler.pendingCount(), 1u);
}

TEST_F(ManualSchedulerTest, RepeatingLoopRunsOncePerPeriod) {
  int ticks = 0;
  std::function<void()> tick = [&] {
    ++ticks;
    scheduler.schedule(2, &context, tick);
  };
  scheduler.schedule(0, &context, tick);
  scheduler.advance(4 * 3600);  // four hours, without waiting
  // Runs fall at 0, 2, 4 and so on up to 14400 seconds, which makes 7201; the extra one is the run
  // at 0.
  EXPECT_EQ(ticks, 4 * 3600 / 2 + 1);
}

TEST_F(ManualSchedulerTest, CancelledTasksAndTasksOfDestroyedContextsNeverRun) {
  int runs = 0;
  const auto id = scheduler.schedule(1, &context, [&] { ++runs; });
  scheduler.cancel(id);
  scheduler.cancel(id);  // twice is harmless
  auto owner = std::make_unique<QObject>();
  scheduler.schedule(1, owner.get(), [&] { ++runs; });
  owner.reset();
  scheduler.advance(2);
  EXPECT_EQ(runs, 0);
}

TEST_F(ManualSchedulerTest, SleepAndStallFireOverdueTasksLateAndOnce) {
  int runs = 0;
  double firedAtUptime = 0;
  scheduler.schedule(5, &context, [&] {
    ++runs;
    firedAtUptime = clock.uptime();
  });
  // The continuous clock goes from 100 to 700, past the due time of 105, so delays are measured on
  // it and not on uptime.
  clock.sleep(600);  // uptime stands still, the continuous clock goes on
  scheduler.runDue();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(firedAtUptime, 100);
  EXPECT_EQ(clock.continuous(), 700);
}

TEST_F(ManualSchedulerTest, WallClockStepsLeaveTheScheduleAlone) {
  int runs = 0;
  scheduler.schedule(10, &context, [&] { ++runs; });
  clock.stepWall(-3600);
  scheduler.runDue();
  EXPECT_EQ(runs, 0);
  scheduler.advance(10);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(clock.now(), Date{1'000'000 - 3600 + 10});
}

}  // namespace
}  // namespace tw
