#pragma once

#include <QObject>
#include <QTimeZone>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "history/clock/ClockStepWatch.h"
#include "history/file/HistoryStoreError.h"
#include "history/recording/WorkflowPresence.h"
#include "history/recording/WorkflowTracker.h"
#include "history/store/AppHistoryBatch.h"
#include "platform/Clock.h"
#include "platform/Date.h"
#include "processes/AppUsageAccumulator.h"
#include "processes/AppUsageHistory.h"

namespace tw {

class AppUsageCollector;
class HistoryStore;

// Records which apps used memory and CPU, minute by minute, and the kind of work of each minute,
// into the history file. The collector's passes feed it while app recording is on; every open
// minute goes to the store in one numbered batch once a minute, and whenever the owner asks (a
// report load, sleep, switching off, termination). Main thread only; only `error` is observed.
class AppUsageRecorder final : public QObject, public AppUsageHistory {
  Q_OBJECT

 public:
  using Now = std::function<ClockReading()>;
  using Calendar = std::function<QTimeZone()>;
  using Done = std::function<void()>;
  // The front app and the time since the last input, read for a pass; none when nothing can be read.
  using Presence = std::function<std::optional<WorkflowPresence>(const AppUsageSample&)>;

  // A recording sample this long after the last flush sends the next batch.
  static constexpr double flushInterval = 60;

  // Registers itself with `collector`, which it keeps for its whole life. `installedRAM` sizes the
  // workflow tracker's memory rule.
  AppUsageRecorder(HistoryStore& store, Now now, Calendar calendar, std::unique_ptr<AppUsageCollector> collector,
                   std::uint64_t installedRAM, QObject* parent = nullptr);
  ~AppUsageRecorder() override;

  bool enabled() const override { return enabled_; }
  bool collecting() const override { return collecting_; }
  void wantsSamples(std::function<void(std::optional<int> epoch)> answer) override;
  void record(const AppUsageSample& sample, int epoch) override;
  void ingest(const AppUsageSample& sample, int epoch, std::function<void()> done) override;

  // On exactly when both arguments are; every call also restarts the sample pairing.
  void setEnabled(bool enabled, bool collecting);
  // Sends everything accumulated, the running minute included, after any batch still being
  // written; `done` once this batch's write has answered (or a Delete History made it moot).
  void flush(Done done = {});
  // Writes everything before the process ends, blocking until the store has written it.
  void flushForTermination();
  // After Delete History: forgets everything, and writes for `generation` from now on.
  void resetAfterDelete(std::int64_t generation);

  void setClassify(WorkflowClassifier classify) { classify_ = std::move(classify); }
  void setPresence(Presence presence) { presence_ = std::move(presence); }
  // What the wall clock did by a sample taken at this wall and continuous clock, and whether it may
  // be recorded (see HistoryRecorder::seeClock).
  using ClockCheck = std::function<ClockStepWatch::Seen(Date date, double continuous)>;
  void setClockCheck(ClockCheck check) { clockCheck_ = std::move(check); }
  // Goes on from the app minutes' recorded-through time the store answered after a write (see
  // HistoryRecorder::goOnFrom).
  void goOnFrom(std::optional<Date> recordedThrough);

  // The result of the last preparation or app write; none when it succeeded.
  const std::optional<HistoryStoreError>& error() const { return error_; }
  AppUsageCollector& collector() const { return *collector_; }
  int epoch() const { return epoch_; }
  std::int64_t sequence() const { return sequence_; }
  bool isReady() const { return ready_; }
  bool isWriting() const { return inFlight_.has_value(); }
  const std::optional<Date>& lastFlush() const { return lastFlush_; }
  const AppUsageAccumulator& accumulator() const { return accumulator_; }

 signals:
  void errorChanged();

 private:
  using Result = std::optional<HistoryStoreError>;
  // The write of one batch; every flush that finds it running waits for its answer.
  struct Write {
    std::vector<std::function<void(const Result&)>> waiters;
  };
  struct InFlight {
    AppHistoryBatch batch;
    std::shared_ptr<Write> write;
  };

  void prepare(Done done);
  void updatePresence(const AppUsageSample& sample);
  void accumulate(const AppUsageSample& sample, int epoch);
  // Goes on from what the store answered; `answered` is the batch of this recorder's own it answered.
  void goOnFrom(std::optional<Date> recordedThrough, std::optional<std::int64_t> answered);
  // Whether minutes of this recorder's own from `minute` on are not written yet: in its buckets, or in
  // a batch the store has not answered (other than `answered`).
  bool holdsUnwrittenFrom(std::int64_t minute, std::optional<std::int64_t> answered) const;
  void awaitInFlight(std::int64_t generation, Done next);
  void send(std::int64_t generation, Done done);
  AppHistoryBatch takeBatch();
  void setError(const Result& error);

  std::optional<HistoryStoreError> error_;
  HistoryStore& store_;
  std::unique_ptr<AppUsageCollector> collector_;
  AppUsageAccumulator accumulator_;
  bool collecting_ = false;
  int epoch_ = 0;
  std::int64_t generation_ = 0;
  std::int64_t sequence_ = 0;
  std::optional<InFlight> inFlight_;
  WorkflowTracker workflows_;
  WorkflowClassifier classify_;
  Presence presence_;
  ClockCheck clockCheck_ = [](Date, double) { return ClockStepWatch::Seen{}; };
  bool enabled_ = false;
  bool ready_ = false;
  std::optional<Date> lastFlush_;
  Now now_;
  Calendar calendar_;
  std::optional<Date> lastPresence_;
};

}  // namespace tw
