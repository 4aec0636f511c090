#include "platform/linux/QtScheduler.h"

#include <QTimerEvent>
#include <algorithm>
#include <cmath>

namespace tw {

Scheduler::TaskId QtScheduler::schedule(double delaySeconds, QObject* context, std::function<void()> task) {
  const TaskId id = next_++;
  const int milliseconds = static_cast<int>(std::llround(std::max(0.0, delaySeconds) * 1000.0));
  // Coarse timers allow the few percent of slack the sampling loop tolerates.
  const int timer = startTimer(milliseconds, Qt::CoarseTimer);
  byTimer_.insert_or_assign(timer, Pending{id, context, context != nullptr, std::move(task)});
  timerOf_.insert_or_assign(id, timer);
  return id;
}

void QtScheduler::cancel(TaskId id) {
  const auto found = timerOf_.find(id);
  if (found == timerOf_.end()) return;
  killTimer(found->second);
  byTimer_.erase(found->second);
  timerOf_.erase(found);
}

void QtScheduler::timerEvent(QTimerEvent* event) {
  const auto found = byTimer_.find(event->timerId());
  killTimer(event->timerId());
  if (found == byTimer_.end()) return;
  Pending pending = std::move(found->second);
  byTimer_.erase(found);
  timerOf_.erase(pending.id);
  // A task whose context went meanwhile never runs.
  if (!pending.hadContext || pending.context) pending.task();
}

}  // namespace tw
