#pragma once

#include "platform/Worker.h"

namespace tw {

// Runs each job at once on the calling thread. Continuations still go through the main thread's
// queue, so callers see the same ordering as with a real worker, deterministically.
class InlineWorker final : public Worker {
 public:
  void post(std::function<void()> job) override { job(); }
  bool postAndWait(std::function<void()> job, std::chrono::milliseconds) override {
    job();
    return true;
  }
};

}  // namespace tw
