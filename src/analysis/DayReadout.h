#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "history/reading/HistoryReport.h"
#include "sampling/ReportDates.h"

namespace tw {

// One day's exact values as the Usage Advisor shows them when a day of its charts is pointed at
// or chosen: a title, a status for today and short labelled lines.
struct DayReadout {
  struct Line {
    QString label;
    QString value;

    friend bool operator==(const Line&, const Line&) = default;
  };

  QString title;                  // "Mon, Mar 3"
  std::optional<QString> status;  // "Today, so far" for the running day
  bool isRecorded = false;
  std::vector<Line> lines;  // empty without readings

  // `period`: the totals of the whole loaded period, which tell the figures this computer never read.
  DayReadout(const HistoryReport::Day& day, const Format::ReportDates& dates, const UsageTotals& period);

  // The readout read as one element.
  QString accessibilityText() const;

  friend bool operator==(const DayReadout&, const DayReadout&) = default;
};

}  // namespace tw
