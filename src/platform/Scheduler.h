#pragma once

#include <cstdint>
#include <functional>

class QObject;

namespace tw {

// Delayed work on the main thread. Delays run on the continuous clock. A task whose context object
// is destroyed before it is due never runs.
class Scheduler {
 public:
  using TaskId = std::uint64_t;

  virtual ~Scheduler() = default;
  virtual TaskId schedule(double delaySeconds, QObject* context, std::function<void()> task) = 0;
  // Cancelling a task that already ran or was cancelled does nothing.
  virtual void cancel(TaskId id) = 0;
};

}  // namespace tw
