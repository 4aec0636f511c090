#pragma once

#include <QObject>
#include <QString>
#include <QTimeZone>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "history/file/HistoryStoreError.h"
#include "history/reading/HistoryInspection.h"
#include "history/store/AppHistoryBatch.h"
#include "history/store/HistoryBatch.h"
#include "history/store/HistoryFile.h"
#include "platform/Clock.h"
#include "platform/Date.h"
#include "platform/QuitBoundWorker.h"
#include "platform/Worker.h"
#include "platform/WorkerSilence.h"

namespace tw {

class Clock;
class Platform;
class Scheduler;

// The owner of the history file. All its work runs on one serial worker of its own, never on the
// main thread; each call answers on the main thread through a continuation bound to `context`,
// which is dropped once the context is gone. Calls are handled in the order they are made.
class HistoryStore {
 public:
  // A write's answer: its error, and, when it went through, the stored recorded-through times of
  // the system and the app minutes after it, which the recorders go on from, and whether it believed
  // the clock.
  struct Written {
    std::optional<HistoryStoreError> error;
    std::optional<Date> recordedThrough;
    std::optional<Date> appRecordedThrough;
    bool believed = false;

    friend bool operator==(const Written&, const Written&) = default;
  };
  using Done = std::function<void(Written)>;
  using PreparedDone = std::function<void(HistoryFile::Prepared)>;
  using ReportDone = std::function<void(HistoryFile::LoadedReport)>;
  using DeleteDone = std::function<void(HistoryFile::Deleted)>;

  static constexpr const char* queueName = "ex.kestrelworks.Quillora.history";
  // How long the process's end waits for the worker, at each termination write and when the store
  // goes. A worker that has not answered by then is stuck (a file system that does not answer), and
  // the quit goes on without it.
  static constexpr std::chrono::milliseconds quitLimit = QuitBoundWorker::quitLimit;
  // How long, in seconds of running time, the worker may leave a call unanswered before the store is
  // taken for silent: about a minute, far past what a slow disk takes.
  static constexpr double silenceLimit = 60;

  // The file lives in the folder "History" of the application's data folder. Touches no file.
  explicit HistoryStore(Platform& platform);
  // The file in `directory`, its work on `queue`, its silence timed by `clock` and `scheduler`.
  HistoryStore(const QString& directory, std::unique_ptr<Worker> queue, const Clock& clock, Scheduler& scheduler);
  // Waits for the worker to finish its jobs, at most quitLimit: a stuck worker is left running to the
  // end of the process, with the file its jobs use.
  ~HistoryStore() = default;
  HistoryStore(const HistoryStore&) = delete;
  HistoryStore& operator=(const HistoryStore&) = delete;

  static QString directory(const Platform& platform);

  // Whether the worker has left a call unanswered for silenceLimit: the disk holding the file does not
  // answer, and nothing is saved until it does.
  const WorkerSilence& silence() const { return silence_; }

  void prepare(const ClockReading& reading, const QTimeZone& calendar, QObject* context, PreparedDone done);
  void submit(HistoryBatch batch, const ClockReading& reading, const QTimeZone& calendar, QObject* context, Done done);
  void prepareApps(const ClockReading& reading, const QTimeZone& calendar, QObject* context, PreparedDone done);
  void submitApps(AppHistoryBatch batch, const ClockReading& reading, const QTimeZone& calendar, QObject* context,
                  Done done);
  // Sees every batch submitted before it: the worker runs one call at a time, in order.
  void loadReport(const HistoryRange& range, const ClockReading& reading, const QTimeZone& calendar, QObject* context,
                  ReportDone done);
  void inspectedDay(const DateInterval& day, Date now, const QTimeZone& calendar, QObject* context,
                    HistoryInspectionSource::DayDone done);
  void inspectedInterval(std::int64_t first, std::int64_t end, Date now, const QTimeZone& calendar, QObject* context,
                         HistoryInspectionSource::IntervalDone done);
  void deleteHistory(std::int64_t generation, QObject* context, DeleteDone done);

  // The termination write: blocks the calling thread until the worker has written the batch, at most
  // quitLimit. A worker that did not answer in time is not waited for again.
  std::optional<HistoryStoreError> submitAndWait(HistoryBatch batch, const ClockReading& reading,
                                                 const QTimeZone& calendar);
  std::optional<HistoryStoreError> submitAppsAndWait(AppHistoryBatch batch, const ClockReading& reading,
                                                     const QTimeZone& calendar);

 private:
  std::optional<HistoryStoreError> waitFor(std::function<std::optional<HistoryStoreError>()> write);
  // Every call goes to the worker so, its silence watched.
  template <class Job, class Done>
  void run(Job job, QObject* context, Done done) {
    queue_->run(silence_.watched(std::move(job)), context, std::move(done));
  }

  // Shared with every job, so a job a stuck worker runs late still has its file.
  std::shared_ptr<HistoryFile> file_;
  WorkerSilence silence_;
  QuitBoundWorker queue_;
};

}  // namespace tw
