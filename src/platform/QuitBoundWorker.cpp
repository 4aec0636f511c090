#include "platform/QuitBoundWorker.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <utility>

namespace tw {

namespace {

std::atomic<bool> leftRunning{false};
// Only the main thread makes a quit and waits, so the deadline needs no lock.
std::optional<std::chrono::steady_clock::time_point> quitDeadline;

}  // namespace

QuitBoundWorker::Quit::Quit(std::chrono::steady_clock::time_point deadline) { quitDeadline = deadline; }

QuitBoundWorker::Quit::~Quit() { quitDeadline.reset(); }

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
  stuck_ = !worker_->postAndWait(std::move(job), waitLimit());
  return !stuck_;
}

bool QuitBoundWorker::anyLeftRunning() { return leftRunning.load(); }

std::chrono::milliseconds QuitBoundWorker::waitLimit() const {
  if (!quitDeadline) return limit_;
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(*quitDeadline - std::chrono::steady_clock::now());
  return std::clamp(left, std::chrono::milliseconds(0), limit_);
}

}  // namespace tw
