#pragma once

#include <QString>
#include <QTimeZone>
#include <cstdint>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "history/values/UsageTotals.h"
#include "history/values/WorkflowDayRow.h"
#include "history/values/WorkflowMinute.h"
#include "platform/Date.h"
#include "processes/WorkflowCategory.h"

namespace tw {

// The kinds of work recorded in a report period, each with its sessions and the memory-pressure,
// swap and CPU figures of its minutes.
struct WorkflowReport {
  struct Session {
    WorkflowCategory category = WorkflowCategory::none;
    Date start;
    int minutes = 0;
    double known = 0;
    double elevated = 0;
    double critical = 0;
    std::uint64_t swapOut = 0;

    // "development-1741000000": the category and the start in whole seconds since 1970.
    QString id() const;

    friend bool operator==(const Session&, const Session&) = default;
  };

  struct Workflow {
    WorkflowCategory category = WorkflowCategory::none;  // never none in a report
    int minutes = 0;                                     // from minute rows and day rows
    std::vector<Session> sessions;                       // oldest first
    int summarizedDays = 0;                              // day rows folded in
    double known = 0;                                    // seconds with a known pressure state
    double elevated = 0;                                 // warning + critical
    double critical = 0;
    double unknown = 0;  // seconds without a known pressure state
    std::uint64_t swapOut = 0;
    double swapKnown = 0;         // seconds with swap counter readings
    double cpuHigh = 0;           // seconds of busy CPU
    double cpu = 0;               // seconds with CPU readings
    std::set<std::int64_t> days;  // local day starts, whole seconds since 1970

    friend bool operator==(const Workflow&, const Workflow&) = default;
  };

  std::vector<Workflow> workflows;  // most minutes first, then by category raw value
  int observedMinutes = 0;          // every workflow minute and day-row minute, none included
  std::optional<Date> firstObserved;

  // The empty report: no workflows, nothing observed.
  WorkflowReport() = default;
  // From the period's workflow minutes in minute order, each minute's recorded totals, the
  // period's day rows and the time workflow recording first has a minute. Days are cut in
  // `calendar`. A minute without totals counts as 60 s of unknown pressure.
  WorkflowReport(const std::vector<WorkflowMinute>& minutes,
                 const std::unordered_map<std::int64_t, UsageTotals>& totals, const std::vector<WorkflowDayRow>& days,
                 std::optional<Date> firstObserved, const QTimeZone& calendar);

  friend bool operator==(const WorkflowReport&, const WorkflowReport&) = default;
};

}  // namespace tw
