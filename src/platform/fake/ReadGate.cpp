/*
 * Stops a worker's thread at a gate and tells the test when that thread has come to rest. pass()
 * marks the worker held through stop() and sleeps; open() wakes it and then waits in settleAfter()
 * until it stops again or runs out of jobs. Gate and worker have a mutex each, and where both are
 * held the gate's is taken first.
 */
#include "platform/fake/ReadGate.h"

#include <cstdio>
#include <cstdlib>

namespace tw {
namespace {

thread_local GatedWorker* currentWorker = nullptr;

}  // namespace

void ReadGate::close() {
  const std::lock_guard lock(mutex_);
  open_ = false;
}

void ReadGate::open() {
  std::vector<Waiter> waiters;
  {
    const std::lock_guard lock(mutex_);
    open_ = true;
    // The list is taken out so that the lock can be released before settleAfter(): a woken pass()
    // needs this mutex to go on.
    waiters.swap(waiters_);
  }
  opened_.notify_all();
  for (const Waiter& waiter : waiters) waiter.worker->settleAfter(waiter.stop);
}

void ReadGate::pass() {
  std::unique_lock lock(mutex_);
  if (open_) return;
  GatedWorker* worker = GatedWorker::current();
  if (!worker) {
    std::fputs("A closed ReadGate was passed outside a GatedWorker's thread: it would wait forever.\n", stderr);
    std::abort();
  }
  // Stop and entry happen under the gate's lock, so open() cannot run between them and miss this
  // waiter.
  waiters_.push_back({worker, worker->stop()});
  opened_.wait(lock, [this] { return open_; });
  lock.unlock();
  worker->goOn();
}

std::size_t ReadGate::waiting() const {
  const std::lock_guard lock(mutex_);
  return waiters_.size();
}

GatedWorker::GatedWorker(bool* gone) : gone_(gone), thread_([this] { loop(); }) {}

GatedWorker::~GatedWorker() {
  {
    const std::lock_guard lock(mutex_);
    ending_ = true;
  }
  changed_.notify_all();
  thread_.join();
  if (gone_) *gone_ = true;
}

void GatedWorker::post(std::function<void()> job) {
  std::unique_lock lock(mutex_);
  jobs_.push_back(std::move(job));
  changed_.notify_all();
  settle(lock);
}

bool GatedWorker::postAndWait(std::function<void()> job, std::chrono::milliseconds limit) {
  {
    const std::lock_guard lock(mutex_);
    limits_.push_back(limit);
    // The job stays queued and still runs once the thread goes on, although the answer is false.
    if (held_) {
      jobs_.push_back(std::move(job));
      return false;
    }
  }
  post(std::move(job));
  return !isHeld();
}

bool GatedWorker::isHeld() const {
  const std::lock_guard lock(mutex_);
  return held_;
}

std::vector<std::chrono::milliseconds> GatedWorker::limits() const {
  const std::lock_guard lock(mutex_);
  return limits_;
}

GatedWorker* GatedWorker::current() { return currentWorker; }

std::uint64_t GatedWorker::stop() {
  const std::lock_guard lock(mutex_);
  held_ = true;
  changed_.notify_all();
  return ++stops_;
}

void GatedWorker::goOn() {
  const std::lock_guard lock(mutex_);
  held_ = false;
  changed_.notify_all();
}

void GatedWorker::settleAfter(std::uint64_t number) {
  std::unique_lock lock(mutex_);
  // Right after open() the worker may still be marked held from the old stop, and settle() alone
  // would return too early. A higher stop number shows that it went on and was held anew.
  changed_.wait(lock, [&] { return stops_ > number || !held_; });
  settle(lock);
}

void GatedWorker::settle(std::unique_lock<std::mutex>& lock) {
  changed_.wait(lock, [this] { return held_ || (!running_ && jobs_.empty()); });
}

void GatedWorker::loop() {
  currentWorker = this;
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return ending_ || !jobs_.empty(); });
    // Jobs still queued when the worker ends are run first; the loop leaves only on an empty
    // queue.
    if (jobs_.empty()) return;
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    running_ = true;
    lock.unlock();
    // Run without the lock, since a gate inside the job calls stop(), which takes it.
    job();
    lock.lock();
    running_ = false;
    changed_.notify_all();
  }
}

}  // namespace tw
