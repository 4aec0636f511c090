/*
 * Keeps tasks in a map sorted by due time and id, and fires them one by one through
 * fireNextDueBy(). Its callers loop until nothing is due by their limit, so a task scheduled by
 * another one still fires in the same call if it falls due in time.
 */
#include "platform/fake/ManualScheduler.h"

#include <QCoreApplication>
#include <algorithm>

#include "platform/Worker.h"

namespace tw {
namespace {

// A delivered continuation may queue the next one (a write, then the load that waited for it):
// everything is delivered before time moves on.
void deliverQueuedWork() {
  if (!QCoreApplication::instance()) return;
  do {
    QCoreApplication::sendPostedEvents();
  } while (Worker::hasUndeliveredCalls());
}

}  // namespace

Scheduler::TaskId ManualScheduler::schedule(double delaySeconds, QObject* context, std::function<void()> task) {
  const TaskId id = next_++;
  const double due = clock_.continuous() + std::max(0.0, delaySeconds);
  tasks_.emplace(std::pair{due, id}, Task{due, context, context != nullptr, std::move(task)});
  return id;
}

void ManualScheduler::cancel(TaskId id) {
  std::erase_if(tasks_, [id](const auto& entry) { return entry.first.second == id; });
}

bool ManualScheduler::fireNextDueBy(double limit) {
  deliverQueuedWork();
  if (tasks_.empty() || tasks_.begin()->first.first > limit) return false;
  // Out of the map before it runs, so the task is free to schedule or cancel others.
  auto node = tasks_.extract(tasks_.begin());
  Task task = std::move(node.mapped());
  // An overdue task runs at the present time; the clock never moves back.
  if (task.due > clock_.continuous()) clock_.advance(task.due - clock_.continuous());
  // A context destroyed since scheduling leaves the pointer null, and its task is dropped unrun.
  if (!task.hadContext || task.context) {
    if (beforeEachTask_) beforeEachTask_();
    task.run();
  }
  deliverQueuedWork();
  return true;
}

void ManualScheduler::advance(double seconds) {
  const double target = clock_.continuous() + std::max(0.0, seconds);
  while (fireNextDueBy(target)) {
  }
  // From 100, advance(10) with one task due at 104 moves the clock by 4 for the task and by the
  // remaining 6 here.
  if (target > clock_.continuous()) clock_.advance(target - clock_.continuous());
  runDue();
}

void ManualScheduler::runDue() {
  while (fireNextDueBy(clock_.continuous())) {
  }
}

}  // namespace tw
