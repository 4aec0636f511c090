#pragma once

#include <QString>
#include <optional>

#include "history/values/WorkflowReport.h"
#include "sampling/ReportDates.h"

namespace tw {

// The judgement of one recorded kind of work: the RAM verdict's thresholds applied per session.
struct WorkflowAdvice {
  enum class Level { learning, noShortage, repeated, unusualSession, somePressure };

  Level level = Level::learning;
  bool pressureFree = true;                            // no elevated and no critical seconds
  int sessionsWithPressure = 0;                        // sessions with at least 300 s of elevated time
  std::optional<WorkflowReport::Session> peakSession;  // the most elevated time; oldest of equals
  double peakShare = 0;                                // the peak session's share of the elevated time

  explicit WorkflowAdvice(const WorkflowReport::Workflow& workflow);

  // The advice paragraph for the workflow this advice was made from.
  QString summary(const WorkflowReport::Workflow& workflow, const Format::ReportDates& dates) const;

  friend bool operator==(const WorkflowAdvice&, const WorkflowAdvice&) = default;
};

}  // namespace tw
