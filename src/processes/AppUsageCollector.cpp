/*
 * Runs the sampling loop as a chain of callbacks: head() asks the recorder whether it wants a
 * sample, decide() picks the kind of pass or skips it, taken() hands the reading to its users, and
 * ingested() sets the next wait, which leads back to head(). Each step carries the generation of
 * its loop. Stopping the loop raises the generation, so steps still under way see the mismatch and
 * end without touching the state of a newer loop.
 */
#include "processes/AppUsageCollector.h"

#include <QPointer>
#include <algorithm>

#include "processes/AppUsageWorker.h"

namespace tw {
namespace {

// Attention counts a pass as due this much before its interval is up, so a 60 s loop is never
// one pass late.
constexpr double attentionSlack = 5;

}  // namespace

AppUsageCollector::AppUsageCollector(const Clock& clock, Scheduler& scheduler, double interval,
                                     double attentionInterval, Sampling sample, QObject* parent)
    : QObject(parent),
      clock_(clock),
      scheduler_(scheduler),
      sample_(std::move(sample)),
      interval_(interval),
      attentionInterval_(attentionInterval) {}

AppUsageCollector::AppUsageCollector(const Clock& clock, Scheduler& scheduler, ProcessSource& processes,
                                     std::unique_ptr<Worker> worker, double interval, double attentionInterval,
                                     QObject* parent)
    : AppUsageCollector(clock, scheduler, interval, attentionInterval, {}, parent) {
  worker_ = std::make_unique<AppUsageWorker>(std::move(worker), processes, clock);
  // The lambda keeps a plain pointer; worker_ owns the object and must not be replaced while
  // sample_ can still be called.
  sample_ = [worker = worker_.get()](bool live, std::function<void(AppUsageSample)> done) {
    worker->sample(live, std::move(done));
  };
}

AppUsageCollector::~AppUsageCollector() {
  for (const Scheduler::TaskId task : scheduled_) scheduler_.cancel(task);
}

Scheduler::TaskId AppUsageCollector::schedule(double seconds, std::function<void()> step) {
  // The id is known only after the scheduler returns it, yet the step needs it to take itself off
  // the list, hence the shared slot. The step must not run inside the schedule call, or its id
  // would be added after it was done.
  auto task = std::make_shared<Scheduler::TaskId>();
  *task = scheduler_.schedule(seconds, this, [this, task, step = std::move(step)] {
    scheduled_.erase(*task);
    step();
  });
  scheduled_.insert(*task);
  return *task;
}

void AppUsageCollector::setSnapshot(std::optional<MemoryUsageSnapshot> snapshot) {
  if (snapshot_ == snapshot) return;
  snapshot_ = std::move(snapshot);
  emit snapshotChanged();
}

void AppUsageCollector::setAttentionNotices(std::vector<AttentionNotice> notices) {
  if (attentionNotices_ == notices) return;
  attentionNotices_ = std::move(notices);
  emit attentionNoticesChanged();
}

bool AppUsageCollector::recording() const { return history_ && history_->enabled() && history_->collecting(); }

bool AppUsageCollector::isNeeded() const {
  return viewers_ > 0 || recording() || (attentionEnabled_ && !attentionSuspended_);
}

void AppUsageCollector::addViewer() {
  ++viewers_;
  updateRunning();
  // Matters when the loop was already running for another reason and is in a long wait. A loop
  // just started above has no pending wait, and a pass under way is left to finish.
  if (viewers_ == 1) cancelSleeper();
}

void AppUsageCollector::removeViewer() {
  viewers_ = std::max(viewers_ - 1, 0);
  // The snapshot goes even when recording keeps the loop alive, so a view opened later does not
  // start with old figures.
  if (viewers_ == 0) setSnapshot(std::nullopt);
  updateRunning();
}

void AppUsageCollector::enableAttention() {
  if (attentionEnabled_) return;
  attentionEnabled_ = true;
  resetAttention();
  updateRunning();
}

void AppUsageCollector::machineWillSleep() {
  if (attentionSuspended_) return;
  attentionSuspended_ = true;
  resetAttention();
  updateRunning();
}

void AppUsageCollector::machineDidWake() {
  if (!attentionSuspended_) return;
  attentionSuspended_ = false;
  // The epoch moves on both at sleep and at wake, so a pass begun before either cannot feed the
  // fresh tracker.
  resetAttention();
  updateRunning();
  // When recording kept the loop alive through the sleep, updateRunning() changes nothing, and the
  // rest of the old wait has to be cut here.
  cancelSleeper();
}

void AppUsageCollector::clockDidChange() { resetAttention(); }

void AppUsageCollector::snooze(const QString& noticeID) {
  attention_.snooze(noticeID);
  publishAttention();
}

void AppUsageCollector::updateRunning() {
  const bool needed = isNeeded();
  if (needed && !loop_) {
    const int generation = ++generation_;
    loop_ = generation;
    schedule(0, [this, generation] { head(generation); });
  } else if (!needed && loop_) {
    // Steps already handed to the recorder or the sampler cannot be cancelled; the new generation
    // makes their answers void.
    ++generation_;
    stopSleeper();
    loop_.reset();
  }
}

void AppUsageCollector::resetAttention() {
  ++attentionEpoch_;
  // Without a last reading the next pass counts as due, so tracking starts again at once instead
  // of after a full interval.
  lastAttentionReading_.reset();
  attention_.reset();
  publishAttention();
}

void AppUsageCollector::publishAttention() {
  if (attention_.notices == attentionNotices_) return;
  setAttentionNotices(attention_.notices);
  if (onAttentionChange_) onAttentionChange_();
}

void AppUsageCollector::cancelSleeper() {
  // Only a pending wait is replaced by an immediate pass; without this check a second chain would
  // start beside a pass under way.
  if (!sleeper_ || !sleeper_->pending) return;
  const int generation = sleeper_->generation;
  stopSleeper();
  schedule(0, [this, generation] { head(generation); });
}

void AppUsageCollector::stopSleeper() {
  if (!sleeper_ || !sleeper_->pending) return;
  scheduler_.cancel(sleeper_->task);
  scheduled_.erase(sleeper_->task);
  sleeper_->pending = false;
}

void AppUsageCollector::wait(int generation, double seconds) {
  Sleeper sleeper;
  sleeper.generation = generation;
  sleeper.pending = true;
  sleeper.task = schedule(seconds, [this, generation] {
    // Marked as over before head() runs, so a cancelSleeper() during the pass does not take the
    // finished wait for a live one.
    if (sleeper_ && sleeper_->generation == generation) sleeper_->pending = false;
    head(generation);
  });
  sleeper_ = sleeper;
}

void AppUsageCollector::head(int generation) {
  if (generation != generation_ || !isNeeded()) {
    // The loop ends; a newer one may already run.
    if (generation == generation_) loop_.reset();
    return;
  }
  if (!history_) {
    decide(generation, std::nullopt);
    return;
  }
  // The answer may come after the collector is destroyed; the guarded pointer then reads null and
  // the answer is dropped.
  QPointer<AppUsageCollector> self(this);
  history_->wantsSamples([self, generation](std::optional<int> epoch) {
    if (self) self->decide(generation, epoch);
  });
}

void AppUsageCollector::decide(int generation, std::optional<int> epoch) {
  if (generation != generation_) return;
  const double now = clock_.continuous();
  // With 60 s and the slack of 5, a reading at second 0 makes a pass due from second 55. In a 15 s
  // loop the pass at 45 is too early and the one at 60 does it.
  const bool due = !lastAttentionReading_ || now - *lastAttentionReading_ >= attentionInterval_ - attentionSlack;

  Pass pass;
  pass.generation = generation;
  pass.epoch = epoch;
  pass.attentionWanted = attentionEnabled_ && !attentionSuspended_ && (due || viewers_ > 0);
  pass.attentionEpoch = attentionEpoch_;
  if (!epoch) {
    if (viewers_ == 0 && !pass.attentionWanted) {
      // Nothing would use a sample now. If recording is on but the recorder gave no epoch, it is
      // asked again after the shorter interval.
      wait(generation, recording() ? interval_ : attentionInterval_);
      return;
    }
    pass.live = true;
  } else {
    // A pass that is not live is cheaper and still serves the recorder.
    pass.workflowWanted = recording() && (due || viewers_ > 0);
    pass.live = pass.workflowWanted || pass.attentionWanted || viewers_ > 0;
  }

  pass.start = now;
  QPointer<AppUsageCollector> self(this);
  sample_(pass.live, [self, pass](AppUsageSample reading) {
    if (self) self->taken(pass, std::move(reading));
  });
}

std::optional<AppUsageSample> AppUsageCollector::previousFor(const AppUsageSample& reading, bool& live) const {
  // Newest first: the older reading is tried only when the newest makes no measurable interval
  // with this one. `live` is set only on a match.
  for (auto it = recentReadings_.rbegin(); it != recentReadings_.rend(); ++it) {
    if (MemoryUsageSnapshot::measurableInterval(it->sample, reading)) {
      live = it->live;
      return it->sample;
    }
  }
  return std::nullopt;
}

void AppUsageCollector::taken(const Pass& pass, AppUsageSample reading) {
  if (pass.generation != generation_) return;
  ++collections_;

  if (pass.live && (pass.attentionWanted || pass.workflowWanted)) {
    // Taken from the start of the pass, so the time sampling takes does not push later passes
    // back.
    lastAttentionReading_ = pass.start;
    if (pass.workflowWanted && pass.epoch && history_) history_->record(reading, *pass.epoch);
  }

  // All of this is checked again because sampling took time: attention may have been suspended or
  // reset since decide(), and such a reading belongs to the old epoch.
  if (pass.attentionWanted && attentionEnabled_ && !attentionSuspended_ && pass.attentionEpoch == attentionEpoch_) {
    const double analysisStart = clock_.continuous();
    attention_.ingest(reading);
    const double analysisEnd = clock_.continuous();
    ++attentionCost_.samples;
    attentionCost_.sampleSeconds += analysisStart - pass.start;
    attentionCost_.analysisSeconds += analysisEnd - analysisStart;
    publishAttention();
  }

  bool quick = false;
  // Viewers are counted now, not at the start of the pass, so a view opened meanwhile gets its
  // snapshot from this reading.
  if (viewers_ >= 1) {
    bool previousLive = false;
    const std::optional<AppUsageSample> previous = previousFor(reading, previousLive);
    setSnapshot(MemoryUsageSnapshot(previous, reading));
    // With no earlier reading, or one that was not live, a short follow-up pass gives the view a
    // proper pair soon.
    quick = !previous || !previousLive;
  }

  // Added only after previousFor() has searched, so a reading is never offered as its own
  // predecessor.
  recentReadings_.push_back(Reading{reading, pass.live});
  if (recentReadings_.size() > 2) recentReadings_.erase(recentReadings_.begin());

  if (!pass.epoch || !history_) {
    ingested(pass.generation, quick);
    return;
  }
  QPointer<AppUsageCollector> self(this);
  const int generation = pass.generation;
  // The next wait starts once the recorder has taken the sample in, so passes do not pile up
  // behind a slow store.
  history_->ingest(reading.normalized(), *pass.epoch, [self, generation, quick] {
    if (self) self->ingested(generation, quick);
  });
}

void AppUsageCollector::ingested(int generation, bool quick) {
  if (generation != generation_) return;
  double seconds = 0;
  if (viewers_ > 0)
    seconds = quick ? std::min(followUpInterval, interval_) : interval_;
  else
    seconds = recording() ? interval_ : attentionInterval_;
  wait(generation, seconds);
}

}  // namespace tw
