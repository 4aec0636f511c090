/*
 * Turns one day of a history report into the title, status and labelled lines shown for it, and
 * into one spoken text. The constructor does the work: it measures the day's coverage against the
 * whole period, then appends the lines in display order, taking the pressure, load and thermal
 * wording from HistorySummary. accessibilityText() joins what the constructor stored and computes
 * no figures of its own.
 */
#include "analysis/DayReadout.h"

#include <QLocale>
#include <QStringList>

#include "analysis/HistoryCoverage.h"
#include "analysis/HistorySummary.h"
#include "analysis/SpokenText.h"
#include "sampling/Format.h"

namespace tw {

namespace {

QString swapText(const SwapSummary& swap) {
  // The negated test also catches NaN, and it keeps a day whose counters were not read apart from
  // one with zero bytes swapped.
  if (!(swap.counterSeconds > 0)) return QStringLiteral("No readings");
  const QLocale locale;
  return Format::memory(swap.swappedOut, locale) + QStringLiteral(" written, ") +
         Format::memory(swap.swappedIn, locale) + QStringLiteral(" read back");
}

}  // namespace

DayReadout::DayReadout(const HistoryReport::Day& day, const Format::ReportDates& dates, const UsageTotals& period)
    : title(dates.weekday(day.interval.start)),
      status(day.isPartial ? std::optional<QString>(QStringLiteral("Today, so far")) : std::nullopt),
      isRecorded(day.totals.observedSeconds > 0) {
  if (!isRecorded) return;
  const UsageTotals& totals = day.totals;
  const HistoryCoverage coverage(totals, period);
  // A metric never read in the period is named on its own line, not as missing time.
  const auto reading = [&](const QString& name, const QString& text) {
    // Matched by text: the label must equal the name HistoryCoverage gives the metric, or an
    // unread metric falls through to its ordinary text.
    for (const HistoryCoverage::Metric& metric : coverage.metrics) {
      if (metric.name == name && !metric.isRead) return Line{name, QStringLiteral("Not read on this computer")};
    }
    return Line{name, text};
  };
  lines.push_back({QStringLiteral("Recorded"), Format::duration(totals.observedSeconds)});
  // The note leaves out metrics never read in the period, since their own lines say so.
  if (const std::optional<QString> note = coverage.incompleteNote()) {
    lines.push_back({QStringLiteral("Coverage"), *note});
  }
  lines.push_back(reading(QStringLiteral("Memory pressure"), HistorySummary::pressureText(totals.memory.pressure)));
  lines.push_back(reading(QStringLiteral("Swap"), swapText(totals.swap)));
  lines.push_back(reading(QStringLiteral("CPU"), HistorySummary::loadText(day.busiestCPUMinute, dates,
                                                                          totals.cpu.seconds, totals.cpu.weightedSum)));
  lines.push_back(reading(QStringLiteral("GPU"), HistorySummary::loadText(day.busiestGPUMinute, dates,
                                                                          totals.gpu.seconds, totals.gpu.weightedSum)));
  lines.push_back(reading(QStringLiteral("Thermal state"), HistorySummary::thermalText(totals.thermal)));
  if (day.isApproximate) {
    lines.push_back(
        {QStringLiteral("Time zone"), QStringLiteral("Summarized in another time zone; approximate for this day")});
  }
}

QString DayReadout::accessibilityText() const {
  const QString head = status ? title + QStringLiteral(", ") + *status : title;
  // Without lines only the head is spoken, for example "Mon, Mar 3: No readings".
  if (!isRecorded) return head + QStringLiteral(": No readings");
  QStringList parts{head};
  for (const Line& line : lines) parts << line.label + QStringLiteral(": ") + line.value;
  return spokenSentences(parts);
}

}  // namespace tw
