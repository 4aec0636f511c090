#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "history/reading/HistoryReport.h"
#include "sampling/ReportDates.h"

namespace tw {

// The selected period in one headline, set against the period of as many days just before it: a
// few observations about changes large enough to matter, and a table of the same measures in both.
struct PeriodComparison {
  struct Line {
    QString label;
    QString current;
    QString previous;

    friend bool operator==(const Line&, const Line&) = default;
  };

  QString headline;
  QStringList observations;  // at most three
  std::vector<Line> lines;   // empty when the previous period has no readings
  QString previousLabel;     // "previous 30 days · Feb 1 – Mar 2"
  std::optional<QString> previousNote;

  // None when the report has no observed time.
  static std::optional<PeriodComparison> of(const HistoryReport& report, const Format::ReportDates& dates);
  // A warning that readings cover too little of the elapsed part of the period; none when they don't.
  static std::optional<QString> coverageNote(const HistoryReport& report);

  // The "## Selected period" section of the copied report, one entry a line; an empty entry is an
  // empty line.
  QStringList markdownLines() const;

  friend bool operator==(const PeriodComparison&, const PeriodComparison&) = default;
};

}  // namespace tw
