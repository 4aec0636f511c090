#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <optional>
#include <vector>

#include "analysis/ReportHardware.h"
#include "history/reading/HistoryReport.h"
#include "history/values/AppUsageReport.h"
#include "platform/Date.h"
#include "sampling/ReportDates.h"
#include "sampling/TemperatureUnit.h"

namespace tw {

// The report as one Markdown text for the clipboard. The system figures always cover the whole
// period; only the apps section follows the app scope of the window. Every line is what users paste,
// so empty lines matter as much as texts.
namespace HistorySummary {

struct TotalsRow {
  QString measure;
  QString value;

  friend bool operator==(const TotalsRow&, const TotalsRow&) = default;
};

// `recording` is a short status written unchanged ("on", "paused", …); `appScope` is the selected
// day when the apps section is limited to it, and `appScopeLabel` names that scope; `appRecording`
// and `isRecording` are the "Include app usage" and "Record Usage History" settings.
QString markdownReport(const HistoryReport& report, const std::optional<ReportHardware>& hardware, Date generatedAt,
                       const QLocale& locale, const std::optional<QString>& recording, bool includeAppNames,
                       std::optional<DateInterval> appScope, const QString& appScopeLabel, bool appRecording,
                       bool isRecording, TemperatureUnit temperatureUnit);

// The five bullets that say what the recorded figures do and don't mean.
const QStringList& readingNotes();
// The rows of the totals table. Notable moments carry the UTC offset of `timeZone` (the report
// window's zone when absent).
std::vector<TotalsRow> totalsRows(const HistoryReport& report, const Format::ReportDates& dates,
                                  const std::optional<QTimeZone>& timeZone, TemperatureUnit unit);
// One line of the days table. On a day of 23 or 25 hours the busiest minutes carry the UTC offset
// of `timeZone` (the zone of `dates` when absent).
QString dayRow(const HistoryReport::Day& day, const Format::ReportDates& dates,
               const std::optional<QTimeZone>& timeZone);
// "UTC+02:00", "UTC−05:00" (with the minus sign U+2212), "UTC+05:30".
QString utcOffsetText(const QTimeZone& timeZone, Date date);

// Said wherever figures of a day summarised in another time zone are shown.
QString shiftedDaysNote();
// The whole history part of a period without system readings.
QString noSystemReadingsText(bool hasAppMinutes);

}  // namespace HistorySummary

namespace AppUsagePresentation {

// The apps section that ends the copied report: it begins with a line break and ends with one.
QString markdownSection(const AppUsageReport& report, std::optional<DateInterval> appScope,
                        const QString& appScopeLabel, bool includeAppNames, bool appRecording, bool isRecording,
                        const QTimeZone& calendar, const QLocale& locale);
// An app's name (or the chip's) as plain text in a table cell: names come from other programs, so
// nothing in one may end the cell, the row or turn into markup; each run of control characters is
// one space. A name without such characters is unchanged.
QString markdownName(const QString& name);

}  // namespace AppUsagePresentation

}  // namespace tw
