#pragma once

#include <QString>
#include <vector>

#include "history/reading/HistoryReport.h"
#include "platform/Date.h"
#include "sampling/ReportDates.h"

// One cell per recorded day, judged with the RAM verdict's thresholds, so a day and the whole
// period are assessed alike.
namespace tw::PressureTimeline {

enum class State { missing, unknown, normal, tight, frequent };

struct Cell {
  Date day;  // the start of the day
  State state = State::missing;
  double elevated = 0;  // warning + critical seconds
  double known = 0;     // normal + warning + critical seconds
  bool isPartial = false;
  bool isSummarized = false;

  // "Mon, Mar 3: Some pressure, 12 min elevated of 9 h known (today, so far)".
  QString description(const Format::ReportDates& dates) const;
  // The description without its day: "Some pressure, 12 min elevated of 9 h known (today, so far)".
  QString stateText() const;

  friend bool operator==(const Cell&, const Cell&) = default;
};

// From the first day with observed time through the window's last day; empty without readings.
std::vector<Cell> cells(const HistoryReport& report);

}  // namespace tw::PressureTimeline
