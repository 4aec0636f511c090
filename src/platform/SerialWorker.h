#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "platform/Worker.h"

namespace tw {

// The real worker: one thread of its own. Destruction finishes the queued jobs, then joins.
class SerialWorker final : public Worker {
 public:
  explicit SerialWorker(std::string name);
  ~SerialWorker() override;

  SerialWorker(const SerialWorker&) = delete;
  SerialWorker& operator=(const SerialWorker&) = delete;

  void post(std::function<void()> job) override;
  bool postAndWait(std::function<void()> job, std::chrono::milliseconds limit) override;

 private:
  void loop();

  std::string name_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace tw
