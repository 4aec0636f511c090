#include "platform/QuitBoundWorker.h"

#include <atomic>
#include <utility>

namespace tw {

namespace {

std::atomic<bool> leftRunning{false};

}  // namespace

QuitBoundWorker::QuitBoundWorker(std::unique_ptr<Worker> worker, std::chrono::milliseconds limit)
    : worker_(std::move(worker)), limit_(limit) {}

QuitBoundWorker::~QuitBoundWorker() {
  if (!worker_ || postAndWait([] {})) return;
  // Destroying it would join a thread that may never return: it runs on to the process's end.
  leftRunning = true;
  static_cast<void>(worker_.release());
}

bool QuitBoundWorker::postAndWait(std::function<void()> job) {
  if (stuck_) return false;
  stuck_ = !worker_->postAndWait(std::move(job), limit_);
  return !stuck_;
}

bool QuitBoundWorker::anyLeftRunning() { return leftRunning.load(); }

}  // namespace tw
