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
#include "history/reading/HistoryInspection.h"
#include "history/reading/HistoryReport.h"
#include "history/recording/AppUsageRecorder.h"
#include "history/recording/HistoryAccumulator.h"
#include "history/recording/HistorySample.h"
#include "history/store/HistoryBatch.h"
#include "history/store/HistoryStore.h"
#include "history/values/HistoryRange.h"
#include "history/values/MinuteSummary.h"
#include "platform/Date.h"
#include "platform/PresenceSource.h"

namespace tw {

class AppUsageCollector;
class Clock;
class Platform;
class Settings;
class SystemEvents;
class Termination;
struct LaunchContext;

// The main-thread owner of usage recording: turns each tick's sample into minute totals, sends
// closed minutes to the store in numbered batches, writes everything open before sleep and at
// termination, and loads the report of the chosen period. It owns the recorder of app usage, whose
// collector the monitor samples with. Main thread only.
class HistoryRecorder final : public QObject {
  Q_OBJECT

 public:
  using Calendar = std::function<QTimeZone()>;
  using Done = std::function<void()>;

  // Closed minutes waiting behind a write that does not finish: two days.
  static constexpr std::size_t unsentLimit = 2880;

  // A started recorder that observes the system's sleep, wake, clock changes and termination; none
  // under a test or preview switch, so nothing is recorded there.
  static std::unique_ptr<HistoryRecorder> make(Settings& settings, Platform& platform, const LaunchContext& launch);

  // Starts reading the recorded-through time at once; samples are ignored until it is known. The
  // recorder of app usage is made over the same store with `collector`, and starts switched off.
  HistoryRecorder(std::unique_ptr<HistoryStore> store, Settings& settings, const Clock& clock, Calendar calendar,
                  std::unique_ptr<AppUsageCollector> collector, std::uint64_t installedRAM, QObject* parent = nullptr);
  ~HistoryRecorder() override;

  void observeSystemEvents(SystemEvents& events, Termination& termination);

  // One sample per sampling tick.
  void record(const HistorySample& sample);

  // The two recording switches of the settings menu and the Usage Advisor.
  void setRecordHistory(bool record);
  void setIncludeAppUsage(bool include);

  // Writes every open minute, the running one included, and calls `done` once no write is left
  // running. The running minute goes on; its later part is written as a second part of it.
  void flush(Done done = {});
  // Loads the report of `range`; it is published only if neither the period nor the history
  // generation changed meanwhile. Overlapping loads are the caller's to avoid (isLoadingReport).
  void loadReport(Done done = {});
  // Removes the history file; once it has gone, forgets every minute not yet written, clears the
  // program overrides and reloads the report, and recording goes on into a new file. A delete that
  // was refused or failed before the file went changes nothing but the error shown.
  void deleteHistory(Done done = {});

  // The machine is about to sleep: pairing restarts, and `written` is called once the open minutes
  // are written, so the sleep can be held back until then.
  void prepareForSleep(Done written);
  // The next sample opens a new pair instead of spanning a sleep or a clock change.
  void resetPairing();
  // Writes everything open before the process ends, blocking until the store has written it.
  void flushForTermination();

  const std::optional<HistoryReport>& report() const { return report_; }
  bool isLoadingReport() const { return isLoadingReport_; }
  void setIsLoadingReport(bool loading);
  const HistoryRange& range() const { return range_; }
  void setRange(const HistoryRange& range);
  // When the clock is behind time already recorded: the time after which recording resumes.
  std::optional<Date> resumesAfter() const { return resumesAfter_; }
  const std::optional<HistoryStoreError>& writeError() const { return writeError_; }
  const std::optional<HistoryStoreError>& readError() const { return readError_; }
  // The error to show: the store silent (storeNotAnswering), else the clock too far ahead to record
  // against, else the write error, else the app recorder's, else the read error.
  std::optional<HistoryStoreError> error() const;
  // What the user is told while the store has left a call unanswered for its silence limit.
  static HistoryStoreError storeNotAnswering();
  std::int64_t generation() const { return generation_; }
  Settings& settings() const { return settings_; }
  // The busy-period inspector's loads, run on the store with pending rows included. Once the
  // recorder is gone they answer no result and no error.
  HistoryInspectionSource inspectionSource();
  AppUsageRecorder& apps() const { return *apps_; }
  // Whether the desktop says which app is in front; without it no minute of work has a kind.
  FrontTelling desktopFront() const { return desktopFront_ ? desktopFront_() : FrontTelling::told; }
  void setDesktopFront(std::function<FrontTelling()> telling) { desktopFront_ = std::move(telling); }

