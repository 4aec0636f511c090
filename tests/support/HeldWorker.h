#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <utility>

#include "platform/Worker.h"

namespace tw::test {

// A serial worker the test runs by hand: while held, jobs wait in order; otherwise they run at
// once. postAndWait first runs what is queued, as a real serial worker would.
class HeldWorker final : public Worker {
 public:
  void post(std::function<void()> job) override {
    if (held_) {
      jobs_.push_back(std::move(job));
    } else {
      job();
    }
  }
  bool postAndWait(std::function<void()> job, std::chrono::milliseconds) override {
    runQueued();
    job();
    return true;
  }

  void hold() { held_ = true; }
  void release() {
    held_ = false;
    runQueued();
  }
  std::size_t queued() const { return jobs_.size(); }

 private:
  void runQueued() {
    while (!jobs_.empty()) {
      auto job = std::move(jobs_.front());
      jobs_.pop_front();
      job();
    }
  }

  bool held_ = false;
  std::deque<std::function<void()>> jobs_;
};

}  // namespace tw::test
