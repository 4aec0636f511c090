#pragma once

#include <QString>
#include <QTimeZone>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "history/clock/ClockMemory.h"
#include "history/clock/HistoryRetention.h"
#include "history/clock/MinutePlacement.h"
#include "history/clock/WallClockTrust.h"
#include "history/file/HistoryFileLock.h"
#include "history/file/HistoryStoreError.h"
#include "history/file/SQLiteDatabase.h"
#include "history/reading/HistoryInspection.h"
#include "history/reading/HistoryReport.h"
#include "history/store/AppHistoryBatch.h"
#include "history/store/HistoryBatch.h"
#include "history/tables/HistoryFileCopy.h"
#include "history/values/HistoryRange.h"
#include "history/values/UsageTotals.h"
#include "platform/Clock.h"
#include "platform/Date.h"

namespace tw {

// The history file and every operation on it, with the minutes still waiting to be written.
// Not thread-safe: HistoryStore runs all of it on its one serial worker. No operation throws;
// each answers with its error as a value.
//
// Only the one writer of the history, the store holding its lock (HistoryFileLock), writes the file
// or touches its side files and copies; every operation takes the lock when no other copy of the
// program holds it. While another does, the writing operations answer inUse and keep nothing
// pending (that copy records the same minutes), and the reads go through a connection that only
// reads. Once the other copy has ended, the next operation takes the lock and goes on.
class HistoryFile {
 public:
  // What the store knows at start-up: the time through which history is recorded.
  struct Prepared {
    std::optional<Date> recordedThrough;
    std::optional<HistoryStoreError> error;

    friend bool operator==(const Prepared&, const Prepared&) = default;
  };

  // What Delete History did. Until the history file itself has gone nothing has changed: the pending
  // minutes and the generation stay, and the error says why. Once it has gone, everything pending
  // went with it; a side file or copy that could not be removed then is the error, and the next open
  // sets it aside, never applying it to the new file.
  struct Deleted {
    bool deleted = false;
    std::optional<HistoryStoreError> error;

    friend bool operator==(const Deleted&, const Deleted&) = default;
  };

  // A report always comes back; when something failed it holds what was read before the failure
  // and the pending minutes, and the error comes beside it.
  struct LoadedReport {
    HistoryReport report;
    std::optional<HistoryStoreError> error;
  };

  // Pending minutes kept after a failed write: two days.
  static constexpr std::size_t pendingLimit = 2880;
  // Pending app minutes kept at most; beyond it the oldest go and the file records the loss.
  static constexpr std::size_t appPendingLimit = 100000;
  // Pending workflow minutes kept at most: two days.
  static constexpr std::size_t workflowPendingLimit = 2880;

  // The file is "UsageHistory.sqlite" in `directory`; nothing is touched until the first use.
  // `freeSpace` tells whether there is room to copy the file before a side file is applied.
  explicit HistoryFile(const QString& directory, FreeSpace freeSpace = HistoryFileCopy::freeSpaceOnDisk);

  const QString& path() const { return path_; }

  // Every operation that writes judges the clocks' reading against what the file remembers of them
  // (WallClockTrust) in the transaction of its retention pass, so the judgement and what it changes
  // are kept or lost together; a start that failed judged nothing.

  // Opens and trims the file; answers the later of the stored and the pending recorded-through time.
  Prepared prepare(const ClockReading& reading, const QTimeZone& calendar);
  // Merges the batch into the pending minutes and writes all of them, the recorded-through time
  // and the retention pass in one immediate transaction. On failure everything stays pending.
  // A minute is recorded beside what is kept aside at it.
  std::optional<HistoryStoreError> submit(const HistoryBatch& batch, const ClockReading& reading,
                                          const QTimeZone& calendar);
  // Opens and trims the file; answers the recorded-through time of the app minutes.
  Prepared prepareApps(const ClockReading& reading, const QTimeZone& calendar);
  // Merges the batch into the pending app and workflow minutes and writes all of them, the app
  // frontier and the retention pass in one immediate transaction. On failure everything stays
  // pending.
  std::optional<HistoryStoreError> submitApps(const AppHistoryBatch& batch, const ClockReading& reading,
                                              const QTimeZone& calendar);
  // The stored recorded-through times of the system and the app minutes after the last write that
  // went through: the retention pass lowers them when the clock went back, and the recorders go on
  // from there.
  std::optional<Date> recordedThrough() const { return recordedThrough_; }
  std::optional<Date> appRecordedThrough() const { return appRecordedThrough_; }
  // Whether the last judgement believed the clock.
  bool believedClock() const { return believedClock_; }
  // The report of the period and the totals of the period before it, from the stored rows and the
  // pending minutes. Pending minutes stay pending.
  LoadedReport loadReport(const HistoryRange& range, const ClockReading& reading, const QTimeZone& calendar);
  // The inspector's reads: one local day's minutes, and the totals and apps of chosen minutes, from
  // the stored and the pending rows. Nothing is written; a failed read still answers with what the
  // pending rows give.
  InspectedDayResult inspectedDay(const DateInterval& day, Date now, const QTimeZone& calendar);
  InspectedIntervalResult inspectedInterval(std::int64_t first, std::int64_t end, Date now, const QTimeZone& calendar);
  // Closes the file and removes it, then its side files and copies; once the file has gone, forgets
  // everything pending and ignores batches of generations before `generation`. The lock stays. What
  // the file remembered of the clocks is no history: the new file begins with it, so the clock the
  // delete happened at is judged against the same anchor as before, not taken for the time.
  Deleted deleteHistory(std::int64_t generation);

