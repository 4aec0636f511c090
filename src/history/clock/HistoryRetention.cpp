#include "history/clock/HistoryRetention.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <utility>

#include "history/clock/StoredClock.h"
#include "history/file/SQLiteDatabase.h"
#include "history/tables/AppHistoryTables.h"
#include "history/tables/HistoryAside.h"
#include "history/tables/HistoryFileFormat.h"
#include "history/tables/RecordedBeside.h"
#include "history/tables/SystemHistoryTables.h"
#include "history/tables/WorkflowHistoryTables.h"
#include "history/values/DaySummary.h"
#include "history/values/HistoryRange.h"
#include "history/values/HistoryWindow.h"

namespace tw::HistoryRetention {

namespace {

// Minute detail covers today and the 30 days before it.
constexpr int minuteDetailDays = 31;

// A recorded-through time lies at the end of the newest row it recorded. One more than a day
// beyond every stored row, or no date at all, is damage that would stop recording for good: the
// newest stored row's end stands in for it (without rows, only a value that is no date goes).
void repairFrontiers(SQLiteDatabase& database) {
  const std::optional<Date> newest = newestRowEnd(database);
  for (const std::int64_t key : {HistoryFileFormat::systemFrontierKey, HistoryFileFormat::appFrontierKey}) {
    auto stored = database.reuse("SELECT value FROM meta WHERE key = ?");
    stored.bind(key, 1);
    if (!stored.step()) continue;
    const double value = stored.real(0);
    if (std::isfinite(value) && (!newest || value <= newest->secondsSince1970 + WallClockTrust::daySeconds)) continue;
    auto repair =
        database.reuse(newest ? "UPDATE meta SET value = ?2 WHERE key = ?1" : "DELETE FROM meta WHERE key = ?1");
    repair.bind(key, 1);
    if (newest) repair.bind(newest->secondsSince1970, 2);
    repair.step();
  }
}

// Deletes the rows of the minute tables in [from, to). Answers whether an app row went.
bool deleteMinutes(SQLiteDatabase& database, std::int64_t from, std::int64_t to) {
  // The app rows last, so that the changes counted are theirs.
  for (const char* sql : {"DELETE FROM minutes WHERE minute >= ? AND minute < ?",
                          "DELETE FROM workflow_minutes WHERE minute >= ? AND minute < ?",
                          "DELETE FROM app_minutes WHERE minute >= ? AND minute < ?"}) {
    auto remove = database.reuse(sql);
    remove.bind(from, 1);
    remove.bind(to, 2);
    remove.step();
  }
  return database.changes() > 0;
}

// The recorded-through time of `key` comes down to the end of what `table` still holds from the
// clock's minute on, or to the clock itself when it holds nothing there: recording goes on from
// there and never adds into a minute again.
void lowerFrontier(SQLiteDatabase& database, std::int64_t key, const char* newestSql, Date now) {
  auto newest = database.reuse(newestSql);
  newest.bind(now.minuteFloor(), 1);
  const Date bound = newest.step() && !newest.isNull(0) ? Date::fromMinute(newest.int64(0) + 1) : now;
  auto lower = database.reuse("UPDATE meta SET value = min(value, ?) WHERE key = ?");
  lower.bind(std::max(bound, now).secondsSince1970, 1);
  lower.bind(key, 2);
  lower.step();
}

void deleteMinutesBefore(SQLiteDatabase& database, const char* sql, std::int64_t cutoff) {
  auto statement = database.reuse(sql);
  statement.bind(cutoff, 1);
  statement.step();
}

}  // namespace

std::int64_t detailStartMinute(Date now, const QTimeZone& calendar) {
  return HistoryWindow(HistoryRange::last(minuteDetailDays), now, calendar).start.minuteCeil();
}

std::optional<Date> newestRowEnd(SQLiteDatabase& database) {
  auto newest = database.reuse(
      "SELECT max(e) FROM (SELECT max(minute) + 1 AS e FROM minutes UNION ALL SELECT max(end_minute) FROM "
      "day_summaries UNION ALL SELECT max(minute) + 1 FROM app_minutes UNION ALL SELECT max(end_minute) FROM "
      "app_days UNION ALL SELECT max(minute) + 1 FROM workflow_minutes UNION ALL SELECT max(minute) + 1 FROM "
      "aside_minutes UNION ALL SELECT max(minute) + 1 FROM aside_app_minutes UNION ALL SELECT max(minute) + 1 FROM "
      "aside_workflow_minutes UNION ALL SELECT max(end_minute) FROM aside_day_summaries UNION ALL SELECT "
      "max(end_minute) FROM aside_app_days)");
  if (!newest.step() || newest.isNull(0)) return std::nullopt;
  return Date::fromMinute(newest.int64(0));
}

WallClockTrust::Judgement judge(SQLiteDatabase& database, const ClockReading& reading) {
  const StoredClock::Read stored = StoredClock::read(database);
  const WallClockTrust::Judgement judgement = WallClockTrust::judge(stored.memory, reading);
  if (stored.rewrite || stored.memory != judgement.memory) StoredClock::write(database, judgement.memory);
  return judgement;
}

WallClockTrust::Judgement apply(SQLiteDatabase& database, const ClockReading& reading, const QTimeZone& calendar,
                                Recording recording) {
  const WallClockTrust::Judgement judgement = judge(database, reading);
  apply(database, judgement, calendar, recording);
  return judgement;
}

void apply(SQLiteDatabase& database, const WallClockTrust::Judgement& judgement, const QTimeZone& calendar,
           Recording recording) {
  repairFrontiers(database);
  // A clock behind for certain changes nothing, neither by age nor ahead of it.
  if (judgement.verdict == WallClockTrust::Verdict::behind) return;
  const Date now = judgement.wall;
  const std::int64_t minute = now.minuteFloor();
  // The minute that holds the limit reaches past it and goes too: a recorder held back to the limit
  // records that minute's later part again, and a minute must never hold more than 60 s.
  const std::int64_t limit = (now + aheadLimitSeconds).minuteFloor();

  // The hour's rule.
  bool appRowsRemoved = false;
  if (judgement.setBack) {
    const std::int64_t from = std::max(limit, judgement.ownFrom.minuteFloor());
    const std::int64_t to = judgement.ownTo.minuteFloor() + 1;
    appRowsRemoved = deleteMinutes(database, from, to);
    HistoryAside::freed(database, from, to, calendar);
  }
  // The system's word settles what clocks recorded beside others.
  if (judgement.told) {
    if (const auto freed = RecordedBeside::settle(database, {judgement.memory.boot, judgement.bootStart()})) {
      HistoryAside::freed(database, freed->first, freed->second, calendar);
    }
  }
  // Every other row ahead is kept aside; ahead of a clock the system said is right, a wrong clock
  // dated it. What lies within the hour ahead stays only for a clock set back in the boot that recorded
  // it: at a start in a new boot it is another clock's, and the minutes free before it are recorded at once.
  // What a clock that records beside it finds there at the dates the believed time has passed, the history
  // vouches for: kept aside for that clock, it comes back before anything else, and the clock records beside it.
  const bool ownAhead = judgement.believed() && !judgement.onBelievedTime() && judgement.sameBoot;
  const std::int64_t aside = ownAhead ? limit : minute + 1;
  std::optional<HistoryAside::Vouched> vouched;
  if (judgement.recordsBeside()) {
    vouched = {judgement.memory.believedAt.minuteFloor(), {judgement.memory.boot, judgement.bootStart()}};
  }
  HistoryAside::setAside(database, aside, vouched);
  if (judgement.told) HistoryAside::markDatedWrong(database, aside);
  // What the clock and the believed time have both passed comes back, before what a recorder that is
  // recording has recorded through: it adds to nothing being recorded.
  std::int64_t passed = judgement.passed().minuteFloor();
  const std::optional<Date> systemThrough = SystemHistoryTables::frontier(database);
  const std::optional<Date> appsThrough = AppHistoryTables::appFrontier(database);
  if (recording.system && systemThrough) passed = std::min(passed, systemThrough->minuteFloor());
  if (recording.apps && appsThrough) passed = std::min(passed, appsThrough->minuteFloor());
  HistoryAside::putBack(database, passed, calendar);
  // A recorder that starts or is switched on again goes on from there, never into what came back.
  const Date back = Date::fromMinute(passed);
  if (!recording.system && systemThrough && *systemThrough < back) SystemHistoryTables::raiseFrontier(database, back);
  if (!recording.apps && appsThrough && *appsThrough < back) AppHistoryTables::raiseAppFrontier(database, back);
  lowerFrontier(database, HistoryFileFormat::systemFrontierKey, "SELECT max(minute) FROM minutes WHERE minute >= ?",
                now);
  lowerFrontier(database, HistoryFileFormat::appFrontierKey, "SELECT max(minute) FROM app_minutes WHERE minute >= ?",
                now);

  // Age. A calendar without days would put the start of the year kept at "now": it ages nothing.
  const std::optional<Date> retentionStart = HistoryWindow::retentionStart(judgement.agedAgainst(), calendar);
  if (retentionStart) {
    const std::int64_t keepFrom = retentionStart->minuteCeil();
    deleteMinutesBefore(database, "DELETE FROM minutes WHERE minute < ?", keepFrom);
    auto days = database.reuse("DELETE FROM day_summaries WHERE end_minute <= ?");
    days.bind(keepFrom, 1);
    days.step();
    appRowsRemoved = AppHistoryTables::trimApps(database, keepFrom) || appRowsRemoved;
    WorkflowHistoryTables::trimWorkflows(database, keepFrom);
    HistoryAside::dropBefore(database, keepFrom);
    foldDays(database, detailStartMinute(judgement.passed(), calendar), calendar);
  }
  // Folding keeps every name referenced; only deleted rows can leave one behind. Looking for
  // unreferenced names reads every app row, far too much for each minute's write.
  if (appRowsRemoved) AppHistoryTables::removeUnreferencedApps(database);
}

void foldDays(SQLiteDatabase& database, std::int64_t cutoff, const QTimeZone& calendar) {
  // Days without a row are passed over: after weeks off, a pass folds only the days used.
  const auto oldestFrom = [&](std::int64_t from) -> std::optional<std::int64_t> {
    auto query = database.reuse(
        "SELECT min(m) FROM (SELECT min(minute) AS m FROM minutes WHERE minute >= ?1 AND minute < ?2 "
        "UNION ALL SELECT min(minute) FROM app_minutes WHERE minute >= ?1 AND minute < ?2 "
        "UNION ALL SELECT min(minute) FROM workflow_minutes WHERE minute >= ?1 AND minute < ?2)");
    query.bind(from, 1);
    query.bind(cutoff, 2);
    if (!query.step() || query.isNull(0)) return std::nullopt;
    return query.int64(0);
  };
  std::optional<std::int64_t> oldest = oldestFrom(std::numeric_limits<std::int64_t>::min());
  if (!oldest) return;
  const std::int64_t first = *oldest;

  Date cursor = HistoryWindow(Date::fromMinute(*oldest), 1, calendar).start;
  std::map<std::int64_t, DaySummary> existing;
  // A day row out of the format's range is not read: not merged into, replaced.
  for (const DaySummary& summary : SystemHistoryTables::daySummaries(database, cursor.minuteFloor(), cutoff)) {
    existing.emplace(summary.startMinute, summary);
  }

  while (cursor.minuteFloor() < cutoff) {
    const HistoryWindow window(cursor, 1, calendar);
    // A day the calendar cannot give, or one that would not move the cursor, ends the folding;
    // the deletes below still run.
    if (window.days.empty() || window.days.front().end <= cursor) break;
    const DateInterval day = window.days.front();
    const std::int64_t start = day.start.minuteCeil();
    const std::int64_t end = day.end.minuteCeil();
    const std::int64_t upper = std::min(end, cutoff);

    if (auto summary = DaySummary::fromMinutes(day, SystemHistoryTables::minutes(database, start, upper))) {
      summary->startMinute = start;
      DaySummary stored = *summary;
      if (auto found = existing.find(start); found != existing.end()) {
        stored = found->second;
        stored.merge(*summary);
      }
      SystemHistoryTables::writeDaySummary(database, stored);
      existing.insert_or_assign(start, stored);
    }
    AppHistoryTables::foldAppDay(database, start, end, start, upper);
    WorkflowHistoryTables::foldWorkflowDay(database, start, start, upper);
    cursor = day.end;
    oldest = oldestFrom(end);
    if (!oldest) break;
    cursor = std::max(cursor, HistoryWindow(Date::fromMinute(*oldest), 1, calendar).start);
  }

  deleteMinutesBefore(database, "DELETE FROM minutes WHERE minute < ?", cutoff);
  deleteMinutesBefore(database, "DELETE FROM app_minutes WHERE minute < ?", cutoff);
  deleteMinutesBefore(database, "DELETE FROM workflow_minutes WHERE minute < ?", cutoff);
  // A day that left no day row frees its minutes.
  HistoryAside::freed(database, first, cutoff, calendar);
}

}  // namespace tw::HistoryRetention
