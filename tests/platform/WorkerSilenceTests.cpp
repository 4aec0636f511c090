#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "platform/Worker.h"
#include "platform/WorkerSilence.h"
#include "platform/fake/ManualClock.h"
#include "platform/fake/ManualScheduler.h"

namespace tw {
namespace {

// A worker whose jobs run one at a time when the test answers them.
class SteppedWorker final : public Worker {
 public:
  void post(std::function<void()> job) override { jobs_.push_back(std::move(job)); }
  bool postAndWait(std::function<void()>, std::chrono::milliseconds) override { return false; }
  void answerNext() {
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    job();
  }

 private:
  std::deque<std::function<void()>> jobs_;
};

class WorkerSilenceTest : public ::testing::Test {
 protected:
  WorkerSilenceTest() {
    QObject::connect(&silence_, &WorkerSilence::silentChanged, [this] { ++changes_; });
  }

  void give() {
    worker_.post(silence_.watched([] {}));
  }
  void answer() {
    worker_.answerNext();
    scheduler_.runDue();
  }

  ManualClock clock_{Date::fromSeconds(1741003217), 1000};
  ManualScheduler scheduler_{clock_};
  WorkerSilence silence_{clock_, scheduler_, 60};
  SteppedWorker worker_;
  int changes_ = 0;
};

// Silence is a minute without any answer while a job waits: a line of jobs each answered within the
// minute never is, however long the line takes, and the first answer ends it.
TEST_F(WorkerSilenceTest, AMinuteWithoutAnAnswerIsSilenceAndAnyAnswerEndsIt) {
  give();
  give();
  give();
  for (int job = 0; job < 3; ++job) {
    scheduler_.advance(45);
    EXPECT_FALSE(silence_.silent()) << "job " << job;
    answer();
  }
  EXPECT_EQ(changes_, 0);

  give();
  give();
  scheduler_.advance(59.9);
  EXPECT_FALSE(silence_.silent());
  scheduler_.advance(0.1);
  EXPECT_TRUE(silence_.silent());
  scheduler_.advance(600);
  EXPECT_EQ(changes_, 1);

  // The next job in line is timed from the answer.
  answer();
  EXPECT_FALSE(silence_.silent());
  scheduler_.advance(59.9);
  EXPECT_FALSE(silence_.silent());
  scheduler_.advance(0.1);
  EXPECT_TRUE(silence_.silent());
  answer();
  scheduler_.advance(600);
  EXPECT_FALSE(silence_.silent());
  EXPECT_EQ(changes_, 4);
}

}  // namespace
}  // namespace tw
