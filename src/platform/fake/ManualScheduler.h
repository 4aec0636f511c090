#pragma once

#include <QPointer>
#include <map>
#include <utility>

#include "platform/Scheduler.h"
#include "platform/fake/ManualClock.h"

namespace tw {

// Runs scheduled tasks when a test moves time forward with advance(): each due task fires at its
// own time, in order, with the clock set to that time, and queued main-thread work (worker
// continuations) is delivered between tasks. A 4-hour wait costs microseconds.
class ManualScheduler final : public Scheduler {
 public:
  explicit ManualScheduler(ManualClock& clock) : clock_(clock) {}

  TaskId schedule(double delaySeconds, QObject* context, std::function<void()> task) override;
  void cancel(TaskId id) override;

  // Lets `seconds` pass on every clock, firing what falls due on the way.
  void advance(double seconds);
  // Fires the tasks already due (after the clock jumped by sleep or a stall) and delivers queued work.
  void runDue();
  std::size_t pendingCount() const { return tasks_.size(); }
  // Runs just before each task, with the clocks already at the task's time, so that a scripted
  // machine can bring its counters up to that moment.
  void setBeforeEachTask(std::function<void()> hook) { beforeEachTask_ = std::move(hook); }

 private:
  struct Task {
    double due;
    QPointer<QObject> context;
    bool hadContext;
    std::function<void()> run;
  };
  bool fireNextDueBy(double limit);

  ManualClock& clock_;
  TaskId next_ = 1;
  // Ordered by (due time, creation) so equal due times fire in the order they were scheduled.
  std::map<std::pair<double, TaskId>, Task> tasks_;
  std::function<void()> beforeEachTask_;
};

}  // namespace tw
