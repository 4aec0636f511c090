#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <QTimeZone>
#include <algorithm>
#include <cstddef>
#include <vector>

#include "history/reading/HistoryReport.h"
#include "sampling/ReportDates.h"

// Reports whose days and totals a test sets by hand, in the three zones the report texts are
// checked in: one without daylight saving, one with it, and one half an hour off the hour.
namespace tw::fixtures {

inline const QTimeZone utc = QTimeZone::utc();
inline const QTimeZone berlin{"Europe/Berlin"};
inline const QTimeZone kolkata{"Asia/Kolkata"};
inline const std::vector<QTimeZone> zones{utc, berlin, kolkata};

inline Format::ReportDates datesIn(const QTimeZone& zone) {
  return {zone, QLocale(QLocale::English, QLocale::UnitedStates)};
}

inline Date at(const QTimeZone& zone, int year, int month, int day, int hour = 0, int minute = 0) {
  return Date::fromSeconds(
      static_cast<double>(QDateTime(QDate(year, month, day), QTime(hour, minute), zone).toSecsSinceEpoch()));
}

// Memory-pressure time, all of it observed.
inline UsageTotals pressure(double normal, double warning = 0, double critical = 0, double unknown = 0) {
  UsageTotals totals;
  totals.observedSeconds = normal + warning + critical + unknown;
  totals.memory.pressure = {normal, warning, critical, unknown};
  return totals;
}

// A report of `range` loaded at `through`, without any recorded time.
inline HistoryReport emptyReport(const QTimeZone& zone, const HistoryRange& range, Date through) {
  return HistoryReport({}, {}, HistoryWindow(range, through, zone), through, std::nullopt, range);
}

// A report built from minute rows, as the report load builds it.
inline HistoryReport loadedReport(const QTimeZone& zone, const HistoryRange& range, Date through,
                                  const std::vector<MinuteSummary>& minutes) {
  return HistoryReport(minutes, {}, HistoryWindow(range, through, zone), through, std::nullopt, range);
}

// One program's app-usage totals: `memorySeconds` at an average footprint of `averageBytes`, and
// `cpuSeconds` of CPU time over `cpuObservedSeconds`.
inline AppUsageRow appRow(const QString& id, const QString& name, double observedSeconds, double averageBytes,
                          double memorySeconds, double cpuSeconds, double cpuObservedSeconds) {
  AppUsageTotals totals;
  totals.observedSeconds = observedSeconds;
  totals.memoryByteSeconds = averageBytes * memorySeconds;
  totals.memorySeconds = memorySeconds;
  totals.memoryPeak = averageBytes;
  totals.cpuSeconds = cpuSeconds;
  totals.cpuObservedSeconds = cpuObservedSeconds;
  return AppUsageRow{AppIdentity{id, name}, totals};
}

// The coverage row: how long app readings covered.
inline AppUsageRow coverageRow(double observedSeconds) {
  return appRow(QString(), QString(), observedSeconds, 0, 0, 0, 0);
}

// Counts `totals` into day `index` and the report's totals, as the report builder would.
inline void record(HistoryReport& report, std::size_t index, const UsageTotals& totals) {
  report.days.at(index).totals.merge(totals);
  report.totals.merge(totals);
  const Date start = report.days[index].interval.start;
  report.firstRecorded = report.firstRecorded ? std::min(*report.firstRecorded, start) : start;
}

}  // namespace tw::fixtures
