/*
 * Runs posted jobs one after another on a single thread, in the order of posting. post() queues
 * under the mutex and wakes loop(), which takes a job out and runs it unlocked, so a job may
 * itself post.
 */
#include "platform/SerialWorker.h"

#include <pthread.h>

#include <future>
#include <memory>

namespace tw {

SerialWorker::SerialWorker(std::string name) : name_(std::move(name)), thread_([this] { loop(); }) {}

SerialWorker::~SerialWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void SerialWorker::post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

bool SerialWorker::postAndWait(std::function<void()> job, std::chrono::milliseconds limit) {
  auto done = std::make_shared<std::promise<void>>();
  const std::future<void> finished = done->get_future();
  // The job shares the promise, which must still exist if the job ends after the wait gave up.
  post([job = std::move(job), done] {
    job();
    done->set_value();
  });
  return finished.wait_for(limit) == std::future_status::ready;
}

void SerialWorker::loop() {
  // Linux limits thread names to 15 characters.
  pthread_setname_np(pthread_self(), name_.substr(0, 15).c_str());
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      // Tests the queue rather than stopping_, so jobs queued before destruction still run.
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
}

}  // namespace tw
