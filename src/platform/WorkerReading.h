#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "platform/QuitBoundWorker.h"
#include "platform/Worker.h"

class QObject;

namespace tw {

// A figure read on a worker of its own, so that the main thread asks and never waits: a read of
// /proc or sysfs can wait on the kernel or a driver (a thermal zone's embedded controller, a
// battery's firmware, a sleeping GPU), and O_NONBLOCK does not keep it from waiting. At most one read
// is in flight: an ask while one runs starts nothing, so a read that never returns holds its own
// worker and its own figure, and nothing queues behind it. The worker's end waits as a
// QuitBoundWorker's, so the read must own or share what it uses.
template <class T>
class WorkerReading {
 public:
  using Answered = std::function<void(const T&)>;

  explicit WorkerReading(std::unique_ptr<Worker> worker) : worker_(std::move(worker)) {}
  WorkerReading(const WorkerReading&) = delete;
  WorkerReading& operator=(const WorkerReading&) = delete;

  // Starts `read` on the worker, asked for at `askedAt` (seconds on the continuous clock), unless a
  // read is in flight; answers whether it started. The answer is kept, then handed to `answered`, on
  // the main thread and only while `context`, which owns this reading, lives.
  template <class Read>
  bool ask(Read read, double askedAt, QObject* context, Answered answered = {}) {
    if (inFlight_) return false;
    inFlight_ = true;
    worker_->run(std::move(read), context, [this, askedAt, answered = std::move(answered)](T value) {
      inFlight_ = false;
      latest_ = Answer{std::move(value), askedAt};
      if (answered) answered(latest_->value);
    });
    return true;
  }

  // The last answer while it was asked for at most `maxAge` seconds before `now`, as a reading of the
  // sensors is fresh; absent before the first answer, and once it has grown older.
  std::optional<T> fresh(double now, double maxAge) const {
    if (!latest_) return std::nullopt;
    const double age = now - latest_->askedAt;
    if (age < 0 || age > maxAge) return std::nullopt;
    return latest_->value;
  }

 private:
  struct Answer {
    T value;
    double askedAt;
  };

  QuitBoundWorker worker_;
  bool inFlight_ = false;
  std::optional<Answer> latest_;
};

}  // namespace tw
