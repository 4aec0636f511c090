/*
 * Runs delayed one-shot tasks on the Qt timers of a single object. Two maps hold the state, from
 * timer to task and from task id to timer, and each change must keep them in step. A task leaves
 * both maps before it runs, whether its timer fired or didWake found it due, so it runs at most
 * once and may itself schedule or cancel.
 */
#include "platform/linux/QtScheduler.h"

#include <QTimerEvent>
#include <algorithm>
#include <cmath>
#include <ctime>
#include <utility>
#include <vector>

namespace tw {

QtScheduler::QtScheduler(std::function<double()> continuousSeconds)
    : continuousSeconds_(std::move(continuousSeconds)) {}

double QtScheduler::bootTimeSeconds() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

int QtScheduler::arm(double delaySeconds) {
  // A delay of 0.25 s becomes 250 ms; a negative one becomes 0 and fires as soon as the event loop
  // gets to it.
  const int milliseconds = static_cast<int>(std::llround(std::max(0.0, delaySeconds) * 1000.0));
  // Coarse timers allow the few percent of slack the sampling loop tolerates.
  return startTimer(milliseconds, Qt::CoarseTimer);
}

Scheduler::TaskId QtScheduler::schedule(double delaySeconds, QObject* context, std::function<void()> task) {
  const TaskId id = next_++;
  const double due = continuousSeconds_() + std::max(0.0, delaySeconds);
  const int timer = arm(delaySeconds);
  // The QPointer turns null when the context is destroyed, which looks the same as no context
  // given; hadContext tells the two apart.
  byTimer_.insert_or_assign(timer, Pending{id, context, context != nullptr, std::move(task), due});
  timerOf_.insert_or_assign(id, timer);
  return id;
}

void QtScheduler::didWake() {
  const double now = continuousSeconds_();
  // Both lists are filled before anything changes, since re-arming and running tasks alter the map
  // being walked.
  std::vector<std::pair<double, TaskId>> due;
  std::vector<int> waiting;
  for (const auto& [timer, pending] : byTimer_) {
    if (pending.due <= now) {
      due.emplace_back(pending.due, pending.id);
    } else {
      waiting.push_back(timer);
    }
  }
  // The rest wait only what is left of their delay.
  for (const int timer : waiting) {
    // Moving the node changes its key without rebuilding the task. Due at 100 with now at 97.5, it
    // is armed again for 2.5 s.
    auto node = byTimer_.extract(timer);
    killTimer(timer);
    const int rearmed = arm(node.mapped().due - now);
    timerOf_[node.mapped().id] = rearmed;
    node.key() = rearmed;
    byTimer_.insert(std::move(node));
  }
  // Pairs compare by deadline, then by id, so tasks due at the same moment run in the order they
  // were scheduled.
  std::sort(due.begin(), due.end());
  for (const auto& [at, id] : due) {
    // An earlier task may have cancelled this one.
    const auto found = timerOf_.find(id);
    if (found == timerOf_.end()) continue;
    const auto pending = byTimer_.find(found->second);
    killTimer(found->second);
    Pending taken = std::move(pending->second);
    byTimer_.erase(pending);
    timerOf_.erase(found);
    if (!taken.hadContext || taken.context) taken.task();
  }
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
  // Qt timers repeat until killed; this makes each fire once.
  killTimer(event->timerId());
  if (found == byTimer_.end()) return;
  Pending pending = std::move(found->second);
  byTimer_.erase(found);
  timerOf_.erase(pending.id);
  // A task whose context went meanwhile never runs.
  if (!pending.hadContext || pending.context) pending.task();
}

}  // namespace tw
