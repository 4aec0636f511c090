#pragma once

#include <cstdint>

#include "processes/WorkflowCategory.h"

namespace tw {

// One kind of work on one local day whose workflow minutes were folded away: a row of
// workflow_days, with the system minutes' pressure, swap and CPU figures of those minutes.
struct WorkflowDayRow {
  std::int64_t startMinute = 0;  // the minute the local day starts
  WorkflowCategory category = WorkflowCategory::none;
  int minutes = 0;
  int sessions = 0;           // distinct session numbers above 0 among the minutes
  double known = 0;           // seconds with a known memory-pressure state
  double elevated = 0;        // seconds of warning or critical pressure
  double critical = 0;        // seconds of critical pressure
  double unknown = 0;         // minutes × 60 minus the known seconds
  std::uint64_t swapOut = 0;  // bytes swapped out
  double cpuHigh = 0;         // seconds of high CPU load
  double cpu = 0;             // seconds with a CPU reading
  double swapKnown = 0;       // seconds with a swap reading

  friend bool operator==(const WorkflowDayRow&, const WorkflowDayRow&) = default;
};

}  // namespace tw
