#include "platform/linux/QtScheduler.h"

#include <algorithm>
#include <cmath>

namespace tw {

Scheduler::TaskId QtScheduler::schedule(double delaySeconds, QObject* context, std::function<void()> task) {
  const TaskId id = next_++;
  auto* timer = new QTimer(context);
  timer->setSingleShot(true);
  // Coarse timers allow the few percent of slack the sampling loop tolerates.
  timer->setTimerType(Qt::CoarseTimer);
  QObject::connect(timer, &QTimer::timeout, timer, [this, id, timer, task = std::move(task)] {
    timers_.remove(id);
    timer->deleteLater();
    task();
  });
  timers_.insert(id, timer);
  timer->start(static_cast<int>(std::llround(std::max(0.0, delaySeconds) * 1000.0)));
  return id;
}

void QtScheduler::cancel(TaskId id) {
  if (auto timer = timers_.take(id)) {
    timer->stop();
    timer->deleteLater();
  }
}

}  // namespace tw
