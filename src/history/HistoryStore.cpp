/*
 * Hands work on the history file to a worker queue as jobs. A job captures the shared file pointer
 * and copies of its arguments, so it refers to neither this object nor the caller's variables when
 * its turn comes. Calls with a `done` give it to the queue together with `context`; the two that
 * wait go through waitFor, which blocks the caller until the write has run or the queue stops
 * waiting for it.
 */
#include "history/HistoryStore.h"

#include <QDir>

#include "platform/Platform.h"

namespace tw {

HistoryStore::HistoryStore(Platform& platform) : HistoryStore(directory(platform), platform.makeWorker(queueName)) {}

HistoryStore::HistoryStore(const QString& directory, std::unique_ptr<Worker> queue)
    : file_(std::make_shared<HistoryFile>(directory)), queue_(std::move(queue), quitLimit) {}

QString HistoryStore::directory(const Platform& platform) {
  return QDir(platform.applicationDataFolder()).filePath(QStringLiteral("History"));
}

void HistoryStore::prepare(Date now, const QTimeZone& calendar, QObject* context, PreparedDone done) {
  queue_->run([file = file_, now, calendar] { return file->prepare(now, calendar); }, context, std::move(done));
}

// The batch is moved into the job, so a large one is not copied here. The lambda is not mutable,
// so the file sees the batch as const and cannot move rows out of it.
void HistoryStore::submit(HistoryBatch batch, Date now, const QTimeZone& calendar, QObject* context, Done done) {
  queue_->run([file = file_, batch = std::move(batch), now, calendar] { return file->submit(batch, now, calendar); },
              context, std::move(done));
}

void HistoryStore::prepareApps(Date now, const QTimeZone& calendar, QObject* context, PreparedDone done) {
  queue_->run([file = file_, now, calendar] { return file->prepareApps(now, calendar); }, context, std::move(done));
}

void HistoryStore::submitApps(AppHistoryBatch batch, Date now, const QTimeZone& calendar, QObject* context, Done done) {
  queue_->run(
      [file = file_, batch = std::move(batch), now, calendar] { return file->submitApps(batch, now, calendar); },
      context, std::move(done));
}

void HistoryStore::loadReport(const HistoryRange& range, Date now, const QTimeZone& calendar, QObject* context,
                              ReportDone done) {
  queue_->run([file = file_, range, now, calendar] { return file->loadReport(range, now, calendar); }, context,
              std::move(done));
}

void HistoryStore::inspectedDay(const DateInterval& day, Date now, const QTimeZone& calendar, QObject* context,
                                HistoryInspectionSource::DayDone done) {
  queue_->run([file = file_, day, now, calendar] { return file->inspectedDay(day, now, calendar); }, context,
              std::move(done));
}

void HistoryStore::inspectedInterval(std::int64_t first, std::int64_t end, Date now, const QTimeZone& calendar,
                                     QObject* context, HistoryInspectionSource::IntervalDone done) {
  queue_->run([file = file_, first, end, now, calendar] { return file->inspectedInterval(first, end, now, calendar); },
              context, std::move(done));
}

// The generation travels with the job: the file gets the value the caller held when asking, not
// one looked up when the job runs.
void HistoryStore::deleteHistory(std::int64_t generation, QObject* context, DeleteDone done) {
  queue_->run([file = file_, generation] { return file->deleteHistory(generation); }, context, std::move(done));
}

// Posted without a context or callback, so the caller learns nothing of how it went.
void HistoryStore::setClockMemory(const ClockMemory& clock) {
  queue_->post([file = file_, clock] { file->setClockMemory(clock); });
}

std::optional<HistoryStoreError> HistoryStore::submitAndWait(HistoryBatch batch, Date now, const QTimeZone& calendar) {
  return waitFor(
      [file = file_, batch = std::move(batch), now, calendar] { return file->submit(batch, now, calendar); });
}

std::optional<HistoryStoreError> HistoryStore::submitAppsAndWait(AppHistoryBatch batch, Date now,
                                                                 const QTimeZone& calendar) {
  return waitFor(
      [file = file_, batch = std::move(batch), now, calendar] { return file->submitApps(batch, now, calendar); });
}

// `write` must be copyable to fit std::function, which is why the jobs capture a shared pointer
// and a batch by value.
std::optional<HistoryStoreError> HistoryStore::waitFor(std::function<std::optional<HistoryStoreError>()> write) {
  const HistoryStoreError notInTime =
      HistoryStoreError::failed(QStringLiteral("the history file didn't answer in time"));
  // Kept by the job, which may still run once this call has given up on it.
  auto result = std::make_shared<std::optional<HistoryStoreError>>();
  // The result is read only once the job has finished. After a wait that ran out the job may still
  // be writing to it, and a result not yet written is empty, which would pass for a write without
  // error.
  if (queue_.postAndWait([write = std::move(write), result] { *result = write(); })) return *result;
  return notInTime;
}

}  // namespace tw
