#pragma once

#include <QObject>
#include <QPointer>
#include <optional>
#include <utility>

#include "platform/Scheduler.h"

namespace tw {

class Clock;

// Tells when a worker has stopped answering: silent once the job at the head of its line has waited
// `limit` seconds of the machine's running time without an answer (a file system that does not answer
// holds the worker's thread in the kernel), answering again as soon as any job ends. Time asleep does
// not count, so a job given just before a sleep is not taken for one stuck. Main thread only.
class WorkerSilence final : public QObject {
  Q_OBJECT

 public:
  WorkerSilence(const Clock& clock, Scheduler& scheduler, double limit);

  // `job`, counted as given now and as answered once it has returned on the worker; the note of its answer
  // reaches the main thread before the job's own result. Post each job so watched, and only those.
  template <class Job>
  auto watched(Job job) {
    given();
    return [job = std::move(job), silence = QPointer<WorkerSilence>(this)]() mutable {
      const Answer answer{silence};
      return job();
    };
  }
  bool silent() const { return silent_; }

 signals:
  void silentChanged();

 private:
  // Tells the main thread, once the job that holds it has returned.
  struct Answer {
    QPointer<WorkerSilence> silence;
    ~Answer();
  };

  void given();
  void answered();
  // From the head of the line's wait: silent once it reaches the limit, else looks again then.
  void look();
  void lookIn(double seconds);
  void setSilent(bool silent);

  const Clock& clock_;
  Scheduler& scheduler_;
  double limit_;
  int unanswered_ = 0;
  // On the uptime clock: when the job at the head of the line began to wait for its answer.
  double waitingSince_ = 0;
  std::optional<Scheduler::TaskId> look_;
  bool silent_ = false;
};

}  // namespace tw
