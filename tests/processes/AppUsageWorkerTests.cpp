#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <memory>
#include <vector>

#include "platform/QuitBoundWorker.h"
#include "platform/fake/FakeProcessSource.h"
#include "platform/fake/ManualClock.h"
#include "processes/AppUsageWorker.h"
#include "support/StuckWorker.h"

namespace tw {
namespace {

// A pass stuck in a read of /proc never holds the quit: the end waits for it at most the limit and
// leaves it running, and the pass, once its read returns, still has its sampler (its answer is
// dropped).
TEST(AppUsageWorkerTest, APassStuckAtTheEndIsLeftRunningWithItsSampler) {
  ManualClock clock{Date(1'700'000'000), 1000};
  FakeProcessSource processes{clock};
  processes.setProcesses({FakeProcess{10, 1'699'990'000'000'000ull, QStringLiteral("/usr/bin/editor"), std::nullopt,
                                      ProcessMemory{1 << 20, 1 << 20}, 1.0, 0.5, std::nullopt}});
  bool workerGone = false;
  auto owned = std::make_unique<test::StuckWorker>(workerGone);
  test::StuckWorker* stuck = owned.get();
  bool answered = false;
  auto usage = std::make_unique<AppUsageWorker>(std::move(owned), processes, clock);
  usage->sample(true, [&answered](const AppUsageSample&) { answered = true; });
  usage.reset();
  EXPECT_FALSE(workerGone);
  EXPECT_EQ(stuck->limits(), std::vector<std::chrono::milliseconds>{QuitBoundWorker::quitLimit});

  std::vector<std::int32_t> asked;
  processes.setBeforeQuery([&asked](std::int32_t pid) { asked.push_back(pid); });
  const std::unique_ptr<test::StuckWorker> left(stuck);
  left->runStuckJobs();
  EXPECT_FALSE(asked.empty());
  while (Worker::hasUndeliveredCalls()) QCoreApplication::processEvents();
  EXPECT_FALSE(answered);
}

}  // namespace
}  // namespace tw
