#include "platform/WorkerSilence.h"

#include <QPointer>
#include <utility>

#include "platform/Clock.h"

namespace tw {

// Counts each job as given on the main thread and as answered once the worker has run it. The note
// of an answer reaches the main thread through the same queue as the job's own result, just before it.
class WorkerSilence::Watched final : public Worker {
 public:
  Watched(std::unique_ptr<Worker> worker, WorkerSilence& silence) : worker_(std::move(worker)), silence_(&silence) {}

  void post(std::function<void()> job) override {
    if (silence_) silence_->given();
    worker_->post([job = std::move(job), silence = silence_] {
      job();
      deliverToMainThread([silence] {
        if (silence) silence->answered();
      });
    });
  }
  bool postAndWait(std::function<void()> job, std::chrono::milliseconds limit) override {
    return worker_->postAndWait(std::move(job), limit);
  }

 private:
  std::unique_ptr<Worker> worker_;
  QPointer<WorkerSilence> silence_;
};

WorkerSilence::WorkerSilence(const Clock& clock, Scheduler& scheduler, double limit)
    : clock_(clock), scheduler_(scheduler), limit_(limit) {}

std::unique_ptr<Worker> WorkerSilence::watch(std::unique_ptr<Worker> worker) {
  return std::make_unique<Watched>(std::move(worker), *this);
}

void WorkerSilence::given() {
  if (unanswered_++ > 0) return;
  waitingSince_ = clock_.uptime();
  lookIn(limit_);
}

void WorkerSilence::answered() {
  --unanswered_;
  setSilent(false);
  if (look_) scheduler_.cancel(*look_);
  look_.reset();
  if (unanswered_ == 0) return;
  waitingSince_ = clock_.uptime();
  lookIn(limit_);
}

void WorkerSilence::look() {
  look_.reset();
  if (unanswered_ == 0) return;
  // The scheduler counts time asleep, and a coarse timer may come a little early: only running time
  // counts, to the full limit.
  const double left = limit_ - (clock_.uptime() - waitingSince_);
  if (left > 1e-6) {
    lookIn(left);
    return;
  }
  setSilent(true);
}

void WorkerSilence::lookIn(double seconds) {
  look_ = scheduler_.schedule(seconds, this, [this] { look(); });
}

void WorkerSilence::setSilent(bool silent) {
  if (silent_ == silent) return;
  silent_ = silent;
  emit silentChanged();
}

}  // namespace tw
