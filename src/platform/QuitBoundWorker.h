#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "platform/Worker.h"

namespace tw {

// An owner's worker whose end never holds a quit. The end waits for the jobs posted before it, at
// most `limit`; a worker that has not answered by then (stuck in a read of a file system that hangs)
// is not waited for again and is left running to the process's end, never destroyed. So each job
// owns, or shares with its owner, what it uses; what the platform lends it stays while
// anyLeftRunning() holds.
class QuitBoundWorker {
 public:
  // How long an end waits: a job takes milliseconds, a slow disk a second or two.
  static constexpr std::chrono::milliseconds quitLimit{5000};

  // The program's quit, from the end of its event loop: while one lives, every wait ends by its
  // deadline at the latest, so workers stuck together hold the quit about one limit in all, not one
  // limit each in turn. Once the deadline has passed, an end only looks whether its worker has
  // answered. One at a time, on the main thread.
  class Quit {
   public:
    explicit Quit(std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() + quitLimit);
    ~Quit();
    Quit(const Quit&) = delete;
    Quit& operator=(const Quit&) = delete;
  };

  // Without a worker there is nothing to wait for.
  explicit QuitBoundWorker(std::unique_ptr<Worker> worker, std::chrono::milliseconds limit = quitLimit);
  ~QuitBoundWorker();
  QuitBoundWorker(const QuitBoundWorker&) = delete;
  QuitBoundWorker& operator=(const QuitBoundWorker&) = delete;

  explicit operator bool() const { return worker_ != nullptr; }
  Worker* operator->() const { return worker_.get(); }

  // Queues a job and waits for it at most the limit; answers whether it ran. A worker that did not
  // answer in time is stuck: nothing more is waited for or given to wait on, and this answers false
  // at once.
  bool postAndWait(std::function<void()> job);

  // Whether a worker was left running in this process.
  static bool anyLeftRunning();

 private:
  // The limit, cut to what is left of a quit's deadline.
  std::chrono::milliseconds waitLimit() const;

  std::unique_ptr<Worker> worker_;
  std::chrono::milliseconds limit_;
  bool stuck_ = false;
};

}  // namespace tw
