/*
 * Builds reports directly in memory, with no recorded history behind them. Each figure follows
 * from the arguments or a day's index, so equal inputs give equal reports. monthOfUse takes its
 * empty 30-day frame from makeReport, then fills days and merges them into the report's totals.
 */
#include "FakeReportRecorder.h"

namespace tw::test {

// The window comes from `days` alone, while `range` is only handed to the report, so callers must
// keep the two in step.
HistoryReport makeReport(int days, Date through, double observedPerDay, const HistoryRange& range) {
  const HistoryWindow window(HistoryRange::last(days), through, QTimeZone::utc());
  HistoryReport report({}, {}, window, through, std::nullopt, range);
  for (HistoryReport::Day& day : report.days) {
    // The day holding `through` still gets the full figure, however early in it `through` falls.
    if (day.interval.start > through) continue;
    day.totals.observedSeconds = observedPerDay;
    day.totals.memory.pressure.normal = observedPerDay;
    day.totals.cpu.seconds = observedPerDay;
    report.totals.merge(day.totals);
  }
  if (observedPerDay > 0) report.lastRecorded = through;
  return report;
}

HistoryReport monthOfUse(Date now) {
  constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
  HistoryReport report = makeReport(30, now, 0);
  report.totals = {};
  for (std::size_t i = 0; i < report.days.size(); ++i) {
    // Days 0 to 5, 10, 17 and 24 stay blank.
    if (i < 6 || i % 7 == 3) continue;
    HistoryReport::Day& day = report.days[i];
    const double observed = 3600 * (4 + double(i % 5));
    UsageTotals& totals = day.totals;
    totals.observedSeconds = observed;
    totals.memory.pressure.warning = i % 4 == 0 ? 1800 + 300 * double(i % 3) : (i % 4 == 1 ? 500 : 0);
    totals.memory.pressure.critical = i % 9 == 0 ? 900 : 0;
    // The remainder, so the three levels add up to the observed time: day 9 has 28800 - 500 - 900
    // = 27400.
    totals.memory.pressure.normal = observed - totals.memory.pressure.warning - totals.memory.pressure.critical;
    // Value times seconds, so dividing by the observed time gives 0.62 back.
    totals.memory.usedWeightedSum = observed * 0.62;
    totals.memory.usedPeak = 0.7 + 0.02 * double(i % 10);
    totals.memory.compressedWeightedSum = observed * double(900 * kMiB);
    totals.cpu = {observed, observed * (0.2 + 0.03 * double(i % 6)), 600, 0.95};
    totals.gpu = {observed, observed * (0.08 + 0.02 * double(i % 4)), 120, 0.81};
    day.busiestCPUMinute = LoadMinute{day.interval.start + 14 * 3600, 0.7 + 0.04 * double(i % 7), 60};
    day.busiestGPUMinute = LoadMinute{day.interval.start + 16 * 3600, 0.4 + 0.05 * double(i % 5), 58};
    totals.swap.counterSeconds = observed;
    totals.swap.swappedOut = (i % 4 == 0 ? 700 : 40 + 10 * std::uint64_t(i % 5)) * kMiB;
    totals.swap.swappedIn = (i % 4 == 0 ? 260 : 12) * kMiB;
    totals.swap.activeSeconds = i % 4 == 0 ? 1260 : 180;
    totals.swap.occupiedSeconds = observed;
    totals.swap.occupiedWeightedSum = observed * double(1400 * kMiB);
    totals.swap.occupiedPeak = 2300 * kMiB;
    totals.thermal.fair = i % 5 == 2 ? 2400 : (i % 5 == 4 ? 40 : 0);
    totals.thermal.serious = i % 10 == 2 ? 600 : 0;
    totals.thermal.nominal = observed - totals.thermal.fair - totals.thermal.serious;
    totals.temperature = {observed, observed * 58, 91};
    // Merged last, once every field is set, or the report's totals would miss some.
    report.totals.merge(totals);
  }
  report.busiestCPUMinute = report.days[22].busiestCPUMinute;
  report.busiestGPUMinute = report.days[14].busiestGPUMinute;
  report.busiestSwapMinute = SwapMinute{report.days[24].interval.start + 15 * 3600, 310 * kMiB, 60};
  // Day 6 is the first one the loop fills; change both together.
  report.firstRecorded = report.days[6].interval.start + 9 * 3600;
  report.lastRecorded = now;
  return report;
}

// Fixed zone and locale keep date texts independent of the machine's settings.
Format::ReportDates utcDates() {
  Format::ReportDates dates;
  dates.timeZone = QTimeZone::utc();
  dates.locale = QLocale(QLocale::English, QLocale::UnitedStates);
  return dates;
}

}  // namespace tw::test
