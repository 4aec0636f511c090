#include "history/reading/HistoryReportLoad.h"

#include <QString>
#include <algorithm>

#include "history/file/SQLiteDatabase.h"
#include "history/tables/AppHistoryTables.h"
#include "history/tables/SystemHistoryTables.h"
#include "history/tables/WorkflowHistoryTables.h"

namespace tw {

namespace {

constexpr std::int64_t minutesPerDay = 1440;

std::optional<Date> later(std::optional<Date> a, std::optional<Date> b) {
  if (!a) return b;
  if (!b) return a;
  return std::max(*a, *b);
}

// Whether a minute table, or its twin of rows kept aside that may come back, holds a minute after `minute`. Each
// is read by its minute index, at the first row found; a table that an earlier version's file lacks (read while
// another copy writes it) holds none, and a twin made before rows were marked as dated by a wrong clock holds
// none so marked.
bool recordedAfter(SQLiteDatabase& database, std::int64_t minute) {
  static const char* const tables[] = {"minutes",       "app_minutes",       "workflow_minutes",
                                       "aside_minutes", "aside_app_minutes", "aside_workflow_minutes"};
  for (const char* table : tables) {
    auto columns = database.reuse(
        "SELECT EXISTS (SELECT 1 FROM pragma_table_info(?1) WHERE name = 'minute'), EXISTS (SELECT 1 FROM "
        "pragma_table_info(?1) WHERE name = 'dated_wrong')");
    columns.bindText(QString::fromLatin1(table), 1);
    if (!columns.step() || columns.int64(0) == 0) continue;
    // A row kept aside that a wrong clock dated never comes back, nor does one a clock recorded beside others
    // but by the system's word: they hold nothing up.
    const bool marked = columns.int64(1) != 0;
    auto after = database.reuse(
        QStringLiteral("SELECT 1 FROM %1 WHERE minute > ?%2 LIMIT 1")
            .arg(QLatin1StringView(table), marked ? QStringLiteral(" AND dated_wrong IN (0, 3)") : QString()));
    after.bind(minute, 1);
    if (after.step()) return true;
  }
  return false;
}

// The end of the newest row kept aside that may come back, from `from` up to `to`, where no table holds its
// minute or a row of its day (a row can come back only there); absent without one.
std::optional<Date> waitingUntil(SQLiteDatabase& database, std::int64_t from, std::int64_t to) {
  auto newest = database.reuse(
      "WITH kept(minute) AS (SELECT minute FROM aside_minutes WHERE dated_wrong IN (0, 3) AND minute >= ?1 AND "
      "minute < ?2 UNION SELECT minute FROM aside_app_minutes WHERE dated_wrong IN (0, 3) AND minute >= ?1 AND "
      "minute < ?2 UNION SELECT minute FROM aside_workflow_minutes WHERE dated_wrong IN (0, 3) AND minute >= ?1 AND "
      "minute < ?2), "
      "days(s, e) AS (SELECT start_minute, end_minute FROM aside_day_summaries WHERE dated_wrong IN (0, 3) AND "
      "end_minute > ?1 AND start_minute < ?2 UNION SELECT start_minute, end_minute FROM aside_app_days WHERE "
      "dated_wrong IN (0, 3) AND end_minute > ?1 AND start_minute < ?2) "
      "SELECT max(e) FROM (SELECT minute + 1 AS e FROM kept WHERE "
      "NOT EXISTS (SELECT 1 FROM minutes WHERE minute = kept.minute) "
      "AND NOT EXISTS (SELECT 1 FROM app_minutes WHERE minute = kept.minute) "
      "AND NOT EXISTS (SELECT 1 FROM workflow_minutes WHERE minute = kept.minute) "
      "AND NOT EXISTS (SELECT 1 FROM day_summaries WHERE start_minute <= kept.minute AND end_minute > kept.minute) "
      "AND NOT EXISTS (SELECT 1 FROM app_days WHERE start_minute <= kept.minute AND end_minute > kept.minute) "
      "UNION ALL SELECT e FROM days WHERE "
      "NOT EXISTS (SELECT 1 FROM minutes WHERE minute >= days.s AND minute < days.e) "
      "AND NOT EXISTS (SELECT 1 FROM app_minutes WHERE minute >= days.s AND minute < days.e) "
      "AND NOT EXISTS (SELECT 1 FROM workflow_minutes WHERE minute >= days.s AND minute < days.e) "
      "AND NOT EXISTS (SELECT 1 FROM day_summaries WHERE start_minute < days.e AND end_minute > days.s) "
      "AND NOT EXISTS (SELECT 1 FROM app_days WHERE start_minute < days.e AND end_minute > days.s))");
  newest.bind(from, 1);
  newest.bind(to, 2);
  if (!newest.step() || newest.isNull(0)) return std::nullopt;
  return Date::fromMinute(newest.int64(0));
}

}  // namespace

HistoryReportLoad::HistoryReportLoad(const HistoryRange& range, Date now, const QTimeZone& calendar,
                                     std::optional<Date> pendingFrontier, const PendingApps& pendingApps,
                                     const std::map<std::int64_t, WorkflowMinute>& pendingWorkflows)
    : range_(range),
      now_(now),
      calendar_(calendar),
      selected_(range, now, calendar),
      previous_(selected_.previous()),
      frontier_(pendingFrontier),
      appFrontier_(pendingApps.frontier),
      pendingWorkflows_(pendingWorkflows) {
  // One table of app usage per day of the period.
  apps_.scopes.emplace();
  for (const DateInterval& day : selected_.days) apps_.scopes->emplace(day, AppUsageReport::Table{});
  apps_.truncated = pendingApps.truncated;
  const std::int64_t start = selected_.start.minuteCeil();
  const std::int64_t end = selected_.end.minuteCeil();
  for (const auto& [key, minute] : pendingApps.minutes) {
    if (key.minute >= start && key.minute < end) pendingApps_.emplace(key, minute);
  }
}

void HistoryReportLoad::read(SQLiteDatabase& database, const std::optional<Belief>& belief) {
  const std::int64_t first = previous_.start.minuteCeil();
  const std::int64_t selectedStart = selected_.start.minuteCeil();
  const std::int64_t end = selected_.end.minuteCeil();

  frontier_ = later(SystemHistoryTables::frontier(database), frontier_);
  minutes_ = SystemHistoryTables::minutes(database, first, end);
  // A day of margin on both sides: a day row of another time zone may start before or after the
  // local day its midpoint falls in.
  daySummaries_ = SystemHistoryTables::daySummaries(database, first - minutesPerDay, end + minutesPerDay);
  readApps(database);
  recordedAhead_ = recordedAfter(database, now_.minuteFloor());
  if (belief && belief->passed < now_) {
    if (const std::optional<Date> until = waitingUntil(database, belief->passed.minuteFloor(), now_.minuteFloor())) {
      const double byTime = *until - belief->passed;
      keptOutFor_ = belief->believedAfter ? std::min(byTime, *belief->believedAfter) : byTime;
    }
  }

  workflowStart_ = WorkflowHistoryTables::firstWorkflow(database);
  if (!workflowStart_) return;
  workflowMinutes_ =
      WorkflowHistoryTables::workflowMinutes(database, std::max(selectedStart, workflowStart_->minuteFloor()), end);
  const std::int64_t firstWorkflowDay = HistoryWindow(*workflowStart_, 1, calendar_).start.minuteFloor();
  std::vector<WorkflowDayRow> days = WorkflowHistoryTables::workflowDays(database, selectedStart, end);
  std::erase_if(days, [firstWorkflowDay](const WorkflowDayRow& row) { return row.startMinute < firstWorkflowDay; });
  workflowDays_ = std::move(days);
}

HistoryReport HistoryReportLoad::build(const std::map<std::int64_t, UsageTotals>& pending) {
  addPending(pending);
  HistoryReport report(minutes_, daySummaries_, selected_, now_, frontier_, range_);
  const HistoryReport before(minutes_, daySummaries_, previous_, now_, frontier_, HistoryRange::defaultRange());
  report.previous = HistoryReport::Previous{previous_, before.totals, before.recordedDayCount(),
                                            previous_.start < HistoryWindow::retention(now_, calendar_).start};

  for (const auto& entry : pendingApps_) addApp(entry.second);
  pendingApps_.clear();
  report.apps = apps_;
  report.recordedAhead = recordedAhead_;
  report.keptOutFor = keptOutFor_;

  addPendingWorkflows();
  report.workflows =
      WorkflowReport(workflowMinutes_, totalsOfWorkflowMinutes(), workflowDays_, workflowStart_, calendar_);
  return report;
}

void HistoryReportLoad::readApps(SQLiteDatabase& database) {
  const std::int64_t start = selected_.start.minuteCeil();
  const std::int64_t end = selected_.end.minuteCeil();
  appFrontier_ = later(AppHistoryTables::appFrontier(database), appFrontier_);
  if (AppHistoryTables::wasDropped(database)) apps_.truncated = true;
  AppHistoryTables::forEachAppDay(database, start - minutesPerDay, end + minutesPerDay,
                                  [this](const AppDaySummary& day) { apps_.addSummarizedDay(day, selected_); });
  AppHistoryTables::forEachAppMinute(database, start, end, [this](const AppUsageMinute& stored) {
    AppUsageMinute minute = stored;
    // A minute written in parts counts once, whole.
    if (const auto pending = pendingApps_.find(AppUsageKey{minute.minute, minute.app.id});
        pending != pendingApps_.end()) {
      minute.totals.add(pending->second.totals);
      pendingApps_.erase(pending);
    }
    addApp(minute);
  });
}

void HistoryReportLoad::addApp(const AppUsageMinute& minute) {
  // After the clock was set back, the current minute may already hold time recorded before the
  // reset: it is left out until the clock has passed it.
  const std::int64_t nowMinute = now_.minuteFloor();
  const std::int64_t cutoff = appFrontier_ && *appFrontier_ > now_ ? nowMinute - 1 : nowMinute;
  if (minute.minute > cutoff) return;
  const Date start = Date::fromMinute(minute.minute);
  const std::optional<std::size_t> day = selected_.dayIndex(start);
  if (day) apps_.add(minute.app, minute.totals, selected_.days[*day], start);
}

// A pending workflow minute is newer than a stored one of the same number; every pending minute
// counts for the first workflow time, also one outside the period.
void HistoryReportLoad::addPendingWorkflows() {
  if (pendingWorkflows_.empty()) return;
  const Date earliest = Date::fromMinute(pendingWorkflows_.begin()->first);
  workflowStart_ = workflowStart_ ? std::min(*workflowStart_, earliest) : earliest;
  std::map<std::int64_t, WorkflowMinute> byMinute;
  for (const WorkflowMinute& minute : workflowMinutes_) byMinute.emplace(minute.minute, minute);
  const auto first = pendingWorkflows_.lower_bound(selected_.start.minuteCeil());
  const auto last = pendingWorkflows_.lower_bound(selected_.end.minuteCeil());
  for (auto pending = first; pending != last; ++pending) byMinute.insert_or_assign(pending->first, pending->second);
  workflowMinutes_.clear();
  for (auto& entry : byMinute) workflowMinutes_.push_back(entry.second);
}

// Both sides are in minute order: one pass merges them. Pending minutes have no upper bound.
void HistoryReportLoad::addPending(const std::map<std::int64_t, UsageTotals>& pending) {
  auto next = pending.lower_bound(previous_.start.minuteCeil());
  if (next == pending.end()) return;
  std::vector<MinuteSummary> merged;
  merged.reserve(minutes_.size() + static_cast<std::size_t>(std::distance(next, pending.end())));
  auto stored = minutes_.begin();
  while (stored != minutes_.end() || next != pending.end()) {
    if (next == pending.end() || (stored != minutes_.end() && stored->minute < next->first)) {
      merged.push_back(std::move(*stored++));
    } else if (stored == minutes_.end() || next->first < stored->minute) {
      merged.push_back({next->first, next->second});
      ++next;
    } else {
      merged.push_back(std::move(*stored++));
      merged.back().totals.merge(next->second);
      ++next;
    }
  }
  minutes_ = std::move(merged);
}

// The system totals the workflow report looks up: those of the workflow minutes, the only ones it
// asks for.
std::unordered_map<std::int64_t, UsageTotals> HistoryReportLoad::totalsOfWorkflowMinutes() const {
  std::unordered_map<std::int64_t, UsageTotals> totals;
  for (const WorkflowMinute& workflow : workflowMinutes_) {
    const auto row = std::lower_bound(minutes_.begin(), minutes_.end(), workflow.minute,
                                      [](const MinuteSummary& m, std::int64_t minute) { return m.minute < minute; });
    if (row != minutes_.end() && row->minute == workflow.minute) totals.emplace(row->minute, row->totals);
  }
  return totals;
}

}  // namespace tw
