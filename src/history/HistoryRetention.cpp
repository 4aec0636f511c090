#include "history/HistoryRetention.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "history/AppHistoryTables.h"
#include "history/DaySummary.h"
#include "history/HistoryFileFormat.h"
#include "history/HistoryRange.h"
#include "history/HistoryWindow.h"
#include "history/SQLiteDatabase.h"
#include "history/SystemHistoryTables.h"
#include "history/WallClockTrust.h"
#include "history/WorkflowHistoryTables.h"

namespace tw::HistoryRetention {

namespace {

// Minute detail covers today and the 30 days before it.
constexpr int minuteDetailDays = 31;

std::optional<Date> recordedThrough(SQLiteDatabase& database) {
  auto query = database.reuse("SELECT max(value) FROM meta WHERE key IN (?, ?)");
  query.bind(HistoryFileFormat::systemFrontierKey, 1);
  query.bind(HistoryFileFormat::appFrontierKey, 2);
  if (!query.step() || query.isNull(0)) return std::nullopt;
  return Date::fromSeconds(query.real(0));
}

// The recorder's word on the clock once it has one; before that, what a start finds. Keys of
// earlier versions and damage in the clock's keys are written anew.
ClockMemory rememberClock(SQLiteDatabase& database, Date now, const std::optional<ClockMemory>& told) {
  const SystemHistoryTables::StoredClock stored = SystemHistoryTables::clockMemory(database);
  const ClockMemory clock = told ? *told : WallClockTrust::atStart(stored.memory, now, recordedThrough(database));
  if (clock != stored.memory || stored.damaged) SystemHistoryTables::writeClockMemory(database, clock);
  return clock;
}

// A recorded-through time lies at the end of the newest row it recorded. One more than a day
// beyond every stored row, or no date at all, is damage that would stop recording for good: the
// newest stored row's end stands in for it (without rows, only a value that is no date goes).
void repairFrontiers(SQLiteDatabase& database) {
  auto newest = database.reuse(
      "SELECT max(e) FROM (SELECT max(minute) + 1 AS e FROM minutes UNION ALL SELECT max(end_minute) FROM "
      "day_summaries UNION ALL SELECT max(minute) + 1 FROM app_minutes UNION ALL SELECT max(end_minute) FROM "
      "app_days UNION ALL SELECT max(minute) + 1 FROM workflow_minutes)");
  const bool hasRows = newest.step() && !newest.isNull(0);
  const double end = hasRows ? newest.real(0) * 60 : 0;
  for (const std::int64_t key : {HistoryFileFormat::systemFrontierKey, HistoryFileFormat::appFrontierKey}) {
    auto stored = database.reuse("SELECT value FROM meta WHERE key = ?");
    stored.bind(key, 1);
    if (!stored.step()) continue;
    const double value = stored.real(0);
    if (std::isfinite(value) && (!hasRows || value <= end + clockResetSeconds)) continue;
    auto repair =
        database.reuse(hasRows ? "UPDATE meta SET value = ?2 WHERE key = ?1" : "DELETE FROM meta WHERE key = ?1");
    repair.bind(key, 1);
    if (hasRows) repair.bind(end, 2);
    repair.step();
  }
}

// The current minute, where it holds more time than has passed in it by `now`: a doubted clock
// dated some of it after now, and recording it again from now would count that time twice.
// Answers whether an app row went.
bool dropMinuteFilledPast(SQLiteDatabase& database, Date now) {
  const std::int64_t minute = now.minuteFloor();
  const double passed = now - Date::fromMinute(minute) + 1e-6;
  // The app rows last, so that the changes counted are theirs.
  for (const char* sql : {"DELETE FROM minutes WHERE minute = ? AND observed_s > ?",
                          "DELETE FROM app_minutes WHERE minute = ? AND observed > ?"}) {
    auto statement = database.reuse(sql);
    statement.bind(minute, 1);
    statement.bind(passed, 2);
    statement.step();
  }
  return database.changes() > 0;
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

ClockMemory apply(SQLiteDatabase& database, Date now, const QTimeZone& calendar,
                  const std::optional<ClockMemory>& told) {
  repairFrontiers(database);
  const ClockMemory clock = rememberClock(database, now, told);
  // Behind what believed clocks recorded: nothing is trimmed, folded or lowered until the clock
  // has passed it or is believed.
  if (clock.behind(now)) return clock;
  const Date aged = clock.agedAgainst(now);
  // A calendar without days would put the start of the year kept at "now": it keeps nothing.
  const std::optional<Date> retentionStart = HistoryWindow::retentionStart(aged, calendar);
  if (!retentionStart) return clock;

  // Rows ahead of the clock. A doubted clock dated them, so they go at once from the next minute on,
  // and recording goes on from now; otherwise those more than an hour ahead go (the clock set back
  // by less, or the current minute).
  const Date limit = clock.doubted() ? Date::fromMinute(now.minuteFloor() + 1) : now + aheadLimitSeconds;
  const std::int64_t keepFrom = retentionStart->minuteCeil();
  const std::int64_t limitMinute = limit.minuteFloor();
  const std::int64_t cutoff = detailStartMinute(aged, calendar);

  // The minute that holds the limit reaches past it. It goes too: a recorder whose frontier was
  // pulled back to the limit records that minute's later part again, and a minute must never
  // hold more than 60 s.
  auto minutes = database.reuse("DELETE FROM minutes WHERE minute < ? OR minute >= ?");
  minutes.bind(keepFrom, 1);
  minutes.bind(limitMinute, 2);
  minutes.step();

  auto days = database.reuse("DELETE FROM day_summaries WHERE end_minute <= ? OR end_minute > ?");
  days.bind(keepFrom, 1);
  days.bind(limitMinute, 2);
  days.step();

  auto frontier = database.reuse("UPDATE meta SET value = min(value, ?) WHERE key = ?");
  frontier.bind(limit.secondsSince1970, 1);
  frontier.bind(HistoryFileFormat::systemFrontierKey, 2);
  frontier.step();

  const bool appRowsRemoved = AppHistoryTables::trimApps(database, keepFrom, limit);
  const bool currentAppRowsRemoved = clock.doubted() && dropMinuteFilledPast(database, now);
  WorkflowHistoryTables::trimWorkflows(database, keepFrom, limit);
  foldDays(database, cutoff, calendar);
  // Folding keeps every name referenced; only trimmed rows can leave one behind. Looking for
  // unreferenced names reads every app row, far too much for each minute's write.
  if (appRowsRemoved || currentAppRowsRemoved) AppHistoryTables::removeUnreferencedApps(database);
  return clock;
}

void foldDays(SQLiteDatabase& database, std::int64_t cutoff, const QTimeZone& calendar) {
  auto oldestQuery = database.reuse(
      "SELECT min(m) FROM (SELECT min(minute) AS m FROM minutes WHERE minute < ?1 "
      "UNION ALL SELECT min(minute) FROM app_minutes WHERE minute < ?1 "
      "UNION ALL SELECT min(minute) FROM workflow_minutes WHERE minute < ?1)");
  oldestQuery.bind(cutoff, 1);
  if (!oldestQuery.step() || oldestQuery.isNull(0)) return;
  const std::int64_t oldest = oldestQuery.int64(0);

  Date cursor = HistoryWindow(Date::fromMinute(oldest), 1, calendar).start;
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
  }

  deleteMinutesBefore(database, "DELETE FROM minutes WHERE minute < ?", cutoff);
  deleteMinutesBefore(database, "DELETE FROM app_minutes WHERE minute < ?", cutoff);
  deleteMinutesBefore(database, "DELETE FROM workflow_minutes WHERE minute < ?", cutoff);
}

}  // namespace tw::HistoryRetention
