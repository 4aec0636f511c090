#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "platform/Worker.h"

namespace tw::test {

// A worker stuck in a job (a file system that does not answer): nothing it is given runs until the
// test lets it, and a wait for it ends at its limit.
class StuckWorker final : public Worker {
 public:
  explicit StuckWorker(bool& gone) : gone_(gone) {}
  ~StuckWorker() override { gone_ = true; }

  void post(std::function<void()> job) override { jobs_.push_back(std::move(job)); }
  bool postAndWait(std::function<void()> job, std::chrono::milliseconds limit) override {
    ++waits_;
    limits_.push_back(limit);
    post(std::move(job));
    return false;
  }

  void runStuckJobs() {
    for (std::size_t i = 0; i < jobs_.size(); ++i) jobs_[i]();
    jobs_.clear();
  }
  int waits() const { return waits_; }
  const std::vector<std::chrono::milliseconds>& limits() const { return limits_; }

 private:
  bool& gone_;
  std::vector<std::function<void()>> jobs_;
  int waits_ = 0;
  std::vector<std::chrono::milliseconds> limits_;
};

}  // namespace tw::test
