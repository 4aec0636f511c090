#pragma once

#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <type_traits>
#include <utility>

namespace tw {

// A serial FIFO of jobs off the main thread. A job's result comes back to the main thread through a
// continuation bound to a context object; once that object is gone the continuation is dropped, so
// a worker never calls into a model that no longer exists.
class Worker {
 public:
  virtual ~Worker() = default;

  // Queues a job; jobs run one at a time in the order they were posted.
  virtual void post(std::function<void()> job) = 0;
  // Queues a job and blocks until it has run or `limit` has passed; answers whether it ran. A job
  // still waiting then runs later, so it owns what it uses. Only for the end of the process.
  virtual bool postAndWait(std::function<void()> job, std::chrono::milliseconds limit) = 0;

  template <class Job, class Continuation>
  void run(Job job, QObject* context, Continuation continuation) {
    QPointer<QObject> guard(context);
    post([job = std::move(job), guard, continuation = std::move(continuation)]() mutable {
      if constexpr (std::is_void_v<std::invoke_result_t<Job&>>) {
        job();
        deliverToMainThread([guard, continuation]() mutable {
          if (guard) continuation();
        });
      } else {
        auto result = job();
        deliverToMainThread([guard, continuation, result = std::move(result)]() mutable {
          if (guard) continuation(std::move(result));
        });
      }
    });
  }

  // Queues a call on the main thread's event loop, from any thread.
  static void deliverToMainThread(std::function<void()> call);
  // Whether a queued call has not run yet, so that a manual scheduler can deliver continuations
  // that queue further continuations until none is left.
  static bool hasUndeliveredCalls();
};

}  // namespace tw
