/*
 * Gathers what a usage report needs from the history file and joins it with minutes not yet
 * written. read() trims the file and fills the row members; build() merges the pending minutes
 * into them and then makes the reports for the selected period and the one before it. The stages
 * share minutes_, which must stay ascending with one row per minute, because the merge and the
 * later binary search depend on it. Call build() once per load: a second call would add the same
 * pending totals again.
 */
#include "history/HistoryReportLoad.h"

#include <algorithm>

#include "history/HistoryRetention.h"
#include "history/ImmediateTransaction.h"
#include "history/SQLiteDatabase.h"
#include "history/SystemHistoryTables.h"
#include "history/WorkflowHistoryTables.h"

namespace tw {

namespace {

constexpr std::int64_t minutesPerDay = 1440;

// An absent time loses to a present one; the result is absent only when both are.
std::optional<Date> later(std::optional<Date> a, std::optional<Date> b) {
  if (!a) return b;
  if (!b) return a;
  return std::max(*a, *b);
}

}  // namespace

// previous_ is computed from selected_, so selected_ has to stay declared before it in the class.
HistoryReportLoad::HistoryReportLoad(const HistoryRange& range, Date now, const QTimeZone& calendar,
                                     std::optional<Date> pendingFrontier)
    : range_(range),
      now_(now),
      calendar_(calendar),
      selected_(range, now, calendar),
      previous_(selected_.previous()),
      frontier_(pendingFrontier) {}

void HistoryReportLoad::read(SQLiteDatabase& database) {
  const std::int64_t first = previous_.start.minuteCeil();
  const std::int64_t selectedStart = selected_.start.minuteCeil();
  const std::int64_t end = selected_.end.minuteCeil();

  // Trimming comes first, in its own transaction: it can delete rows and lower the stored
  // frontier, and the reads below must see the result.
  inImmediateTransaction(database, [&] { HistoryRetention::apply(database, now_, calendar_); });
  frontier_ = later(SystemHistoryTables::frontier(database), frontier_);
  minutes_ = SystemHistoryTables::minutes(database, first, end);
  // A day of margin on both sides: a day row of another time zone may start before or after the
  // local day its midpoint falls in.
  daySummaries_ = SystemHistoryTables::daySummaries(database, first - minutesPerDay, end + minutesPerDay);

  workflowStart_ = WorkflowHistoryTables::firstWorkflow(database);
  // Without a first workflow the workflow rows stay empty, and the rest of the report is
  // unaffected.
  if (!workflowStart_) return;
  workflowMinutes_ =
      WorkflowHistoryTables::workflowMinutes(database, std::max(selectedStart, workflowStart_->minuteFloor()), end);
  // Day rows are compared with the start of the local day that holds the first workflow, not with
  // its exact time; otherwise that first day's own row, which starts earlier, would be dropped.
  const std::int64_t firstWorkflowDay = HistoryWindow(*workflowStart_, 1, calendar_).start.minuteFloor();
  std::vector<WorkflowDayRow> days = WorkflowHistoryTables::workflowDays(database, selectedStart, end);
  std::erase_if(days, [firstWorkflowDay](const WorkflowDayRow& row) { return row.startMinute < firstWorkflowDay; });
  workflowDays_ = std::move(days);
}

HistoryReport HistoryReportLoad::build(const std::map<std::int64_t, UsageTotals>& pending) {
  // Has to precede both reports and totalsOfWorkflowMinutes(), which all read minutes_.
  addPending(pending);
  HistoryReport report(minutes_, daySummaries_, selected_, now_, frontier_, range_);
  const HistoryReport before(minutes_, daySummaries_, previous_, now_, frontier_, HistoryRange::defaultRange());
  // The last value tells whether the previous period starts before the time the history is kept
  // for. If that begins on 1 March and the period on 20 February, it is true.
  report.previous = HistoryReport::Previous{previous_, before.totals, before.recordedDayCount(),
                                            previous_.start < HistoryWindow::retention(now_, calendar_).start};

  // One table of app usage per day of the period.
  report.apps.scopes.emplace();
  for (const DateInterval& day : selected_.days) report.apps.scopes->emplace(day, AppUsageReport::Table{});

  report.workflows =
      WorkflowReport(workflowMinutes_, totalsOfWorkflowMinutes(), workflowDays_, workflowStart_, calendar_);
  return report;
}

// Both sides are in minute order: one pass merges them. Pending minutes have no upper bound.
void HistoryReportLoad::addPending(const std::map<std::int64_t, UsageTotals>& pending) {
  // Pending minutes older than the previous period are skipped; when none remain, minutes_ is left
  // as it is.
  auto next = pending.lower_bound(previous_.start.minuteCeil());
  if (next == pending.end()) return;
  std::vector<MinuteSummary> merged;
  merged.reserve(minutes_.size() + static_cast<std::size_t>(std::distance(next, pending.end())));
  auto stored = minutes_.begin();
  while (stored != minutes_.end() || next != pending.end()) {
    // With 10 and 12 stored and 11 and 12 pending, this takes 10, the next branch takes 11, and
    // the last one joins the two parts of 12 into a single row.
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
    // The search stops at the first minute not below the one wanted, which may be a later one, so
    // equality is checked. A workflow minute without a system row gets no entry.
    if (row != minutes_.end() && row->minute == workflow.minute) totals.emplace(row->minute, row->totals);
  }
  return totals;
}

}  // namespace tw
