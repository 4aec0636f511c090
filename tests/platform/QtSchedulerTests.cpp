#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>
#include <vector>

#include "platform/linux/QtScheduler.h"

namespace tw {
namespace {

// Tasks due at once fire at the event loop's next turns; the bound only keeps a broken scheduler
// from hanging the suite.
void turnEventLoop() {
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

TEST(QtSchedulerTest, RunsEachTaskOnceUnlessCancelledOrItsContextWent) {
  QtScheduler scheduler;
  QObject context;
  std::vector<int> ran;
  scheduler.schedule(0, &context, [&] { ran.push_back(1); });
  const Scheduler::TaskId cancelled = scheduler.schedule(0, &context, [&] { ran.push_back(2); });
  auto owner = std::make_unique<QObject>();
  scheduler.schedule(0, owner.get(), [&] { ran.push_back(3); });
  scheduler.schedule(0, nullptr, [&] { ran.push_back(4); });
  scheduler.cancel(cancelled);
  scheduler.cancel(cancelled);  // twice is harmless
  owner.reset();

  turnEventLoop();

  EXPECT_EQ(ran, (std::vector<int>{1, 4}));
}

TEST(QtSchedulerTest, ATaskMaySchedulePlentyMoreAndCancelOthersDueWithIt) {
  QtScheduler scheduler;
  QObject context;
  int loops = 0;
  std::function<void()> loop = [&] {
    if (++loops < 100) scheduler.schedule(0, &context, loop);
  };
  scheduler.schedule(0, &context, loop);
  bool cancelledRan = false;
  Scheduler::TaskId later = 0;
  const Scheduler::TaskId first = scheduler.schedule(0, &context, [&] { scheduler.cancel(later); });
  later = scheduler.schedule(0, &context, [&] { cancelledRan = true; });

  for (int i = 0; i < 200 && loops < 100; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
  scheduler.cancel(first);  // after it ran: nothing to do

  EXPECT_EQ(loops, 100);
  EXPECT_FALSE(cancelledRan);
}

TEST(QtSchedulerTest, AWakeRunsWhatFellDueDuringTheSleepAndLeavesTheRest) {
  double now = 1000;  // the clock that counts through sleep, moved by hand
  QtScheduler scheduler([&] { return now; });
  QObject context;
  std::vector<int> ran;
  scheduler.schedule(60, &context, [&] { ran.push_back(60); });
  scheduler.schedule(30, &context, [&] { ran.push_back(30); });
  scheduler.schedule(600, &context, [&] { ran.push_back(600); });
  const Scheduler::TaskId cancelled = scheduler.schedule(10, &context, [&] { ran.push_back(10); });
  scheduler.cancel(cancelled);

  now += 45;  // asleep for 45 s: Qt's timers did not move
  scheduler.didWake();
  EXPECT_EQ(ran, (std::vector<int>{30}));

  now += 20;
  scheduler.didWake();
  EXPECT_EQ(ran, (std::vector<int>{30, 60}));
  turnEventLoop();
  EXPECT_EQ(ran, (std::vector<int>{30, 60}));  // the ten-minute task still waits
}

}  // namespace
}  // namespace tw
