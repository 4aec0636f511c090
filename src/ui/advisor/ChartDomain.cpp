/*
 * Turns a run of recorded days into the horizontal axis that daily charts share: its extent, its
 * slot boundaries and the days that carry a label. Label lookups match a day's exact start, while
 * `day` accepts a moment inside a day, so a caller holding an arbitrary time must go through `day`
 * first.
 */
#include "ui/advisor/ChartDomain.h"

#include <QDateTime>

namespace tw {

ChartDomain::ChartDomain(std::span<const HistoryReport::Day> recorded, Format::ReportDates reportDates)
    : days(recorded.begin(), recorded.end()), dates(std::move(reportDates)) {}

DateInterval ChartDomain::xDomain(Date now) const {
  // This span has zero length, so a caller that scales by its duration has to check for that.
  if (days.empty()) return {now, now};
  return {days.front().interval.start, days.back().interval.end};
}

std::vector<Date> ChartDomain::dayBoundaries() const {
  std::vector<Date> boundaries;
  if (days.empty()) return boundaries;
  boundaries.reserve(days.size() + 1);
  for (const HistoryReport::Day& day : days) boundaries.push_back(day.interval.start);
  boundaries.push_back(days.back().interval.end);
  return boundaries;
}

std::vector<Date> ChartDomain::monthStarts() const {
  std::vector<Date> starts;
  for (const HistoryReport::Day& day : days) {
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(
        static_cast<qint64>(day.interval.start.secondsSince1970 * 1000.0), dates.timeZone);
    if (local.date().day() == 1) starts.push_back(day.interval.start);
  }
  return starts;
}

std::optional<std::size_t> ChartDomain::startIndex(Date date) const {
  for (std::size_t i = 0; i < days.size(); ++i) {
    if (days[i].interval.start == date) return i;
  }
  return std::nullopt;
}

bool ChartDomain::showsLabel(Date date) const {
  const std::optional<std::size_t> index = startIndex(date);
  if (!index) return false;
  const std::size_t n = days.size();
  // The step widens as slots narrow. With 30 days it is 7, so indices 29, 22, 15, 8 and 1 are
  // labelled.
  const std::size_t step = n <= 10 ? 1 : n <= 20 ? 2 : n <= 45 ? 7 : 14;
  return (n - 1 - *index) % step == 0;
}

QString ChartDomain::label(Date date) const {
  if (!showsLabel(date)) return {};
  const HistoryReport::Day& labelled = days[*startIndex(date)];
  if (labelled.isPartial) return QStringLiteral("Today");
  return dates.day(labelled.interval.start);
}

const HistoryReport::Day* ChartDomain::day(Date containing) const {
  for (const HistoryReport::Day& candidate : days) {
    // Half-open: a shared boundary belongs to the later day, and the last day's end to none.
    if (candidate.interval.start <= containing && containing < candidate.interval.end) return &candidate;
  }
  return nullptr;
}

}  // namespace tw
