#pragma once

#include <QString>
#include <optional>
#include <span>
#include <vector>

#include "history/reading/HistoryReport.h"
#include "platform/Date.h"
#include "sampling/ReportDates.h"

namespace tw {

// The day slots every daily chart of one report page shares: the recorded days, oldest first,
// and the dates in which their texts are written.
struct ChartDomain {
  std::vector<HistoryReport::Day> days;
  Format::ReportDates dates;

  ChartDomain(std::span<const HistoryReport::Day> days, Format::ReportDates dates);

  // The first day's start through the last day's end; for no days, `now` to `now`.
  DateInterval xDomain(Date now) const;
  // Every day's start, then the last day's end.
  std::vector<Date> dayBoundaries() const;
  // The starts of the days that are the first of their month.
  std::vector<Date> monthStarts() const;
  // Labels are counted back from the newest day, which always carries one.
  bool showsLabel(Date date) const;
  // "Today" for the running day, else the month and day; empty where no label shows.
  QString label(Date date) const;
  const HistoryReport::Day* day(Date containing) const;
  // Above this many days, marks stand at month starts.
  static constexpr std::size_t maximumDailyMarks = 100;
  bool isLong() const { return days.size() > maximumDailyMarks; }

  friend bool operator==(const ChartDomain&, const ChartDomain&) = default;

 private:
  std::optional<std::size_t> startIndex(Date date) const;
};

}  // namespace tw
