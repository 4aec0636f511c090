#pragma once

#include <optional>
#include <span>
#include <vector>

#include "history/values/AppUsageReport.h"
#include "history/values/BusiestMinutes.h"
#include "history/values/DaySummary.h"
#include "history/values/HistoryRange.h"
#include "history/values/HistoryWindow.h"
#include "history/values/MinuteSummary.h"
#include "history/values/UsageTotals.h"
#include "history/values/WorkflowReport.h"
#include "platform/Date.h"

namespace tw {

// The analysed history of one report period: one entry per calendar day, the period's totals,
// its first and last recorded moments and its busiest minutes. A plain value, so a reload that
// yields an equal report is no change.
struct HistoryReport {
  using LoadMinute = tw::LoadMinute;
  using SwapMinute = tw::SwapMinute;

  struct Day {
    DateInterval interval;
    UsageTotals totals;
    std::optional<LoadMinute> busiestCPUMinute;
    std::optional<LoadMinute> busiestGPUMinute;
    bool isPartial = false;      // ends after the report's `through`: today, still running
    bool isSummarized = false;   // a stored day summary was counted; its minute detail is gone
    bool isApproximate = false;  // that summary spanned other bounds and was placed by its midpoint

    friend bool operator==(const Day&, const Day&) = default;
  };

  // The period of as many days before this one, of which only the totals are kept.
  struct Previous {
    HistoryWindow window;
    UsageTotals totals;
    int recordedDays = 0;
    bool extendsBeyondRetention = false;  // it starts before anything the history keeps

    friend bool operator==(const Previous&, const Previous&) = default;
  };

  HistoryWindow window;
  HistoryRange range;
  std::optional<Previous> previous;  // filled by the report load
  Date through;                      // the moment the report was loaded
  std::vector<Day> days;             // one per window day, also days without recording
  UsageTotals totals;
  AppUsageReport apps;       // filled by the report load
  WorkflowReport workflows;  // filled by the report load
  // Some minute table, or a twin of one kept aside that may come back, holds a minute after the one running
  // at `through`: time recorded ahead of the clock, which the report leaves out. Filled by the report load.
  bool recordedAhead = false;
  // Time recorded at dates the clock has passed but the history does not believe yet (the clock is in
  // doubt) is kept aside and left out: it comes back after about this many seconds more of the computer
  // running, or at once when the system says the clock is set from a time server. Filled by the report
  // load; absent when nothing waits so.
  std::optional<double> keptOutFor;
  std::optional<Date> firstRecorded;
  std::optional<Date> lastRecorded;  // the end of the latest counted minute
  std::optional<LoadMinute> busiestCPUMinute;
  std::optional<LoadMinute> busiestGPUMinute;
  std::optional<SwapMinute> busiestSwapMinute;

  // Folds the rows read for a period (any order, one row per minute) into its days. Minutes from
  // after the one running at `through` are not counted; when `frontier`, the time through which
  // history is recorded, lies after `through` (the clock was set back), the running minute is not
  // counted either. A day summary goes to the day holding its midpoint, or nowhere.
  HistoryReport(const std::vector<MinuteSummary>& minutes, const std::vector<DaySummary>& daySummaries,
                const HistoryWindow& window, Date through, std::optional<Date> frontier, const HistoryRange& range);

  // The days from the first one with observed time through the last day of the window; empty when
  // nothing was recorded.
  std::span<const Day> recordedDays() const;
  int recordedDayCount() const;
  // Some day, or some app-usage day, was summarised in another time zone.
  bool hasShiftedDays() const;
  // A remembered day selection, kept only while it is the start of one of the report's recorded days.
  static std::optional<Date> recordedDayStart(std::optional<Date> selected, const std::optional<HistoryReport>& report);

  friend bool operator==(const HistoryReport&, const HistoryReport&) = default;
};

}  // namespace tw
