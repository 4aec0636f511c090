#pragma once

#include "platform/Worker.h"

namespace tw {

// Runs each job at once on the calling thread. Continuations still go through the main thread's
// queue, so callers see the same ordering as with a real worker, deterministically.
class InlineWorker final : public Worker {
 public:
  void post(std::function<void()> job) override { job(); }
  void postAndWait(std::function<void()> job) override { job(); }
};

}  // namespace tw
