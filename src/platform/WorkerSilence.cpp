#include "platform/WorkerSilence.h"

#include "platform/Clock.h"
#include "platform/Worker.h"

namespace tw {

WorkerSilence::WorkerSilence(const Clock& clock, Scheduler& scheduler, double limit)
    : clock_(clock), scheduler_(scheduler), limit_(limit) {}

WorkerSilence::Answer::~Answer() {
  Worker::deliverToMainThread([silence = silence] {
    if (silence) silence->answered();
  });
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
