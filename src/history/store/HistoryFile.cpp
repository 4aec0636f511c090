#include "history/store/HistoryFile.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <exception>
#include <filesystem>
#include <iterator>
#include <set>
#include <system_error>

#include "history/clock/HistoryRetention.h"
#include "history/clock/StoredClock.h"
#include "history/file/HistorySideFiles.h"
#include "history/file/ImmediateTransaction.h"
#include "history/reading/HistoryInspectionLoad.h"
#include "history/reading/HistoryReportLoad.h"
#include "history/tables/AppHistoryTables.h"
#include "history/tables/HistoryFileFormat.h"
#include "history/tables/SystemHistoryTables.h"

namespace tw {

namespace {

std::filesystem::path fileSystemPath(const QString& path) { return {QFile::encodeName(path).toStdString()}; }

QString describe(const std::error_code& error) { return QString::fromLocal8Bit(error.message()); }

// A folder as the user knows it: under the home folder as "~/...", so that the part that tells
// which folder it is still fits the error line.
QString shownFolder(const QString& path) {
  const QString home = QDir::homePath();
  const QString clean = QDir::cleanPath(path);
  if (home != QDir::rootPath() && clean.startsWith(home + QLatin1Char('/'))) {
    return QDir::toNativeSeparators(QStringLiteral("~") + clean.mid(home.size()));
  }
  return QDir::toNativeSeparators(clean);
}

// Turns whatever an operation threw into what the user is told. Called inside a catch block.
HistoryStoreError currentFailure() {
  try {
    throw;
  } catch (const HistoryStoreError& error) {
    return error;
  } catch (const SQLiteError& error) {
    return HistoryStoreError::fromSQLite(error);
  } catch (const std::exception& error) {
    return HistoryStoreError::failed(QString::fromLocal8Bit(error.what()));
  }
}

std::optional<Date> later(std::optional<Date> a, std::optional<Date> b) {
  if (!a) return b;
  if (!b) return a;
  return std::max(*a, *b);
}

// A connection that met a read-only, permission or I/O failure does not recover: SQLite keeps a
// file it opened read-only so for the connection's life, even once the file is writable again.
bool closesConnection() {
  try {
    throw;
  } catch (const SQLiteError& error) {
    const int code = error.code & 0xff;
    return code == SQLITE_READONLY || code == SQLITE_PERM || code == SQLITE_IOERR;
  } catch (...) {
    return false;
  }
}

// Whether a batch brings minutes and all of them lie after `through`: the recorder has closed every
// minute it began while another copy wrote, so later minutes before `through` are this copy's own
// (a clock set right records there again).
template <typename Minutes>
bool closesOnlyAfter(const Minutes& minutes, Date through) {
  const std::int64_t first = through.minuteCeil();
  return !minutes.empty() &&
         std::all_of(minutes.begin(), minutes.end(), [first](const auto& minute) { return minute.minute >= first; });
}

// Of `minutes`, those at which `sql` (a row of the minute bound to it) finds a row.
std::set<std::int64_t> stored(SQLiteDatabase& database, const char* sql, const std::set<std::int64_t>& minutes) {
  std::set<std::int64_t> found;
  auto query = database.reuse(sql);
  for (const std::int64_t minute : minutes) {
    query.bind(minute, 1);
    if (query.step()) found.insert(minute);
    query.reset();
  }
  return found;
}

}  // namespace

HistoryFile::HistoryFile(const QString& directory, FreeSpace freeSpace)
    : directory_(directory),
      path_(QDir(directory).filePath(QLatin1StringView(HistoryFileFormat::fileName))),
      freeSpace_(std::move(freeSpace)),
      lock_(directory) {}

std::optional<HistoryStoreError> HistoryFile::takeLock() {
  if (lock_.isHeld()) return std::nullopt;
  std::error_code error;
  std::filesystem::create_directories(fileSystemPath(directory_), error);
  if (error) {
    return HistoryStoreError::failed(
        QStringLiteral("The folder %1 couldn't be created (%2).").arg(shownFolder(directory_), describe(error)));
  }
  try {
    if (!lock_.take()) {
      otherCopyWrote_ = true;
      return HistoryStoreError::inUse();
    }
  } catch (const HistoryStoreError& failure) {
    return failure;
  }
  reader_.reset();
  // What was set aside before strays were kept to a few of each name.
  QStringList setAside = namesBeside();
  setAside << QDir(directory_).filePath(QLatin1StringView(HistoryFileLock::fileName));
  for (const QString& name : setAside) HistorySideFiles::pruneStrays(name);
  return std::nullopt;
}

QStringList HistoryFile::namesBeside() const {
  QStringList names = HistoryFileCopy::copyPaths(path_);
  for (const char* suffix : {"-journal", "-wal", "-shm"}) names << path_ + QLatin1StringView(suffix);
  return names;
}

bool HistoryFile::anotherCopyWrites() {
  const std::optional<HistoryStoreError> refused = takeLock();
  return refused && refused->kind() == HistoryStoreError::Kind::inUse;
}

SQLiteDatabase& HistoryFile::openDatabase() {
  if (const std::optional<HistoryStoreError> refused = takeLock()) throw *refused;
  if (database_) return *database_;
  // A refused or failed file is closed again, so the next operation tries the whole open anew.
  std::unique_ptr<SQLiteDatabase> database = HistoryFileFormat::open(path_, freeSpace_);
  // Read once, before this store has written anything: the copy that held the lock recorded through
  // these times, and the minutes before them are its own, written as it wrote them.
  if (otherCopyWrote_) {
    otherCopyThrough_ = SystemHistoryTables::frontier(*database);
    otherCopyAppsThrough_ = AppHistoryTables::appFrontier(*database);
    otherCopyWrote_ = false;
  }
  if (clockAfterDelete_) {
    inImmediateTransaction(*database, [&] {
      if (!StoredClock::read(*database).memory) StoredClock::write(*database, *clockAfterDelete_);
    });
    clockAfterDelete_.reset();
  }
  database_ = std::move(database);
  return *database_;
}

SQLiteDatabase* HistoryFile::openForReading() {
  if (!anotherCopyWrites()) return &openDatabase();
  // Opened anew for every read: the writer may have replaced or deleted the file since the last.
  reader_.reset();
  reader_ = HistoryFileFormat::openForReading(path_);
  return reader_.get();
}

// A connection that only reads meets a journal still to be rolled back as a refusal to write: the
// journal is the writer's to settle.
HistoryStoreError HistoryFile::readFailure() {
  try {
    throw;
  } catch (const SQLiteError& error) {
    if (!lock_.isHeld() && (error.code & 0xff) == SQLITE_READONLY) return HistoryStoreError::inUse();
  } catch (...) {
  }
  return currentFailure();
}

// Called inside a catch block around a write: the next operation opens the file anew when this
// connection cannot be trusted to write again.
HistoryStoreError HistoryFile::writeFailure() {
  if (database_ && closesConnection()) {
    database_->close();
    database_.reset();
  }
  return currentFailure();
}

void HistoryFile::boundPendingFrontiers(const WallClockTrust::Judgement& judgement) {
  if (judgement.verdict == WallClockTrust::Verdict::behind) return;
  const Date now = judgement.wall;
  const std::int64_t minute = now.minuteFloor();
  const std::int64_t limit = (now + HistoryRetention::aheadLimitSeconds).minuteFloor();
  // Pending minutes beyond the hour are deleted or kept aside once written; those within it are
  // recorded through.
  const auto bound = [&](std::optional<Date>& frontier, std::optional<std::int64_t> newest) {
    const Date end = newest ? std::max(now, Date::fromMinute(*newest + 1)) : now;
    if (frontier && *frontier > end) frontier = end;
  };
  std::optional<std::int64_t> newest;
  for (auto it = pending_.lower_bound(minute); it != pending_.end() && it->first < limit; ++it) newest = it->first;
  bound(pendingFrontier_, newest);
  newest.reset();
  for (auto it = appPending_.lower_bound(AppUsageKey{minute, {}}); it != appPending_.end() && it->first.minute < limit;
       ++it) {
    newest = it->first.minute;
  }
  bound(appPendingFrontier_, newest);
}

WallClockTrust::Judgement HistoryFile::trim(SQLiteDatabase& database, const ClockReading& reading,
                                            const QTimeZone& calendar) {
  WallClockTrust::Judgement judgement;
  inImmediateTransaction(database, [&] {
    judgement = HistoryRetention::apply(database, reading, calendar, recording());
    noteStep(judgement);
    noteJudged(database, judgement);
  });
  boundPendingFrontiers(judgement);
  return judgement;
}

void HistoryFile::noteStep(const WallClockTrust::Judgement& judgement) {
  if (judgement.stepped) clockBeforeStep_ = MinutePlacement::Before::of(judgement);
  if (!judgement.sameBoot) clockBeforeStep_.reset();
}

void HistoryFile::noteJudged(SQLiteDatabase& database, const WallClockTrust::Judgement& judgement) {
  recordedThrough_ = SystemHistoryTables::frontier(database);
  appRecordedThrough_ = AppHistoryTables::appFrontier(database);
  believedClock_ = judgement.believed();
}

void HistoryFile::keepRecordable(SQLiteDatabase& database, const WallClockTrust::Judgement& judgement) {
  if (judgement.verdict == WallClockTrust::Verdict::behind) {
    const std::int64_t first = judgement.behindBefore().minuteFloor();
    pending_.erase(pending_.begin(), pending_.lower_bound(first));
    if (pendingFrontier_ && pendingFrontier_->minuteFloor() < first) pendingFrontier_.reset();
  }
  if (!pendingBlind_) return;
  std::set<std::int64_t> minutes;
  for (const auto& [minute, totals] : pending_) minutes.insert(minute);
  for (const std::int64_t minute : stored(database, "SELECT 1 FROM minutes WHERE minute = ? LIMIT 1", minutes)) {
    pending_.erase(minute);
  }
}

void HistoryFile::keepRecordableApps(SQLiteDatabase& database, const WallClockTrust::Judgement& judgement) {
  if (judgement.verdict == WallClockTrust::Verdict::behind) {
    const std::int64_t first = judgement.behindBefore().minuteFloor();
    appPending_.erase(appPending_.begin(), appPending_.lower_bound(AppUsageKey{first, {}}));
    workflowPending_.erase(workflowPending_.begin(), workflowPending_.lower_bound(first));
    if (appPendingFrontier_ && appPendingFrontier_->minuteFloor() < first) appPendingFrontier_.reset();
  }
  if (!appPendingBlind_) return;
  std::set<std::int64_t> minutes;
  for (const auto& [key, minute] : appPending_) minutes.insert(key.minute);
  const std::set<std::int64_t> recorded =
      stored(database, "SELECT 1 FROM app_minutes WHERE minute = ? LIMIT 1", minutes);
  std::erase_if(appPending_, [&recorded](const auto& entry) { return recorded.contains(entry.first.minute); });
}

void HistoryFile::settleOtherCopy(SQLiteDatabase& database, const ClockReading& reading, const QTimeZone& calendar) {
  if (!otherCopyThrough_ && !otherCopyAppsThrough_) return;
  trim(database, reading, calendar);
  const auto settle = [](std::optional<Date>& through, const std::optional<Date>& stored) {
    if (through && (!stored || *stored < *through)) through = stored;
  };
  settle(otherCopyThrough_, SystemHistoryTables::frontier(database));
  settle(otherCopyAppsThrough_, AppHistoryTables::appFrontier(database));
}

HistoryFile::Prepared HistoryFile::prepare(const ClockReading& reading, const QTimeZone& calendar) {
  Prepared prepared;
  try {
    SQLiteDatabase& database = openDatabase();
    trim(database, reading, calendar);
    prepared = {later(SystemHistoryTables::frontier(database), pendingFrontier_), std::nullopt};
  } catch (...) {
    prepared = {pendingFrontier_, writeFailure()};
  }
  systemRecording_ = true;
  return prepared;
}

std::optional<HistoryStoreError> HistoryFile::submit(const HistoryBatch& batch, const ClockReading& reading,
                                                     const QTimeZone& calendar) {
  if (batch.generation < generation_ || batch.sequence <= lastSequence_) return std::nullopt;
  lastSequence_ = batch.sequence;
  systemRecording_ = true;
  pendingBlind_ = pendingBlind_ || batch.recordedBlind;
  for (const MinuteSummary& minute : batch.minutes) pending_[minute.minute].merge(minute.totals);
  pendingFrontier_ = later(pendingFrontier_, batch.frontier);
  if (pending_.empty() && !pendingFrontier_) return std::nullopt;
  if (anotherCopyWrites()) {
    // That copy records these minutes too: kept, they would be added to its own.
    pending_.clear();
    pendingFrontier_.reset();
    return HistoryStoreError::inUse();
  }

  try {
    SQLiteDatabase& database = openDatabase();
    settleOtherCopy(database, reading, calendar);
    const bool pastOtherCopy = otherCopyThrough_ && closesOnlyAfter(batch.minutes, *otherCopyThrough_);
    if (otherCopyThrough_) pending_.erase(pending_.begin(), pending_.lower_bound(otherCopyThrough_->minuteCeil()));
    WallClockTrust::Judgement judgement;
    inImmediateTransaction(database, [&] {
      judgement = HistoryRetention::judge(database, reading);
      noteStep(judgement);
      // Minutes recorded without knowing the recorded-through time meet it as the clock's judgement
      // leaves it: what lies ahead of the clock is set aside or gone first.
      if (pendingBlind_) HistoryRetention::apply(database, judgement, calendar, recording());
      keepRecordable(database, judgement);
      MinutePlacement(database, judgement, clockBeforeStep_).writeMinutes(pending_);
      if (pendingFrontier_) SystemHistoryTables::raiseFrontier(database, *pendingFrontier_);
      HistoryRetention::apply(database, judgement, calendar, recording());
      noteJudged(database, judgement);
    });
    pending_.clear();
    pendingFrontier_.reset();
    pendingBlind_ = false;
    boundPendingFrontiers(judgement);
    if (pastOtherCopy) otherCopyThrough_.reset();
    return std::nullopt;
  } catch (...) {
    capPending();
    return writeFailure();
  }
}

void HistoryFile::capPending() {
  while (pending_.size() > pendingLimit) pending_.erase(pending_.begin());
}

HistoryFile::Prepared HistoryFile::prepareApps(const ClockReading& reading, const QTimeZone& calendar) {
  Prepared prepared;
  try {
    SQLiteDatabase& database = openDatabase();
    trim(database, reading, calendar);
    prepared = {AppHistoryTables::appFrontier(database), std::nullopt};
  } catch (...) {
    prepared = {std::nullopt, writeFailure()};
  }
  appsRecording_ = true;
  return prepared;
}

std::optional<HistoryStoreError> HistoryFile::submitApps(const AppHistoryBatch& batch, const ClockReading& reading,
                                                         const QTimeZone& calendar) {
  if (batch.generation < generation_ || batch.sequence <= appLastSequence_) return std::nullopt;
  appLastSequence_ = batch.sequence;
  appsRecording_ = batch.recording;
  appPendingBlind_ = appPendingBlind_ || batch.recordedBlind;
  // A workflow minute already waiting keeps its first value.
  for (const WorkflowMinute& minute : batch.workflows) workflowPending_.try_emplace(minute.minute, minute);
  while (workflowPending_.size() > workflowPendingLimit) workflowPending_.erase(workflowPending_.begin());
  for (const AppUsageMinute& minute : batch.minutes) {
    appPending_.try_emplace(AppUsageKey{minute.minute, minute.app.id}, AppUsageMinute{minute.minute, minute.app, {}})
        .first->second.totals.add(minute.totals);
  }
  appPendingFrontier_ = later(appPendingFrontier_, batch.frontier);
  if (appPending_.size() > appPendingLimit) {
    appPending_.erase(appPending_.begin(), std::next(appPending_.begin(), appPending_.size() - appPendingLimit));
    appTruncated_ = true;
  }
  if (anotherCopyWrites()) {
    // That copy records these minutes too.
    appPending_.clear();
    appPendingFrontier_.reset();
    workflowPending_.clear();
    return HistoryStoreError::inUse();
  }

  // Every accepted batch runs the retention pass, even an empty one.
  try {
    SQLiteDatabase& database = openDatabase();
    settleOtherCopy(database, reading, calendar);
    // (Its workflow minutes stay anyway: the first value written for a minute wins.)
    const bool pastOtherCopy = otherCopyAppsThrough_ && closesOnlyAfter(batch.minutes, *otherCopyAppsThrough_);
    if (otherCopyAppsThrough_) {
      appPending_.erase(appPending_.begin(),
                        appPending_.lower_bound(AppUsageKey{otherCopyAppsThrough_->minuteCeil(), {}}));
    }
    WallClockTrust::Judgement judgement;
    inImmediateTransaction(database, [&] {
      judgement = HistoryRetention::judge(database, reading);
      noteStep(judgement);
      if (appPendingBlind_) HistoryRetention::apply(database, judgement, calendar, recording());
      keepRecordableApps(database, judgement);
      MinutePlacement placement(database, judgement, clockBeforeStep_);
      placement.writeAppMinutes(appPending_);
      placement.writeWorkflowMinutes(workflowPending_);
      if (appPendingFrontier_) AppHistoryTables::raiseAppFrontier(database, *appPendingFrontier_);
      if (appTruncated_) AppHistoryTables::markDropped(database);
      HistoryRetention::apply(database, judgement, calendar, recording());
      noteJudged(database, judgement);
    });
    appPending_.clear();
    appPendingFrontier_.reset();
    appPendingBlind_ = false;
    workflowPending_.clear();
    boundPendingFrontiers(judgement);
    if (pastOtherCopy) otherCopyAppsThrough_.reset();
    return std::nullopt;
  } catch (...) {
    return writeFailure();
  }
}

HistoryFile::LoadedReport HistoryFile::loadReport(const HistoryRange& range, const ClockReading& reading,
                                                  const QTimeZone& calendar) {
  std::optional<HistoryStoreError> error;
  SQLiteDatabase* database = nullptr;
  // What the clock keeps out of the report is told by the copy that judges it, the one that writes.
  std::optional<HistoryReportLoad::Belief> belief;
  try {
    database = openForReading();
    if (database && lock_.isHeld()) {
      const WallClockTrust::Judgement judgement = trim(*database, reading, calendar);
      belief = HistoryReportLoad::Belief{judgement.passed(), judgement.believedAfter()};
    }
  } catch (...) {
    error = readFailure();
    database = nullptr;
  }
  HistoryReportLoad load(range, reading.wall, calendar, pendingFrontier_,
                         {appPending_, appPendingFrontier_, appTruncated_}, workflowPending_);
  try {
    if (database) load.read(*database, belief);
  } catch (...) {
    error = readFailure();
  }
  return {load.build(pending_), std::move(error)};
}

InspectedDayResult HistoryFile::inspectedDay(const DateInterval& day, Date now, const QTimeZone& calendar) {
  InspectedDayLoad load(day, now, calendar);
  std::optional<HistoryStoreError> error;
  if (load.readsFile()) {
    try {
      if (SQLiteDatabase* database = openForReading()) load.read(*database);
    } catch (...) {
      error = readFailure();
    }
  }
  return {load.build(pending_), std::move(error)};
}

InspectedIntervalResult HistoryFile::inspectedInterval(std::int64_t first, std::int64_t end, Date now,
                                                       const QTimeZone& calendar) {
  InspectedIntervalLoad load(first, end, now, calendar, appTruncated_);
  if (load.isEmpty()) return {};
  std::optional<HistoryStoreError> error;
  try {
    if (SQLiteDatabase* database = openForReading()) load.read(*database);
  } catch (...) {
    error = readFailure();
  }
  return {load.build(pending_, appPending_), std::move(error)};
}

namespace {

// Only a name known to be free is skipped: one whose status cannot be read may be there.
std::optional<HistoryStoreError> removeName(const QString& path) {
  const std::filesystem::path file = fileSystemPath(path);
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::symlink_status(file, error);
  if (status.type() == std::filesystem::file_type::not_found) return std::nullopt;
  if (!error) std::filesystem::remove(file, error);
  if (!error) return std::nullopt;
  return HistoryStoreError::failed(
      QStringLiteral("%1 couldn't be removed (%2).").arg(QFileInfo(path).fileName(), describe(error)));
}

}  // namespace

HistoryFile::Deleted HistoryFile::deleteHistory(std::int64_t generation) {
  // Another copy's history is not this one's to remove.
  if (const std::optional<HistoryStoreError> refused = takeLock()) return {false, refused};
  std::optional<ClockMemory> clock;
  if (database_) {
    // A file that cannot tell leaves the new one to begin without it.
    try {
      clock = StoredClock::read(*database_).memory;
    } catch (const SQLiteError&) {
    }
    database_->close();
    database_.reset();
  }
  // A file that stays keeps everything: the next operation opens it again.
  if (std::optional<HistoryStoreError> failure = removeName(path_)) return {false, std::move(failure)};
  if (clock) clockAfterDelete_ = std::move(clock);
  generation_ = std::max(generation_, generation);
  pending_.clear();
  pendingFrontier_.reset();
  pendingBlind_ = false;
  appPendingBlind_ = false;
  appPending_.clear();
  appPendingFrontier_.reset();
  appTruncated_ = false;
  workflowPending_.clear();
  otherCopyThrough_.reset();
  otherCopyAppsThrough_.reset();
  // With the file gone, a copy an interrupted open left is not put back; it goes too.
  for (const QString& name : namesBeside()) {
    if (std::optional<HistoryStoreError> failure = removeName(name)) return {true, std::move(failure)};
  }
  return {true, std::nullopt};
}

}  // namespace tw
