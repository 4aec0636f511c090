#pragma once

#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "history/values/AppUsageReport.h"
#include "platform/Date.h"

// The ranked app lists of a scope and the texts every place that shows them writes alike: the
// Usage Advisor, the busy-period inspector, the copied report and the report image.
namespace tw::AppUsagePresentation {

// Each list shows this many apps at most.
inline constexpr std::size_t listLength = 5;

struct List {
  AppUsageMetric metric = AppUsageMetric::memory;
  std::vector<AppUsageRow> rows;  // ranked, at most listLength

  friend bool operator==(const List&, const List&) = default;
};

// Memory first, then CPU, for one day or the whole period (no scope).
std::array<List, 2> lists(const AppUsageReport& report, std::optional<DateInterval> scope);

// "App history recorded since Mar 3, 2025."
QString recordedSince(Date first, const QTimeZone& calendar, const QLocale& locale);
// The average footprint or the CPU time; "Unavailable" without readings for the metric.
QString amount(const AppUsageRow& row, AppUsageMetric metric);
// "1.2 GB average", "3 h 10 min CPU time".
QString amountLabel(const AppUsageRow& row, AppUsageMetric metric);
// "2 h observed · Partial helpers or intervals".
QString coverage(const AppUsageRow& row, AppUsageMetric metric);
// "2 h observed · partial".
QString shortCoverage(const AppUsageRow& row, AppUsageMetric metric);

// What a list's metric means: "Average footprint, ordered by sustained use".
QString caption(AppUsageMetric metric);

// Some app minute is stored, or held raw by a report that has no day tables.
bool hasRecordedMinutes(const AppUsageReport& report);
// The earliest date of app history the report knows of.
std::optional<Date> firstDate(const AppUsageReport& report);

// Instead of an empty list: whether app readings exist in the scope, and, when they don't, whether
// new ones are on their way (`observing`: app usage and history are both recorded).
QString emptyListText(const AppUsageReport& report, std::optional<DateInterval> scope, bool observing);
QString noObservationsText(bool observing);
// Why no new app observations are added; `appRecording` is the "Include app usage" setting.
QString notRecordingNote(bool appRecording);
QString scopeNote();
QString truncatedNote();

}  // namespace tw::AppUsagePresentation
