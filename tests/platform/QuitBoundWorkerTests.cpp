#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <vector>

#include "platform/QuitBoundWorker.h"
#include "platform/SerialWorker.h"
#include "support/StuckWorker.h"

namespace tw {
namespace {

// The end waits for a worker at most its limit. One stuck in a job (a read that hangs) is left
// running: the end returns while the job is blocked, and the job, once it returns, still has what it
// shares. No time passes: the limit is zero.
TEST(QuitBoundWorkerTest, TheEndLeavesAWorkerStuckInAJobRunningWithWhatTheJobUses) {
  auto started = std::make_shared<std::promise<void>>();
  auto release = std::make_shared<std::promise<void>>();
  auto finished = std::make_shared<std::promise<int>>();
  auto shared = std::make_shared<std::vector<int>>(std::vector<int>{1, 2, 3});
  const std::weak_ptr<std::vector<int>> watched = shared;
  auto queuedRan = std::make_shared<std::promise<void>>();
  {
    QuitBoundWorker worker(std::make_unique<SerialWorker>("tw.test.stuck"), std::chrono::milliseconds(0));
    worker->post([started, gate = release->get_future().share(), finished, shared] {
      started->set_value();
      gate.wait();
      finished->set_value(static_cast<int>(shared->size()));
    });
    worker->post([queuedRan] { queuedRan->set_value(); });
    started->get_future().wait();
    shared.reset();
  }
  EXPECT_TRUE(QuitBoundWorker::anyLeftRunning());
  EXPECT_FALSE(watched.expired());

  release->set_value();
  // The bound only keeps a broken worker from hanging the suite.
  std::future<int> result = finished->get_future();
  ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(result.get(), 3);
  // What was queued behind the stuck job runs too, once it is free.
  EXPECT_EQ(queuedRan->get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

// A worker that answers is waited for: the jobs posted before the end have all run when it returns.
TEST(QuitBoundWorkerTest, TheEndFinishesTheJobsOfAWorkerThatAnswers) {
  std::vector<int> ran;
  {
    QuitBoundWorker worker(std::make_unique<SerialWorker>("tw.test.ends"));
    for (int i = 0; i < 20; ++i) worker->post([&ran, i] { ran.push_back(i); });
  }
  ASSERT_EQ(ran.size(), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(ran[static_cast<std::size_t>(i)], i);
}

// A quit's ends share its deadline rather than waiting a limit each in turn: every wait is cut to what
// is left of it, and once it has passed an end only looks whether its worker has answered. Three
// workers stuck together hold the quit one limit, not three.
TEST(QuitBoundWorkerTest, TheEndsOfAQuitShareItsDeadline) {
  using std::chrono::milliseconds;
  using std::chrono::steady_clock;
  struct Case {
    const char* name;
    std::optional<steady_clock::duration> deadlineIn;  // none: no quit
    milliseconds most;
  };
  const std::vector<Case> cases = {
      {"no quit", std::nullopt, QuitBoundWorker::quitLimit},
      {"a deadline a second away", std::chrono::seconds(1), milliseconds(1000)},
      {"a deadline passed", -std::chrono::seconds(1), milliseconds(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<test::StuckWorker*> stuck;
    std::array<bool, 3> gone{};
    {
      std::optional<QuitBoundWorker::Quit> quit;
      std::vector<std::unique_ptr<QuitBoundWorker>> workers;
      for (std::size_t i = 0; i < gone.size(); ++i) {
        bool& workerGone = gone[i];
        auto worker = std::make_unique<test::StuckWorker>(workerGone);
        stuck.push_back(worker.get());
        workers.push_back(std::make_unique<QuitBoundWorker>(std::move(worker)));
      }
      if (c.deadlineIn) quit.emplace(steady_clock::now() + *c.deadlineIn);
      EXPECT_FALSE(workers.front()->postAndWait([] {}));
      workers.clear();
    }
    for (std::size_t i = 0; i < stuck.size(); ++i) {
      const std::unique_ptr<test::StuckWorker> left(stuck[i]);
      EXPECT_FALSE(gone[i]);
      ASSERT_EQ(left->limits().size(), 1u);
      if (c.deadlineIn) {
        EXPECT_LE(left->limits().front(), c.most);
      } else {
        EXPECT_EQ(left->limits().front(), c.most);
      }
    }
  }
}

}  // namespace
}  // namespace tw
