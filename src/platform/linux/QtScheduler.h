#pragma once

#include <QHash>
#include <QPointer>
#include <QTimer>

#include "platform/Scheduler.h"

namespace tw {

// Single-shot QTimers owned by the task's context, so a destroyed context takes its timers along.
class QtScheduler final : public Scheduler {
 public:
  TaskId schedule(double delaySeconds, QObject* context, std::function<void()> task) override;
  void cancel(TaskId id) override;

 private:
  TaskId next_ = 1;
  QHash<TaskId, QPointer<QTimer>> timers_;
};

}  // namespace tw
