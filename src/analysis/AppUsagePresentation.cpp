/*
 * Turns app usage totals into the ranked lists and the English texts shown beside them. A row's
 * texts first ask whether the metric has readings, and only then format its amount and observed
 * time, so a row without them gets a fixed phrase instead of a figure. Whole-report questions are
 * answered from the stored summary fields when the report has scopes, otherwise from its raw
 * minutes. Nothing is kept between calls.
 */
#include "analysis/AppUsagePresentation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "analysis/SpokenText.h"
#include "sampling/Format.h"
#include "sampling/ReportDates.h"

namespace tw::AppUsagePresentation {

namespace {

double validSeconds(const AppUsageTotals& totals, AppUsageMetric metric) {
  return metric == AppUsageMetric::memory ? totals.memorySeconds : totals.cpuObservedSeconds;
}

// One second with partial or missing data is enough to mark the whole row; there is no tolerance.
bool isPartial(const AppUsageTotals& totals, AppUsageMetric metric) {
  const double incomplete = metric == AppUsageMetric::memory
                                ? totals.memoryPartialSeconds + totals.memoryUnavailableSeconds
                                : totals.cpuPartialSeconds + totals.cpuUnavailableSeconds;
  return incomplete > 0;
}

// Limited to 0...2^63 bytes, a figure that is not a number counting as 0, then truncated.
std::uint64_t averageFootprint(const AppUsageTotals& totals) {
  // Byte-seconds divided by seconds: 6e9 over 3 s gives 2e9 bytes. Zero seconds would give
  // infinity or not-a-number here, which the next two lines absorb.
  const double average = totals.memoryByteSeconds / totals.memorySeconds;
  // Must come before the clamp, which would pass a not-a-number on to the integer cast, where the
  // result is undefined.
  if (std::isnan(average)) return 0;
  return static_cast<std::uint64_t>(std::clamp(average, 0.0, 0x1p63));
}

QString observedText(const AppUsageRow& row, AppUsageMetric metric) {
  return Format::duration(validSeconds(row.totals, metric)) + QStringLiteral(" observed");
}

const QString unavailable = QStringLiteral("Unavailable");

}  // namespace

std::array<List, 2> lists(const AppUsageReport& report, std::optional<DateInterval> scope) {
  std::array<List, 2> result;
  for (std::size_t i = 0; i < allAppUsageMetrics.size(); ++i) {
    const AppUsageMetric metric = allAppUsageMetrics[i];
    std::vector<AppUsageRow> rows = report.rows(metric, scope);
    // Only ever shortens: an unconditional resize would pad a list of three apps with two empty
    // rows.
    if (rows.size() > listLength) rows.resize(listLength);
    result[i] = List{metric, std::move(rows)};
  }
  return result;
}

QString recordedSince(Date first, const QTimeZone& calendar, const QLocale& locale) {
  return endSentence(QStringLiteral("App history recorded since ") + Format::ReportDates{calendar, locale}.year(first));
}

QString amount(const AppUsageRow& row, AppUsageMetric metric) {
  // This check also keeps the average from being taken over a row that has no readings.
  if (!hasReadings(row.totals, metric)) return unavailable;
  if (metric == AppUsageMetric::cpu) return Format::duration(row.totals.cpuSeconds);
  return Format::memory(averageFootprint(row.totals));
}

QString amountLabel(const AppUsageRow& row, AppUsageMetric metric) {
  // Returns early so that no suffix is added, which would read "Unavailable average".
  if (!hasReadings(row.totals, metric)) return unavailable;
  return amount(row, metric) +
         (metric == AppUsageMetric::memory ? QStringLiteral(" average") : QStringLiteral(" CPU time"));
}

QString coverage(const AppUsageRow& row, AppUsageMetric metric) {
  if (!hasReadings(row.totals, metric)) return QStringLiteral("No valid readings for this metric");
  QString text = observedText(row, metric);
  if (isPartial(row.totals, metric)) text += QStringLiteral(" \u00B7 Partial helpers or intervals");
  return text;
}

QString shortCoverage(const AppUsageRow& row, AppUsageMetric metric) {
  if (!hasReadings(row.totals, metric)) return QStringLiteral("No valid readings");
  QString text = observedText(row, metric);
  if (isPartial(row.totals, metric)) text += QStringLiteral(" \u00B7 partial");
  return text;
}

QString caption(AppUsageMetric metric) {
  return metric == AppUsageMetric::memory ? QStringLiteral("Average footprint, ordered by sustained use")
                                          : QStringLiteral("Recorded CPU time across all cores");
}

bool hasRecordedMinutes(const AppUsageReport& report) {
  // With scopes the stored count decides, even if the raw minutes are empty; without them only the
  // raw minutes can tell.
  return report.scopes ? report.storedMinuteCount > 0 : !report.minutes.empty();
}

std::optional<Date> firstDate(const AppUsageReport& report) {
  if (report.scopes) return report.storedFirst;
  if (report.minutes.empty()) return std::nullopt;
  // Searches for the smallest minute, so the raw minutes may be in any order. The empty case has
  // returned above, so the iterator can be dereferenced.
  const auto earliest = std::min_element(report.minutes.begin(), report.minutes.end(),
                                         [](const auto& a, const auto& b) { return a.minute < b.minute; });
  return Date::fromMinute(earliest->minute);
}

QString emptyListText(const AppUsageReport& report, std::optional<DateInterval> scope, bool observing) {
  // Time was recorded in the scope, yet the list is empty: the app measurements are what is
  // absent, so the text doesn't promise that readings will begin.
  if (report.recordedSeconds(scope) > 0) return QStringLiteral("App measurements are unavailable in this scope.");
  return noObservationsText(observing);
}

QString noObservationsText(bool observing) {
  return observing ? QStringLiteral("No app observations yet in this scope. Readings begin after about 15 seconds.")
                   : QStringLiteral("No app observations in this scope.");
}

QString notRecordingNote(bool appRecording) {
  return appRecording ? QStringLiteral("App recording is paused with Usage History. Existing observations are kept.")
                      : QStringLiteral("App recording is off. Existing observations are kept.");
}

QString scopeNote() {
  return QStringLiteral("Only these app lists use this scope; the system figures cover every day shown.");
}

QString truncatedNote() { return QStringLiteral("Some app observations were dropped while saving was unavailable."); }

}  // namespace tw::AppUsagePresentation
