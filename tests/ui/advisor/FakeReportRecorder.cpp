#include "FakeReportRecorder.h"

namespace tw::test {

HistoryReport makeReport(int days, Date through, double observedPerDay, const HistoryRange& range) {
  const HistoryWindow window(HistoryRange::last(days), through, QTimeZone::utc());
  HistoryReport report({}, {}, window, through, std::nullopt, range);
  for (HistoryReport::Day& day : report.days) {
    if (day.interval.start > through) continue;
    day.totals.observedSeconds = observedPerDay;
    day.totals.memory.pressure.normal = observedPerDay;
    day.totals.cpu.seconds = observedPerDay;
    report.totals.merge(day.totals);
  }
  if (observedPerDay > 0) report.lastRecorded = through;
  return report;
}

Format::ReportDates utcDates() {
  Format::ReportDates dates;
  dates.timeZone = QTimeZone::utc();
  dates.locale = QLocale(QLocale::English, QLocale::UnitedStates);
  return dates;
}

}  // namespace tw::test
