/*
 * Fills each started day of a history window with figures computed from its index alone, so equal
 * arguments give an equal report, and merges each filled day into the report's totals.
 */
#include "ReportOfUse.h"

#include <QTimeZone>

namespace tw::bench {

HistoryReport reportOfUse(int days, Date now) {
  const HistoryRange range = HistoryRange::last(days);
  HistoryReport report({}, {}, HistoryWindow(range, now, QTimeZone::utc()), now, std::nullopt, range);
  for (std::size_t i = 0; i < report.days.size(); ++i) {
    HistoryReport::Day& day = report.days[i];
    if (day.interval.start > now || i % 7 == 6) continue;
    const double observed = 3600 * (3 + double(i % 6));
    UsageTotals& t = day.totals;
    t.observedSeconds = observed;
    t.memory.pressure.warning = i % 4 == 0 ? 1800 : 0;
    t.memory.pressure.critical = i % 11 == 0 ? 600 : 0;
    t.memory.pressure.normal = observed - t.memory.pressure.warning - t.memory.pressure.critical;
    t.cpu = {observed, observed * 0.3, 600, 0.95};
    t.swap.counterSeconds = observed;
    t.swap.swappedOut = (i % 5) * (64u << 20);
    t.thermal.nominal = observed;
    // True for all but the newest 31 days: of 40, indexes 0 to 8. Adding to the index avoids
    // unsigned wrap-around in shorter windows.
    day.isSummarized = i + 31 < report.days.size();
    report.totals.merge(t);
  }
  report.firstRecorded = report.days.front().interval.start;
  report.lastRecorded = now;
  return report;
}

}  // namespace tw::bench
