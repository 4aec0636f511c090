#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <unordered_map>

#include "platform/Scheduler.h"

namespace tw {

// Tasks on the timers of one object: the sampling loop schedules a task at every tick, and a
// QTimer for each would cost an object, a connection and a deferred delete every time. Qt's timers
// stop while the machine sleeps, so each task also keeps its deadline on a clock that does not;
// after a wake the tasks due meanwhile run at once and the rest wait only what is left.
class QtScheduler final : public QObject, public Scheduler {
 public:
  // `continuousSeconds` reads a clock that keeps counting through sleep (by default CLOCK_BOOTTIME).
  explicit QtScheduler(std::function<double()> continuousSeconds = bootTimeSeconds);

  static double bootTimeSeconds();

  TaskId schedule(double delaySeconds, QObject* context, std::function<void()> task) override;
  void cancel(TaskId id) override;
  // The machine woke: runs the tasks whose time passed while it slept, earliest first.
  void didWake();

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  struct Pending {
    TaskId id = 0;
    QPointer<QObject> context;
    bool hadContext = false;
    std::function<void()> task;
    double due = 0;
  };

  int arm(double delaySeconds);

  std::function<double()> continuousSeconds_;
  TaskId next_ = 1;
  std::unordered_map<int, Pending> byTimer_;
  std::unordered_map<TaskId, int> timerOf_;
};

}  // namespace tw
