#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <unordered_map>

#include "platform/Scheduler.h"

namespace tw {

// Tasks on the timers of one object: the sampling loop schedules a task at every tick, and a
// QTimer for each would cost an object, a connection and a deferred delete every time.
class QtScheduler final : public QObject, public Scheduler {
 public:
  TaskId schedule(double delaySeconds, QObject* context, std::function<void()> task) override;
  void cancel(TaskId id) override;

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  struct Pending {
    TaskId id = 0;
    QPointer<QObject> context;
    bool hadContext = false;
    std::function<void()> task;
  };

  TaskId next_ = 1;
  std::unordered_map<int, Pending> byTimer_;
  std::unordered_map<TaskId, int> timerOf_;
};

}  // namespace tw
