#include "history/recording/AppUsageRecorder.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "history/store/HistoryStore.h"
#include "processes/AppUsageCollector.h"
#include "processes/ProgramCatalogue.h"

namespace tw {

AppUsageRecorder::AppUsageRecorder(HistoryStore& store, Now now, Calendar calendar,
                                   std::unique_ptr<AppUsageCollector> collector, std::uint64_t installedRAM,
                                   QObject* parent)
    : QObject(parent),
      store_(store),
      collector_(std::move(collector)),
      workflows_(installedRAM),
      classify_([](const AppIdentity& app, const std::optional<ProgramHint>& hint) {
        const std::optional<Recognition> recognition = ProgramCatalogue::recognize(app.id, app.name, hint);
        return recognition ? recognition->category : WorkflowCategory::none;
      }),
      presence_([](const AppUsageSample&) { return std::optional<WorkflowPresence>(); }),
      now_(std::move(now)),
      calendar_(std::move(calendar)) {
  collector_->setHistory(this);
}

AppUsageRecorder::~AppUsageRecorder() { collector_->setHistory(nullptr); }

void AppUsageRecorder::wantsSamples(std::function<void(std::optional<int>)> answer) {
  if (!enabled_ || !collecting_) {
    answer(std::nullopt);
    return;
  }
  const int epoch = epoch_;
  Done decide = [this, epoch, answer = std::move(answer)] {
    answer(enabled_ && collecting_ && epoch == epoch_ ? std::optional(epoch) : std::nullopt);
  };
  if (ready_) {
    decide();
  } else {
    // A failed preparation leaves the recorder unready; the next pass tries again. Its samples are
    // recorded all the same: their minutes wait in the store, as the system minutes do, until the
    // file can be written.
    prepare(std::move(decide));
  }
}

void AppUsageRecorder::prepare(Done done) {
  const std::int64_t generation = generation_;
  store_.prepareApps(now_(), calendar_(), this,
                     [this, generation, done = std::move(done)](HistoryFile::Prepared prepared) {
                       if (generation == generation_) {
                         accumulator_.advanceFrontier(prepared.recordedThrough);
                         workflows_.advanceFrontier(prepared.recordedThrough);
                         setError(prepared.error);
                         ready_ = !prepared.error;
                       }
                       done();
                     });
}

void AppUsageRecorder::record(const AppUsageSample& sample, int epoch) {
  if (!enabled_ || !collecting_ || epoch != epoch_ || clockCheck_(sample.date, sample.continuous).holding) return;
  updatePresence(sample);
  workflows_.observe(sample, classify_);
}

void AppUsageRecorder::ingest(const AppUsageSample& sample, int epoch, std::function<void()> done) {
  if (!enabled_ || !collecting_ || epoch != epoch_) {
    done();
    return;
  }
  const ClockStepWatch::Seen clock = clockCheck_(sample.date, sample.continuous);
  if (clock.holding) {
    // Should the store believe the clock, the next pass pairs with this one.
    if (enabled_ && epoch == epoch_) accumulator_.previous = sample;
    done();
    return;
  }
  updatePresence(sample);
  accumulate(sample, epoch);
  // A step of the clock has the store judge it at once and say where recording goes on. A clock set
  // back, where system recording saw the step first, still writes a minute after the last write.
  if (clock.stepped || (lastFlush_ && std::abs(sample.date - *lastFlush_) >= flushInterval)) {
    flush(std::move(done));
  } else {
    done();
  }
}

void AppUsageRecorder::updatePresence(const AppUsageSample& sample) {
  // One reading per pass, whether the pass is recorded, ingested or both.
  if (lastPresence_ == sample.date) return;
  const std::optional<WorkflowPresence> presence = presence_(sample);
  if (!presence) return;
  lastPresence_ = sample.date;
  workflows_.notePresence(*presence);
}

void AppUsageRecorder::accumulate(const AppUsageSample& sample, int epoch) {
  if (!enabled_ || epoch != epoch_) return;
  accumulator_.add(sample);
  if (!lastFlush_) lastFlush_ = sample.date;
}

void AppUsageRecorder::goOnFrom(std::optional<Date> recordedThrough) { goOnFrom(recordedThrough, std::nullopt); }

void AppUsageRecorder::goOnFrom(std::optional<Date> recordedThrough, std::optional<std::int64_t> answered) {
  if (!recordedThrough) return;
  std::optional<Date>& frontier = accumulator_.frontier;
  if (frontier && *recordedThrough < *frontier && now_().wall < *frontier) {
    // The store answers from what it holds: going back over minutes of this recorder's own that it
    // has not written yet would add the same time to them again. Once they are written, it answers
    // with them.
    if (holdsUnwrittenFrom(recordedThrough->minuteFloor(), answered)) return;
    frontier = recordedThrough;
    workflows_.pullFrontierBack(*recordedThrough);
  } else {
    // Kinds of work are written as their minutes close, often after the app rows of the minute after:
    // the tracker follows only what was recorded beyond this recorder's own samples (by a copy that
    // held the history, or before a failed start), and never into the minute that holds it.
    if (!frontier || *frontier < *recordedThrough) {
      workflows_.advanceFrontier(Date::fromMinute(recordedThrough->minuteFloor()));
    }
    accumulator_.advanceFrontier(recordedThrough);
  }
}

bool AppUsageRecorder::holdsUnwrittenFrom(std::int64_t minute, std::optional<std::int64_t> answered) const {
  if (accumulator_.buckets.lower_bound(AppUsageKey{minute, {}}) != accumulator_.buckets.end()) return true;
  if (!inFlight_ || inFlight_->batch.sequence == answered) return false;
  const std::vector<AppUsageMinute>& sent = inFlight_->batch.minutes;
  return std::any_of(sent.begin(), sent.end(), [minute](const AppUsageMinute& row) { return row.minute >= minute; });
}

void AppUsageRecorder::flush(Done done) {
  const std::int64_t generation = generation_;
  awaitInFlight(generation,
                [this, generation, done = std::move(done)]() mutable { send(generation, std::move(done)); });
}

void AppUsageRecorder::awaitInFlight(std::int64_t generation, Done next) {
  if (!inFlight_ || generation != generation_) {
    next();
    return;
  }
  const std::int64_t sequence = inFlight_->batch.sequence;
  inFlight_->write->waiters.push_back([this, generation, sequence, next = std::move(next)](const Result& result) {
    if (generation == generation_ && inFlight_ && inFlight_->batch.sequence == sequence) {
      setError(result);
      inFlight_.reset();
    }
    awaitInFlight(generation, next);
  });
}

AppHistoryBatch AppUsageRecorder::takeBatch() {
  AppHistoryBatch batch;
  batch.minutes.reserve(accumulator_.buckets.size());
  for (auto& [key, minute] : accumulator_.buckets) batch.minutes.push_back(std::move(minute));
  accumulator_.buckets.clear();
  batch.workflows = workflows_.takeOutput();
  batch.frontier = accumulator_.frontier;
  batch.generation = generation_;
  batch.recordedBlind = !ready_;
  batch.recording = enabled_;
  return batch;
}

void AppUsageRecorder::send(std::int64_t generation, Done done) {
  if (generation != generation_) {
    if (done) done();
    return;
  }
  AppHistoryBatch batch = takeBatch();
  const std::int64_t sequence = batch.sequence = ++sequence_;
  const ClockReading now = now_();
  const QTimeZone calendar = calendar_();

  auto write = std::make_shared<Write>();
  write->waiters.push_back([this, generation, sequence, now, done = std::move(done)](const Result& result) {
    if (generation == generation_ && inFlight_ && inFlight_->batch.sequence == sequence) {
      setError(result);
      lastFlush_ = now.wall;
      inFlight_.reset();
    }
    if (done) done();
  });
  inFlight_ = InFlight{batch, write};
  store_.submitApps(std::move(batch), now, calendar, this,
                    [this, write, generation, sequence](const HistoryStore::Written& written) {
                      if (generation == generation_) goOnFrom(written.appRecordedThrough, sequence);
                      for (const auto& waiter : std::exchange(write->waiters, {})) waiter(written.error);
                    });
}

void AppUsageRecorder::flushForTermination() {
  const ClockReading now = now_();
  const QTimeZone calendar = calendar_();
  // The running write may not have reached the store yet: its batch goes again under its own
  // number, so whichever copy comes second is ignored.
  if (inFlight_) {
    AppHistoryBatch again = inFlight_->batch;
    again.generation = generation_;
    inFlight_.reset();
    setError(store_.submitAppsAndWait(std::move(again), now, calendar));
  }
  ++sequence_;
  workflows_.breakContinuity();
  AppHistoryBatch batch = takeBatch();
  batch.sequence = sequence_;
  setError(store_.submitAppsAndWait(std::move(batch), now, calendar));
  lastFlush_ = now.wall;
}

void AppUsageRecorder::resetAfterDelete(std::int64_t generation) {
  ++epoch_;
  accumulator_.previous.reset();
  workflows_.breakContinuity();
  generation_ = generation;
  accumulator_ = AppUsageAccumulator{};
  workflows_.breakContinuity();
  workflows_.takeOutput();
  // The write still running answers into the void.
  inFlight_.reset();
  lastFlush_.reset();
  setError(std::nullopt);
  // The next write creates the new file.
  ready_ = true;
}

void AppUsageRecorder::setEnabled(bool enabled, bool collecting) {
  enabled_ = enabled;
  collecting_ = enabled && collecting;
  ++epoch_;
  // Buckets and frontier stay: no interval spans the switch, but nothing recorded is lost.
  accumulator_.previous.reset();
  workflows_.breakContinuity();
  collector_->clearRecentReadings();
  collector_->updateRunning();
  collector_->cancelSleeper();
}

void AppUsageRecorder::setError(const Result& error) {
  if (error_ == error) return;
  error_ = error;
  emit errorChanged();
}

}  // namespace tw
