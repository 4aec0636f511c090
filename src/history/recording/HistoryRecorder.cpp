#include "history/recording/HistoryRecorder.h"

#include <QPointer>
#include <algorithm>

#include "history/recording/WorkflowPresenceReader.h"
#include "platform/Clock.h"
#include "platform/LocalCalendar.h"
#include "platform/Platform.h"
#include "platform/SystemEvents.h"
#include "platform/Termination.h"
#include "platform/WorkerSilence.h"
#include "processes/AppUsageCollector.h"
#include "processes/AppUsageWorker.h"
#include "processes/ProgramClassification.h"
#include "settings/LaunchSwitches.h"
#include "settings/Settings.h"

namespace tw {

std::unique_ptr<HistoryRecorder> HistoryRecorder::make(Settings& settings, Platform& platform,
                                                       const LaunchContext& launch) {
  if (runsUnderTestOrPreviewSwitch(launch)) return nullptr;
  Clock& clock = platform.clock();
  auto recorder = std::make_unique<HistoryRecorder>(
      std::make_unique<HistoryStore>(platform), settings, clock, [] { return localCalendar(); },
      std::make_unique<AppUsageCollector>(clock, platform.scheduler(), platform.processes(),
                                          platform.makeWorker(AppUsageWorker::queueName)),
      platform.memory().physicalMemory());
  recorder->observeSystemEvents(platform.systemEvents(), platform.termination());
  recorder->apps().setPresence([&source = platform.presence()](const AppUsageSample& sample) {
    return std::optional(readWorkflowPresence(source, sample));
  });
  recorder->setDesktopFront([&source = platform.presence()] { return source.frontTelling(); });
  recorder->apps().setEnabled(settings.recordHistory() && settings.includeAppUsage(), true);
  return recorder;
}

HistoryRecorder::HistoryRecorder(std::unique_ptr<HistoryStore> store, Settings& settings, const Clock& clock,
                                 Calendar calendar, std::unique_ptr<AppUsageCollector> collector,
                                 std::uint64_t installedRAM, QObject* parent)
    : QObject(parent),
      settings_(settings),
      store_(std::move(store)),
      apps_(std::make_unique<AppUsageRecorder>(
          *store_, [this] { return reading(); }, calendar, std::move(collector), installedRAM)),
      clock_(clock),
      calendar_(std::move(calendar)) {
  apps_->setClockCheck([this](Date date, double continuous) { return seeClock(date, continuous); });
  // The user's kind of work for a program reaches workflow recording from the next minute on.
  apps_->setClassify(
      [settings = QPointer<Settings>(&settings)](const AppIdentity& app, const std::optional<ProgramHint>& hint) {
        std::optional<ProgramOverride> override;
        if (settings) {
          const auto found = settings->programOverrides().find(app.id);
          if (found != settings->programOverrides().end()) override = found->second;
        }
        return ProgramClassification::make(app, hint, override).category;
      });
  connect(apps_.get(), &AppUsageRecorder::errorChanged, this, &HistoryRecorder::publishError);
  connect(&store_->silence(), &WorkerSilence::silentChanged, this, &HistoryRecorder::publishError);
  start();
}

HistoryRecorder::~HistoryRecorder() = default;

void HistoryRecorder::start() {
  const std::int64_t generation = generation_;
  // The store judges the clock as the start reads it: a step after that shows in the first samples,
  // notice or no notice.
  const ClockReading now = reading();
  clockSteps_.see(now.wall, now.continuous);
  store_->prepare(now, calendar_(), this, [this, generation](HistoryFile::Prepared prepared) {
    isReady_ = true;
    if (generation != generation_) return;
    accumulator_.advanceFrontier(prepared.recordedThrough);
    knowsRecordedThrough_ = !prepared.error;
    setReadError(prepared.error);
    startFailed_ = prepared.error && (prepared.error->kind() == HistoryStoreError::Kind::failed ||
                                      prepared.error->kind() == HistoryStoreError::Kind::inUse);
  });
}

void HistoryRecorder::observeSystemEvents(SystemEvents& events, Termination& termination) {
  events.observe(this, SystemEvents::Observer{
                           // The sleep waits for the write: the delay goes once the write is done.
                           .willSleep = [this](const SleepDelay& delay) { prepareForSleep([delay] {}); },
                           .didWake = [this] { resetPairing(); },
                           .clockDidChange =
                               [this] {
                                 resetPairing();
                                 writeRequested_ = true;
                               },
                           .willPowerOff = [this] { flushForTermination(); },
                       });
  termination.observe(this, [this] { flushForTermination(); });
}

void HistoryRecorder::record(const HistorySample& sample) {
  if (!settings_.recordHistory() || !isReady_) return;
  const ClockStepWatch::Seen clock = seeClock(sample.date, sample.continuous);
  // A step seen here first has the app minutes recorded before it written at once, as the clock-change
  // notice has them: the store then places them, and app recording goes on from its answer.
  if (clock.stepped && apps_->enabled()) apps_->flush();
  if (clock.holding) {
    // The store judges the step at once: a clock set right is recorded against without waiting,
    // from this sample on.
    accumulator_.previous = sample;
    submit();
    return;
  }
  accumulator_.add(sample);

  // Until the store has judged a step, where recording resumes is not known.
  if (!judging_) setResumesAfter(resumeTime(sample.date));

  const std::int64_t minute = sample.date.minuteFloor();
  if (currentMinute_ && *currentMinute_ != minute) {
    // Every minute before the new one is closed; after the clock went back, every open one.
    appendUnsent(accumulator_.drain(*currentMinute_ < minute ? std::optional(minute) : std::nullopt));
    submit();
  } else if (writeRequested_) {
    submit();
  }
  currentMinute_ = minute;
}

ClockStepWatch::Seen HistoryRecorder::seeClock(Date date, double continuous) {
  const ClockStepWatch::Seen seen = clockSteps_.see(date, continuous);
  if (seen.stepped) {
    writeRequested_ = true;
    judging_ = true;
  }
  if (!seen.holding) showClockAhead(false);
  return seen;
}

void HistoryRecorder::showClockAhead(bool shown) {
  if (shown == clockAhead_) return;
  clockAhead_ = shown;
  publishError();
}

std::optional<Date> HistoryRecorder::resumeTime(Date date) const {
  const std::optional<Date>& frontier = accumulator_.frontier;
  if (!frontier || date >= *frontier) return std::nullopt;
  return frontier;
}

void HistoryRecorder::appendUnsent(std::vector<MinuteSummary> minutes) {
  unsent_.insert(unsent_.end(), std::make_move_iterator(minutes.begin()), std::make_move_iterator(minutes.end()));
  if (unsent_.size() > unsentLimit) unsent_.erase(unsent_.begin(), unsent_.end() - unsentLimit);
}

void HistoryRecorder::submit() {
  if (writing_ || (unsent_.empty() && !writeRequested_)) return;
  writeRequested_ = false;
  HistoryBatch batch{std::exchange(unsent_, {}), accumulator_.frontier, ++sequence_, generation_,
                     !knowsRecordedThrough_};
  inFlight_ = batch;
  writing_ = true;
  const std::int64_t generation = generation_;
  store_->submit(std::move(batch), reading(), calendar_(), this,
                 [this, generation](const HistoryStore::Written& written) {
                   inFlight_.reset();
                   writing_ = false;
                   if (generation == generation_) {
                     publishWriteResult(written.error);
                     if (!written.error) knowsRecordedThrough_ = true;
                     if (written.believed) clockSteps_.believed();
                     // Said only once the store doubts the clock too: a clock set right is no news.
                     showClockAhead(!written.believed && clockSteps_.holding());
                     goOnFrom(written.recordedThrough);
                     apps_->goOnFrom(written.appRecordedThrough);
                   }
                   submit();
                   if (writing_) return;
                   for (const Done& done : std::exchange(idleWaiters_, {})) done();
                 });
}

void HistoryRecorder::whenIdle(Done done) {
  if (!done) return;
  if (writing_) {
    idleWaiters_.push_back(std::move(done));
  } else {
    done();
  }
}

void HistoryRecorder::publishWriteResult(const std::optional<HistoryStoreError>& result) {
  // A write that went through shows the file takes minutes again: a delete refused or failed before
  // it is no longer the state of the history.
  if (!result) deleteError_.reset();
  setWriteError(deleteError_ ? deleteError_ : result);
  // A start that failed only as an operation (a read-only or missing folder, another copy holding
  // the history) is disproved by a write that went through: the file opened again and took the
  // minutes. A file found damaged or not ours stays said until a report reads it.
  if (!result && startFailed_) {
    startFailed_ = false;
    setReadError(std::nullopt);
  }
}

void HistoryRecorder::goOnFrom(std::optional<Date> recordedThrough) {
  judging_ = false;
  if (!recordedThrough) return;
  // The store lowered it: what lay ahead of the clock went or was kept aside, and recording goes on
  // from there. It raised it: minutes recorded before are not recorded again (a start that failed
  // did not know them).
  std::optional<Date>& frontier = accumulator_.frontier;
  if (frontier && *recordedThrough < *frontier && clock_.now() < *frontier) {
    // Not over minutes recorded but not written yet: the store answered without them, and they would
    // take the same time again. It answers with them once they are written.
    if (!holdsUnwrittenFrom(recordedThrough->minuteFloor())) frontier = recordedThrough;
  } else {
    accumulator_.advanceFrontier(recordedThrough);
  }
  setResumesAfter(resumeTime(clock_.now()));
}

bool HistoryRecorder::holdsUnwrittenFrom(std::int64_t minute) const {
  const auto from = [minute](const MinuteSummary& recorded) { return recorded.minute >= minute; };
  return std::any_of(accumulator_.buckets.begin(), accumulator_.buckets.end(),
                     [minute](const auto& bucket) { return bucket.first >= minute; }) ||
         std::any_of(unsent_.begin(), unsent_.end(), from) ||
         (inFlight_ && std::any_of(inFlight_->minutes.begin(), inFlight_->minutes.end(), from));
}

void HistoryRecorder::flush(Done done) {
  apps_->flush([this, done = std::move(done)] {
    appendUnsent(accumulator_.drain(std::nullopt));
    submit();
    whenIdle(done);
  });
}

void HistoryRecorder::loadReport(Done done) {
  const std::int64_t generation = generation_;
  const HistoryRange range = range_;
  flush([this, generation, range, done = std::move(done)] {
    store_->loadReport(range, reading(), calendar_(), this,
                       [this, generation, range, done](HistoryFile::LoadedReport loaded) {
                         if (generation == generation_ && range == range_) {
                           setReport(std::move(loaded.report));
                           startFailed_ = false;
                           setReadError(loaded.error);
                         }
                         if (done) done();
                       });
  });
}

void HistoryRecorder::deleteHistory(Done done) {
  // Nothing changes before the store answers, so a delete refused or failed keeps every minute, the
  // overrides and the app recorder as they were. Batches sent meanwhile belong to the history being
  // deleted: once it has gone the store ignores them, and their answers are dropped.
  const std::int64_t generation = generation_ + 1;
  store_->deleteHistory(generation, this, [this, generation, done = std::move(done)](HistoryFile::Deleted result) {
    deleteError_ = result.error;
    if (!result.deleted) {
      setWriteError(result.error);
      if (done) done();
      return;
    }
    forgetUnwritten(generation);
    setWriteError(result.error);
    // Renames, kinds of work and utility marks go with the history.
    settings_.setProgramOverrides({});
    if (apps_->enabled()) apps_->setEnabled(true, true);
    startFailed_ = false;
    setReadError(std::nullopt);
    loadReport(done);
  });
}

void HistoryRecorder::forgetUnwritten(std::int64_t generation) {
  generation_ = std::max(generation_, generation);
  apps_->resetAfterDelete(generation_);
  // A write still running is not cancelled: the store ignores its batch, and its answer is dropped.
  accumulator_ = HistoryAccumulator{};
  // The new file holds nothing recorded.
  knowsRecordedThrough_ = true;
  unsent_.clear();
  inFlight_.reset();
  writeRequested_ = false;
  currentMinute_.reset();
  setResumesAfter(std::nullopt);
}

void HistoryRecorder::prepareForSleep(Done written) {
  resetPairing();
  flush(std::move(written));
}

void HistoryRecorder::resetPairing() {
  apps_->setEnabled(apps_->enabled(), true);
  accumulator_.previous.reset();
}

void HistoryRecorder::flushForTermination() {
  apps_->flushForTermination();
  appendUnsent(accumulator_.drain(std::nullopt));
  const ClockReading date = reading();
  const QTimeZone calendar = calendar_();
  // The running write may not have reached the store yet: its batch goes again under its own number,
  // so whichever copy comes second is ignored.
  if (inFlight_) {
    HistoryBatch again = *inFlight_;
    again.frontier.reset();
    publishWriteResult(store_->submitAndWait(std::move(again), date, calendar));
  }
  writeRequested_ = false;
  publishWriteResult(store_->submitAndWait(
      HistoryBatch{std::exchange(unsent_, {}), accumulator_.frontier, ++sequence_, generation_, !knowsRecordedThrough_},
      date, calendar));
}

void HistoryRecorder::setRecordHistory(bool record) {
  if (settings_.recordHistory() == record) return;
  settings_.setRecordHistory(record);
  apps_->setEnabled(record && settings_.includeAppUsage(), true);
  accumulator_.previous.reset();
  if (!record) flush();
}

void HistoryRecorder::setIncludeAppUsage(bool include) {
  if (settings_.includeAppUsage() == include) return;
  settings_.setIncludeAppUsage(include);
  if (include) {
    apps_->setEnabled(settings_.recordHistory(), true);
  } else {
    apps_->setEnabled(false, true);
    apps_->flush();
  }
}

HistoryInspectionSource HistoryRecorder::inspectionSource() {
  const QPointer<HistoryRecorder> self(this);
  return {
      [self](const DateInterval& day, QObject* context, HistoryInspectionSource::DayDone done) {
        if (!self) {
          done({});
          return;
        }
        self->store_->inspectedDay(day, self->clock_.now(), self->calendar_(), context, std::move(done));
      },
      [self](std::int64_t first, std::int64_t end, QObject* context, HistoryInspectionSource::IntervalDone done) {
        if (!self) {
          done({});
          return;
        }
        self->store_->inspectedInterval(first, end, self->clock_.now(), self->calendar_(), context, std::move(done));
      },
  };
}

void HistoryRecorder::setIsLoadingReport(bool loading) {
  if (isLoadingReport_ == loading) return;
  isLoadingReport_ = loading;
  emit isLoadingReportChanged();
}

void HistoryRecorder::setRange(const HistoryRange& range) {
  if (range_ == range) return;
  range_ = range;
  emit rangeChanged();
}

void HistoryRecorder::setReport(HistoryReport report) {
  if (report_ == report) return;
  report_ = std::move(report);
  emit reportChanged();
}

void HistoryRecorder::setResumesAfter(std::optional<Date> resumesAfter) {
  if (resumesAfter_ == resumesAfter) return;
  resumesAfter_ = resumesAfter;
  emit resumesAfterChanged();
}

std::optional<HistoryStoreError> HistoryRecorder::error() const {
  // Said before any answer: the last ones are all older than the call it waits for.
  if (store_->silence().silent()) return storeNotAnswering();
  if (clockAhead_) return HistoryStoreError::clockAhead();
  if (writeError_) return writeError_;
  if (apps_->error()) return apps_->error();
  return readError_;
}

HistoryStoreError HistoryRecorder::storeNotAnswering() {
  return HistoryStoreError::failed(QStringLiteral("the disk holding the history file isn't answering"));
}

void HistoryRecorder::setWriteError(const std::optional<HistoryStoreError>& error) {
  if (writeError_ == error) return;
  writeError_ = error;
  emit writeErrorChanged();
  publishError();
}

void HistoryRecorder::setReadError(const std::optional<HistoryStoreError>& error) {
  if (readError_ == error) return;
  readError_ = error;
  emit readErrorChanged();
  publishError();
}

void HistoryRecorder::publishError() {
  std::optional<HistoryStoreError> shown = error();
  if (shown == shownError_) return;
  shownError_ = std::move(shown);
  emit errorChanged();
}

}  // namespace tw
