/*
 * Compares the time each metric was read with a span's recorded time and words the gaps. The
 * constructor fills the metrics once, judging completeness from the span and readability from the
 * whole period; the const methods then filter that list. incompleteClauses() formats what
 * incompleteMetrics() keeps, and incompleteNote() joins those clauses, so a metric never read in
 * the period stays out of the note.
 */
#include "analysis/HistoryCoverage.h"

#include <cmath>

#include "sampling/Format.h"

namespace tw {

namespace {

// Minute splits leave fractions of a second between the metrics' sums.
constexpr double tolerance = 1;

// With 3600 s observed, 3599.2 s covers it and 3598 s does not. The test for more than zero keeps
// a metric without readings from covering a span shorter than the tolerance.
bool covers(double observed, double seconds) { return seconds > 0 && std::abs(observed - seconds) <= tolerance; }

}  // namespace

HistoryCoverage::HistoryCoverage(const UsageTotals& totals) : HistoryCoverage(totals, totals) {}

HistoryCoverage::HistoryCoverage(const UsageTotals& totals, const UsageTotals& period)
    : recordedSeconds(totals.observedSeconds) {
  const double observed = totals.observedSeconds;
  const bool nothing = !(observed > 0);
  const PressureDurations& pressure = totals.memory.pressure;
  const ThermalDurations& thermal = totals.thermal;
  // For the two state metrics unknown time counts against completeness even within the tolerance:
  // 3599.5 s known and 0.5 s unknown of 3600 s is incomplete.
  metrics = {
      {QStringLiteral("Memory pressure"), pressure.known(), pressure.unknown,
       nothing || (covers(observed, pressure.known()) && !(pressure.unknown > 0))},
      {QStringLiteral("Swap"), totals.swap.counterSeconds, 0, nothing || covers(observed, totals.swap.counterSeconds)},
      {QStringLiteral("CPU"), totals.cpu.seconds, 0, nothing || covers(observed, totals.cpu.seconds)},
      {QStringLiteral("GPU"), totals.gpu.seconds, 0, nothing || covers(observed, totals.gpu.seconds)},
      {QStringLiteral("Thermal state"), thermal.known(), thermal.unknown,
       nothing || (covers(observed, thermal.known()) && !(thermal.unknown > 0))},
  };
  // Without recorded time in the period nothing can be judged unread, so isRead keeps its default
  // of true.
  if (!(period.observedSeconds > 0)) return;
  // Indexed in step with metrics, so adding or reordering a metric there means the same change
  // here.
  const double periodKnown[] = {period.memory.pressure.known(), period.swap.counterSeconds, period.cpu.seconds,
                                period.gpu.seconds, period.thermal.known()};
  for (std::size_t i = 0; i < metrics.size(); ++i) metrics[i].isRead = periodKnown[i] > 0;
}

std::vector<HistoryCoverage::Metric> HistoryCoverage::incompleteMetrics() const {
  std::vector<Metric> result;
  for (const Metric& metric : metrics) {
    if (!metric.isComplete && metric.isRead) result.push_back(metric);
  }
  return result;
}

std::vector<HistoryCoverage::Metric> HistoryCoverage::unreadMetrics() const {
  std::vector<Metric> result;
  for (const Metric& metric : metrics) {
    if (!metric.isRead) result.push_back(metric);
  }
  return result;
}

QStringList HistoryCoverage::unreadTexts() const {
  QStringList texts;
  for (const Metric& metric : unreadMetrics()) texts << metric.name + QStringLiteral(": not read on this computer");
  return texts;
}

QStringList HistoryCoverage::incompleteClauses() const {
  QStringList clauses;
  for (const Metric& metric : incompleteMetrics()) {
    QString clause = metric.name + QLatin1Char(' ') + Format::duration(metric.seconds) + QStringLiteral(" of ") +
                     Format::duration(recordedSeconds) + QStringLiteral(" recorded");
    if (metric.unknownSeconds > 0) {
      clause += QStringLiteral(" (") + Format::duration(metric.unknownSeconds) + QStringLiteral(" unknown)");
    }
    clauses.append(clause);
  }
  return clauses;
}

std::optional<QString> HistoryCoverage::incompleteNote() const {
  const QStringList clauses = incompleteClauses();
  if (clauses.isEmpty()) return std::nullopt;
  return clauses.join(QStringLiteral("; "));
}

}  // namespace tw
