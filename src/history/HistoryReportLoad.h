#pragma once

#include <QTimeZone>
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include "analysis/DaySummary.h"
#include "analysis/HistoryRange.h"
#include "analysis/HistoryReport.h"
#include "analysis/HistoryWindow.h"
#include "analysis/MinuteSummary.h"
#include "analysis/UsageTotals.h"
#include "history/WorkflowDayRow.h"
#include "history/WorkflowMinute.h"
#include "platform/Date.h"

namespace tw {

class SQLiteDatabase;

// One report load on the store's worker: reads what a period and the period before it need from
// the file, adds the minutes still waiting to be written, and builds the report.
class HistoryReportLoad {
 public:
  // `pendingFrontier` is the recorded-through time of the minutes not yet written.
  HistoryReportLoad(const HistoryRange& range, Date now, const QTimeZone& calendar,
                    std::optional<Date> pendingFrontier);

  // Trims the file, then reads the rows in order. Throws the first failure; what was read before it
  // is kept.
  void read(SQLiteDatabase& database);
  // The report of what was read, with every pending minute of the two periods added to its stored
  // part: a minute written in two parts counts once, whole.
  HistoryReport build(const std::map<std::int64_t, UsageTotals>& pending);

 private:
  void addPending(const std::map<std::int64_t, UsageTotals>& pending);
  std::unordered_map<std::int64_t, UsageTotals> totalsOfWorkflowMinutes() const;

  HistoryRange range_;
  Date now_;
  QTimeZone calendar_;
  HistoryWindow selected_;
  HistoryWindow previous_;
  std::optional<Date> frontier_;
  std::vector<MinuteSummary> minutes_;  // ascending by minute, one row per minute
  std::vector<DaySummary> daySummaries_;
  std::optional<Date> workflowStart_;
  std::vector<WorkflowMinute> workflowMinutes_;
  std::vector<WorkflowDayRow> workflowDays_;
};

}  // namespace tw
