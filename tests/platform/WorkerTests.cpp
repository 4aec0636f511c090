#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <vector>

#include "platform/SerialWorker.h"
#include "platform/fake/InlineWorker.h"

namespace tw {
namespace {

// Delivers queued continuations until `done` holds; a real thread finishes in microseconds, the
// bound only keeps a broken worker from hanging the suite.
template <class Done>
bool deliverUntil(Done done) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 10'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

TEST(SerialWorkerTest, RunsJobsInOrderOffTheMainThreadAndAnswersOnIt) {
  SerialWorker worker("tw.test");
  QObject context;
  std::vector<int> order;
  std::atomic<bool> offMainThread = true;
  std::vector<QThread*> answeredOn;
  for (int i = 0; i < 50; ++i) {
    worker.run(
        [i, &offMainThread] {
          if (QThread::currentThread() == QCoreApplication::instance()->thread()) offMainThread = false;
          return i;
        },
        &context,
        [&](int value) {
          order.push_back(value);
          answeredOn.push_back(QThread::currentThread());
        });
  }
  ASSERT_TRUE(deliverUntil([&] { return order.size() == 50; }));
  for (int i = 0; i < 50; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
  EXPECT_TRUE(offMainThread);
  for (QThread* thread : answeredOn) EXPECT_EQ(thread, QCoreApplication::instance()->thread());
}

TEST(SerialWorkerTest, DropsTheAnswerWhenItsContextIsGone) {
  SerialWorker worker("tw.test");
  auto context = std::make_unique<QObject>();
  bool answered = false;
  std::atomic<bool> ran = false;
  worker.run([&ran] { ran = true; }, context.get(), [&answered] { answered = true; });
  ASSERT_TRUE(worker.postAndWait([] {}, std::chrono::seconds(10)));  // the job has run; its answer waits
  context.reset();
  QCoreApplication::processEvents();
  EXPECT_TRUE(ran);
  EXPECT_FALSE(answered);
}

// A wait for a worker stuck in a job ends at its limit; the job waited for runs once the worker is
// free again.
TEST(SerialWorkerTest, AWaitEndsAtItsLimitAndTheJobStillRunsLater) {
  SerialWorker worker("tw.test");
  std::promise<void> unstuck;
  worker.post([stuck = unstuck.get_future().share()] { stuck.wait(); });
  auto ran = std::make_shared<std::atomic<bool>>(false);
  EXPECT_FALSE(worker.postAndWait([ran] { *ran = true; }, std::chrono::milliseconds(20)));
  EXPECT_FALSE(*ran);
  unstuck.set_value();
  EXPECT_TRUE(worker.postAndWait([] {}, std::chrono::seconds(10)));
  EXPECT_TRUE(*ran);
}

TEST(InlineWorkerTest, RunsAtOnceButAnswersThroughTheMainQueue) {
  InlineWorker worker;
  QObject context;
  bool ran = false;
  bool answered = false;
  worker.run([&ran] { ran = true; }, &context, [&answered] { answered = true; });
  EXPECT_TRUE(ran);
  EXPECT_FALSE(answered);
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(answered);
}

}  // namespace
}  // namespace tw
