#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "history/reading/HistoryReport.h"
#include "history/values/BusiestMinutes.h"
#include "history/values/UsageTotals.h"
#include "sampling/ReportDates.h"
#include "sampling/TemperatureUnit.h"

// The sentences in which the Usage Advisor, the inspector, the copied report and the report image
// state recorded figures. Every figure carries the time it rests on; a ratio is taken only over a
// positive denominator, and unknown time never counts as known.
namespace tw::HistorySummary {

// One line of the summary that opens the copied report.
struct Row {
  QString title;
  QString text;
  bool isNotable = false;  // critical memory pressure, or a serious or critical thermal state

  friend bool operator==(const Row&, const Row&) = default;
};

// "10 h of 12 h recorded (5 min unknown)".
QString recordedText(double known, double unknown, double total);
// "2 h 5 min (5%)": the part with its share of the total; "–" for the share of no total.
QString durationWithShare(double part, double total);
// The warning and critical shares of the known pressure time, or "No readings" / "Unknown for …".
QString pressureText(const PressureDurations& pressure);
// The fair, serious and critical shares of the known thermal time, or "No readings" / "Unknown for …".
QString thermalText(const ThermalDurations& thermal);
// "Average 12%; busiest recorded minute 95% at 3:41 PM (60 s of readings)".
QString loadText(const std::optional<LoadMinute>& busiest, const Format::ReportDates& dates, double seconds,
                 double weightedSum);
// How the busiest minute beside an average is named, the same in the window, the copied report and the
// image: "busiest recorded minute"; but where minutes of fewer than 30 s of readings, which are never the
// busiest, lift the average shown above it, "busiest minute with at least 30 s of readings", so the two
// figures never contradict each other.
QString busiestMinuteName(const LoadMinute& busiest, double seconds, double weightedSum);
// Whole seconds, rounded down: "59 s".
QString secondsText(double seconds);
// A byte count's share of a total in words: "all", "about 50%", "more than 99%".
QString shareText(std::uint64_t part, std::uint64_t total);
// A duration known only as an upper bound: "none", "less than 1 min", "at most 2 min".
QString upperBoundText(double seconds);
// "average 61°C, highest sampled 88°C over 2 h of readings"; none without readings.
std::optional<QString> temperatureText(TemperatureUnit unit, double seconds, double weightedSum, double peak);
// A warning that fewer than a week of days has readings; none without readings.
std::optional<QString> earlySampleNote(const HistoryReport& report);
// Clauses joined with "; ", capitalised and closed with a full stop.
QString sentence(const QStringList& clauses);

// Memory, Swap, CPU / GPU and Thermal; empty when nothing was recorded.
std::vector<Row> rows(const HistoryReport& report, const Format::ReportDates& dates);
Row memoryRow(const PressureDurations& pressure);
Row swapRow(const HistoryReport& report, const Format::ReportDates& dates);
Row thermalRow(const ThermalDurations& thermal);
// One clause of the CPU / GPU row: "CPU ≥90%: 2 h 5 min in total".
QString highLoadText(const QString& label, double seconds, double highSeconds);

}  // namespace tw::HistorySummary
