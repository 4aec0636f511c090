#include "platform/SerialWorker.h"

#include <pthread.h>

#include <future>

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

void SerialWorker::postAndWait(std::function<void()> job) {
  std::promise<void> done;
  auto finished = done.get_future();
  post([&job, &done] {
    job();
    done.set_value();
  });
  finished.wait();
}

void SerialWorker::loop() {
  // Linux limits thread names to 15 characters.
  pthread_setname_np(pthread_self(), name_.substr(0, 15).c_str());
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
}

}  // namespace tw
