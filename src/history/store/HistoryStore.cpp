/*
 * Puts each operation on the history file onto one serial worker, so that callers get their answer
 * later through a callback. The asynchronous methods copy their arguments into a job and hand it
 * to run with the context and the callback; the two AndWait methods go through waitFor and block
 * instead. All jobs share one HistoryFile, which is not thread-safe, so nothing here may call it
 * outside a job.
 */
#include "history/store/HistoryStore.h"

#include <QDir>

#include "platform/Platform.h"

namespace tw {

namespace {

// Runs inside the job, after the write has returned, so the times belong to that write and not to
// a later one. After an error both times are absent, which does not mean that nothing is recorded.
HistoryStore::Written written(const HistoryFile& file, std::optional<HistoryStoreError> error) {
  if (error) return {std::move(error), std::nullopt, std::nullopt};
  return {std::nullopt, file.recordedThrough(), file.appRecordedThrough(), file.believedClock()};
}

}  // namespace

// directory runs here before any member exists, so it must work from its argument alone.
HistoryStore::HistoryStore(Platform& platform)
    : HistoryStore(directory(platform), platform.makeWorker(queueName), platform.clock(), platform.scheduler()) {}

// The file is shared with the jobs: each holds its own pointer, so one still running keeps the
// file alive.
HistoryStore::HistoryStore(const QString& directory, std::unique_ptr<Worker> queue, const Clock& clock,
                           Scheduler& scheduler)
    : file_(std::make_shared<HistoryFile>(directory)),
      silence_(clock, scheduler, silenceLimit),
      queue_(std::move(queue), quitLimit) {}

// Only builds the path and creates nothing: a data folder "/data" gives "/data/History".
QString HistoryStore::directory(const Platform& platform) {
  return QDir(platform.applicationDataFolder()).filePath(QStringLiteral("History"));
}

void HistoryStore::prepare(const ClockReading& reading, const QTimeZone& calendar, QObject* context,
                           PreparedDone done) {
  // Captured by value, since the caller's references may be gone when the job runs.
  run([file = file_, reading, calendar] { return file->prepare(reading, calendar); }, context, std::move(done));
}

void HistoryStore::submit(HistoryBatch batch, const ClockReading& reading, const QTimeZone& calendar, QObject* context,
                          Done done) {
  run([file = file_, batch = std::move(batch), reading,
       calendar] { return written(*file, file->submit(batch, reading, calendar)); },
      context, std::move(done));
}

void HistoryStore::prepareApps(const ClockReading& reading, const QTimeZone& calendar, QObject* context,
                               PreparedDone done) {
  run([file = file_, reading, calendar] { return file->prepareApps(reading, calendar); }, context, std::move(done));
}

void HistoryStore::submitApps(AppHistoryBatch batch, const ClockReading& reading, const QTimeZone& calendar,
                              QObject* context, Done done) {
  run([file = file_, batch = std::move(batch), reading,
       calendar] { return written(*file, file->submitApps(batch, reading, calendar)); },
      context, std::move(done));
}

void HistoryStore::loadReport(const HistoryRange& range, const ClockReading& reading, const QTimeZone& calendar,
                              QObject* context, ReportDone done) {
  run([file = file_, range, reading, calendar] { return file->loadReport(range, reading, calendar); }, context,
      std::move(done));
}

void HistoryStore::inspectedDay(const DateInterval& day, Date now, const QTimeZone& calendar, QObject* context,
                                HistoryInspectionSource::DayDone done) {
  // The caller's now travels with the job, so time spent in the queue doesn't shift it.
  run([file = file_, day, now, calendar] { return file->inspectedDay(day, now, calendar); }, context, std::move(done));
}

void HistoryStore::inspectedInterval(std::int64_t first, std::int64_t end, Date now, const QTimeZone& calendar,
                                     QObject* context, HistoryInspectionSource::IntervalDone done) {
  run([file = file_, first, end, now, calendar] { return file->inspectedInterval(first, end, now, calendar); }, context,
      std::move(done));
}

// Batches queued earlier are handled first and go with the file. Once it is deleted with
// generation 3, a late batch of generation 2 is ignored.
void HistoryStore::deleteHistory(std::int64_t generation, QObject* context, DeleteDone done) {
  run([file = file_, generation] { return file->deleteHistory(generation); }, context, std::move(done));
}

std::optional<HistoryStoreError> HistoryStore::submitAndWait(HistoryBatch batch, const ClockReading& reading,
                                                             const QTimeZone& calendar) {
  return waitFor(
      [file = file_, batch = std::move(batch), reading, calendar] { return file->submit(batch, reading, calendar); });
}

std::optional<HistoryStoreError> HistoryStore::submitAppsAndWait(AppHistoryBatch batch, const ClockReading& reading,
                                                                 const QTimeZone& calendar) {
  return waitFor([file = file_, batch = std::move(batch), reading, calendar] {
    return file->submitApps(batch, reading, calendar);
  });
}

std::optional<HistoryStoreError> HistoryStore::waitFor(std::function<std::optional<HistoryStoreError>()> write) {
  // Says only that the wait ended: the write may still go through afterwards.
  const HistoryStoreError notInTime =
      HistoryStoreError::failed(QStringLiteral("the history file didn't answer in time"));
  // Kept by the job, which may still run once this call has given up on it.
  auto result = std::make_shared<std::optional<HistoryStoreError>>();
  // The result is read only when the job has finished; after a timeout the worker could be writing
  // it at the same moment.
  if (queue_.postAndWait([write = std::move(write), result] { *result = write(); })) return *result;
  return notInTime;
}

}  // namespace tw