 private:
  // Absent once this store is the writer; inUse while another copy holds the lock.
  std::optional<HistoryStoreError> takeLock();
  // Every name beside the file that the store removes with it and sets aside: its side files and the
  // copies an open makes.
  QStringList namesBeside() const;
  bool anotherCopyWrites();
  // The writer's connection; throws inUse while another copy holds the lock.
  SQLiteDatabase& openDatabase();
  // The writer's connection, or while another copy writes, one that only reads; absent when there is
  // no file to read.
  SQLiteDatabase* openForReading();
  // Called inside a catch block around a read.
  HistoryStoreError readFailure();
  HistoryStoreError writeFailure();
  // The pending recorded-through times follow the stored ones down to what the clock may record.
  void boundPendingFrontiers(const WallClockTrust::Judgement& judgement);
  WallClockTrust::Judgement trim(SQLiteDatabase& database, const ClockReading& reading, const QTimeZone& calendar);
  // Which recorders may still add to minutes before their recorded-through times (HistoryRetention).
  HistoryRetention::Recording recording() const {
    return {.system = systemRecording_ || !pending_.empty(), .apps = appsRecording_ || !appPending_.empty()};
  }
  // What a clock behind for certain dated is never written; of minutes recorded without knowing the
  // recorded-through time, those the file holds already are not written again.
  void keepRecordable(SQLiteDatabase& database, const WallClockTrust::Judgement& judgement);
  void keepRecordableApps(SQLiteDatabase& database, const WallClockTrust::Judgement& judgement);
  // A step of the clock in the boot: what the recorders write next was dated before it.
  void noteStep(const WallClockTrust::Judgement& judgement);
  void noteJudged(SQLiteDatabase& database, const WallClockTrust::Judgement& judgement);
  // What another copy recorded ahead of this copy's clock, by the retention pass, goes: it then
  // holds back none of this copy's minutes.
  void settleOtherCopy(SQLiteDatabase& database, const ClockReading& reading, const QTimeZone& calendar);
  void capPending();

  QString directory_;
  QString path_;
  FreeSpace freeSpace_;
  HistoryFileLock lock_;
  // Another copy was found holding the lock, and this store has not read yet what it recorded through.
  bool otherCopyWrote_ = false;
  // What that copy recorded through: the minutes before are its own, and this store's go unwritten
  // until a batch of minutes that all lie after it shows the recorder has moved past it.
  std::optional<Date> otherCopyThrough_;
  std::optional<Date> otherCopyAppsThrough_;
  // The writer's connection.
  std::unique_ptr<SQLiteDatabase> database_;
  // What the deleted file remembered of the clocks, for the file that replaces it.
  std::optional<ClockMemory> clockAfterDelete_;
  // The last read's connection while another copy holds the lock.
  std::unique_ptr<SQLiteDatabase> reader_;
  std::map<std::int64_t, UsageTotals> pending_;
  std::int64_t generation_ = 0;
  std::int64_t lastSequence_ = 0;
  std::optional<Date> pendingFrontier_;
  // A pending batch was recorded without knowing the recorded-through time.
  bool pendingBlind_ = false;
  bool appPendingBlind_ = false;
  std::optional<Date> recordedThrough_;
  std::optional<Date> appRecordedThrough_;
  bool believedClock_ = false;
  // The clock before the last step seen in this boot, which dated what was recorded before it.
  std::optional<MinutePlacement::Before> clockBeforeStep_;
  std::map<AppUsageKey, AppUsageMinute> appPending_;
  // The recorders record: each has prepared, and the app recorder's last batch said it goes on. Not while
  // one prepares: it goes on from the recorded-through time that pass left.
  bool systemRecording_ = false;
  bool appsRecording_ = false;
  std::optional<Date> appPendingFrontier_;
  std::int64_t appLastSequence_ = 0;
  bool appTruncated_ = false;  // until the history is deleted
  std::map<std::int64_t, WorkflowMinute> workflowPending_;
};

}  // namespace tw
