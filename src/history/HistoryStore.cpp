#include "history/HistoryStore.h"

#include <QDir>

#include "platform/Platform.h"

namespace tw {

HistoryStore::HistoryStore(Platform& platform) : HistoryStore(directory(platform), platform.makeWorker(queueName)) {}

HistoryStore::HistoryStore(const QString& directory, std::unique_ptr<Worker> queue)
    : file_(directory), queue_(std::move(queue)) {}

QString HistoryStore::directory(const Platform& platform) {
  return QDir(platform.applicationDataFolder()).filePath(QStringLiteral("History"));
}

void HistoryStore::prepare(Date now, const QTimeZone& calendar, QObject* context, PreparedDone done) {
  queue_->run([this, now, calendar] { return file_.prepare(now, calendar); }, context, std::move(done));
}

void HistoryStore::submit(HistoryBatch batch, Date now, const QTimeZone& calendar, QObject* context, Done done) {
  queue_->run([this, batch = std::move(batch), now, calendar] { return file_.submit(batch, now, calendar); }, context,
              std::move(done));
}

void HistoryStore::prepareApps(Date now, const QTimeZone& calendar, QObject* context, PreparedDone done) {
  queue_->run([this, now, calendar] { return file_.prepareApps(now, calendar); }, context, std::move(done));
}

void HistoryStore::submitApps(AppHistoryBatch batch, Date now, const QTimeZone& calendar, QObject* context, Done done) {
  queue_->run([this, batch = std::move(batch), now, calendar] { return file_.submitApps(batch, now, calendar); },
              context, std::move(done));
}

void HistoryStore::loadReport(const HistoryRange& range, Date now, const QTimeZone& calendar, QObject* context,
                              ReportDone done) {
  queue_->run([this, range, now, calendar] { return file_.loadReport(range, now, calendar); }, context,
              std::move(done));
}

void HistoryStore::inspectedDay(const DateInterval& day, Date now, const QTimeZone& calendar, QObject* context,
                                HistoryInspectionSource::DayDone done) {
  queue_->run([this, day, now, calendar] { return file_.inspectedDay(day, now, calendar); }, context, std::move(done));
}

void HistoryStore::inspectedInterval(std::int64_t first, std::int64_t end, Date now, const QTimeZone& calendar,
                                     QObject* context, HistoryInspectionSource::IntervalDone done) {
  queue_->run([this, first, end, now, calendar] { return file_.inspectedInterval(first, end, now, calendar); }, context,
              std::move(done));
}

void HistoryStore::deleteHistory(std::int64_t generation, QObject* context, Done done) {
  queue_->run([this, generation] { return file_.deleteHistory(generation); }, context, std::move(done));
}

void HistoryStore::setClockMemory(const ClockMemory& clock) {
  queue_->post([this, clock] { file_.setClockMemory(clock); });
}

std::optional<HistoryStoreError> HistoryStore::submitAndWait(HistoryBatch batch, Date now, const QTimeZone& calendar) {
  std::optional<HistoryStoreError> result;
  queue_->postAndWait([&] { result = file_.submit(batch, now, calendar); });
  return result;
}

std::optional<HistoryStoreError> HistoryStore::submitAppsAndWait(AppHistoryBatch batch, Date now,
                                                                 const QTimeZone& calendar) {
  std::optional<HistoryStoreError> result;
  queue_->postAndWait([&] { result = file_.submitApps(batch, now, calendar); });
  return result;
}

}  // namespace tw
