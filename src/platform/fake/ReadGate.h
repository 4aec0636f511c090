#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Worker.h"

namespace tw {

class GatedWorker;

// Holds the reads that pass it while closed, as a driver that does not answer holds a thread in the
// kernel, until the test opens it. Only a GatedWorker's thread may wait at it: the main thread would
// wait forever, so a closed gate there ends the test.
class ReadGate {
 public:
  ReadGate() = default;
  ReadGate(const ReadGate&) = delete;
  ReadGate& operator=(const ReadGate&) = delete;

  void close();
  // Lets the reads waiting go on, and returns once each one's thread has run what it was given or
  // waits at a gate again.
  void open();
  // On a reading thread: waits while the gate is closed.
  void pass();
  // How many reads wait at it.
  std::size_t waiting() const;

 private:
  struct Waiter {
    GatedWorker* worker;
    std::uint64_t stop;
  };

  mutable std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = true;
  std::vector<Waiter> waiters_;
};

// A worker on a thread of its own that a test steps: posting a job returns once the thread has run
// everything it was given, or waits at a closed ReadGate, so what the test looks at next never races
// the thread. A job held at a gate holds the thread, as a read that does not return does; the jobs
// posted after it wait behind it. Its end joins the thread: open the gates first.
class GatedWorker final : public Worker {
 public:
  // `gone`, when given, is set once the worker has been destroyed.
  explicit GatedWorker(bool* gone = nullptr);
  ~GatedWorker() override;
  GatedWorker(const GatedWorker&) = delete;
  GatedWorker& operator=(const GatedWorker&) = delete;

  void post(std::function<void()> job) override;
  // As `post`; answers false at once, without waiting the limit, while the thread waits at a gate.
  bool postAndWait(std::function<void()> job, std::chrono::milliseconds limit) override;

  bool isHeld() const;
  // The limit of each wait asked for.
  std::vector<std::chrono::milliseconds> limits() const;

 private:
  friend class ReadGate;

  static GatedWorker* current();
  // On its thread, from a gate: the thread stops there; answers the stop's number.
  std::uint64_t stop();
  void goOn();
  // Waits until the thread has gone on from stop `number` and has run everything, or stopped again.
  void settleAfter(std::uint64_t number);
  // Waits until the thread has run everything, or stopped.
  void settle(std::unique_lock<std::mutex>& lock);
  void loop();

  bool* gone_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> jobs_;
  bool running_ = false;
  bool held_ = false;
  std::uint64_t stops_ = 0;
  std::vector<std::chrono::milliseconds> limits_;
  bool ending_ = false;
  std::thread thread_;
};

}  // namespace tw