 signals:
  void reportChanged();
  void isLoadingReportChanged();
  void rangeChanged();
  void resumesAfterChanged();
  void writeErrorChanged();
  void readErrorChanged();
  void errorChanged();

 private:
  void start();
  // The clocks now, for the store to judge its operation by.
  ClockReading reading() const { return clock_.reading(); }
  // What the wall clock did by a sample taken at `date`: a sample is not recorded during the first
  // minutes of a step ahead, and a step has the store judge the clock at once. System and app
  // recording follow one watch.
  ClockStepWatch::Seen seeClock(Date date, double continuous);
  void showClockAhead(bool shown);
  // When recording resumes after a sample at `date`, while it waits for the clock.
  std::optional<Date> resumeTime(Date date) const;
  // After the history went: what was recorded for it is dropped, and writes go to `generation`.
  void forgetUnwritten(std::int64_t generation);
  void appendUnsent(std::vector<MinuteSummary> minutes);
  void submit();
  // Goes on from the recorded-through time the store answered after a write.
  void goOnFrom(std::optional<Date> recordedThrough);
  // Whether minutes recorded from `minute` on are not written yet: open, unsent or being written.
  bool holdsUnwrittenFrom(std::int64_t minute) const;
  void whenIdle(Done done);
  void publishWriteResult(const std::optional<HistoryStoreError>& result);

  void setReport(HistoryReport report);
  void setResumesAfter(std::optional<Date> resumesAfter);
  void setWriteError(const std::optional<HistoryStoreError>& error);
  void setReadError(const std::optional<HistoryStoreError>& error);
  void publishError();

  std::optional<HistoryReport> report_;
  bool isLoadingReport_ = false;
  HistoryRange range_ = HistoryRange::defaultRange();
  std::optional<Date> resumesAfter_;
  Settings& settings_;
  std::optional<HistoryStoreError> writeError_;
  std::optional<HistoryStoreError> readError_;
  // The read error is the start's own failed operation, which a later write can disprove.
  bool startFailed_ = false;
  // A failed Delete History stays shown until a delete succeeds, whatever later writes answer: one
  // refused while another copy held the history deleted nothing either.
  std::optional<HistoryStoreError> deleteError_;
  std::unique_ptr<HistoryStore> store_;
  // After the store, which it writes to, so that it goes first.
  std::unique_ptr<AppUsageRecorder> apps_;
  std::optional<HistoryStoreError> shownError_;
  const Clock& clock_;
  ClockStepWatch clockSteps_;
  bool clockAhead_ = false;
  Calendar calendar_;
  HistoryAccumulator accumulator_;
  std::optional<std::int64_t> currentMinute_;
  std::vector<MinuteSummary> unsent_;
  std::optional<HistoryBatch> inFlight_;
  bool writing_ = false;
  // The clock stepped: the next batch goes out even when empty, so the store judges the clock and
  // settles what lies ahead of it before anything is recorded again.
  bool writeRequested_ = false;
  // A step was seen and the store has not answered a write since.
  bool judging_ = false;
  std::vector<Done> idleWaiters_;
  std::int64_t sequence_ = 0;
  std::int64_t generation_ = 0;
  bool isReady_ = false;
  // The start read through when history was recorded, or a write has answered it since.
  bool knowsRecordedThrough_ = false;
  std::function<FrontTelling()> desktopFront_;
};

}  // namespace tw
