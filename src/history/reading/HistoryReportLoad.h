#pragma once

#include <QTimeZone>
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include "history/reading/HistoryReport.h"
#include "history/values/AppUsageReport.h"
#include "history/values/DaySummary.h"
#include "history/values/HistoryRange.h"
#include "history/values/HistoryWindow.h"
#include "history/values/MinuteSummary.h"
#include "history/values/UsageTotals.h"
#include "history/values/WorkflowDayRow.h"
#include "history/values/WorkflowMinute.h"
#include "platform/Date.h"
#include "processes/AppUsageAccumulator.h"

namespace tw {

class SQLiteDatabase;

// One report load on the store's worker: reads what a period and the period before it need from
// the file, adds the minutes still waiting to be written, and builds the report.
class HistoryReportLoad {
 public:
  // The app minutes, frontiers and dropped mark still waiting to be written.
  struct PendingApps {
    const std::map<AppUsageKey, AppUsageMinute>& minutes;
    std::optional<Date> frontier;
    bool truncated = false;
  };

  // Where the history's belief of the time stands against the clock: rows kept aside from `passed` up to the
  // clock wait for the believed time, which reaches them as time passes, or for the clock to be believed,
  // after `believedAfter` seconds more of running (absent: only time brings them back).
  struct Belief {
    Date passed;
    std::optional<double> believedAfter;
  };

  // `pendingFrontier` is the recorded-through time of the minutes not yet written.
  HistoryReportLoad(const HistoryRange& range, Date now, const QTimeZone& calendar, std::optional<Date> pendingFrontier,
                    const PendingApps& pendingApps, const std::map<std::int64_t, WorkflowMinute>& pendingWorkflows);

  // Reads the rows in order, from a file the caller has trimmed, and whether rows kept aside wait for the
  // clock as `belief` tells. Throws the first failure; what was read before it is kept.
  void read(SQLiteDatabase& database, const std::optional<Belief>& belief);
  // The report of what was read, with every pending minute of the two periods added to its stored
  // part: a minute written in two parts counts once, whole.
  HistoryReport build(const std::map<std::int64_t, UsageTotals>& pending);

 private:
  void addPending(const std::map<std::int64_t, UsageTotals>& pending);
  void addPendingWorkflows();
  void readApps(SQLiteDatabase& database);
  // Adds a stored or pending app minute under its day of the period; later minutes are left out.
  void addApp(const AppUsageMinute& minute);
  std::unordered_map<std::int64_t, UsageTotals> totalsOfWorkflowMinutes() const;

  HistoryRange range_;
  Date now_;
  QTimeZone calendar_;
  HistoryWindow selected_;
  HistoryWindow previous_;
  std::optional<Date> frontier_;
  std::vector<MinuteSummary> minutes_;  // ascending by minute, one row per minute
  std::vector<DaySummary> daySummaries_;
  AppUsageReport apps_;
  std::map<AppUsageKey, AppUsageMinute> pendingApps_;  // those of the period not met in the file
  std::optional<Date> appFrontier_;
  std::optional<Date> workflowStart_;
  std::vector<WorkflowMinute> workflowMinutes_;
  const std::map<std::int64_t, WorkflowMinute>& pendingWorkflows_;
  std::vector<WorkflowDayRow> workflowDays_;
  bool recordedAhead_ = false;
  std::optional<double> keptOutFor_;
};

}  // namespace tw
