/*
 * Builds the Markdown text of the copied usage report, from recorded system totals and days to the
 * app lists. The work starts in markdownReport, which collects lines in one QStringList, branches
 * on whether there are system readings, and joins the lines before the app section is appended as
 * a finished string. An empty string in the list becomes a blank line, which ends the Markdown
 * list or table before it. Ratios are taken only after their recorded seconds have been found
 * positive. The zone that formats a time also supplies the UTC offset printed beside it, so the
 * two must stay matched.
 */
#include "analysis/MarkdownReport.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "analysis/AppUsagePresentation.h"
#include "analysis/HistoryCoverage.h"
#include "analysis/HistorySummary.h"
#include "analysis/PeriodComparison.h"
#include "analysis/SpokenText.h"
#include "processes/ForeignText.h"
#include "sampling/Format.h"

namespace tw {

namespace HistorySummary {

namespace {

// Fills a cell that has no figure to show, while noReadings says that the metric itself has no
// recorded time.
const QString dash = QStringLiteral("\u2013");
const QString noReadings = QStringLiteral("No readings");

QString dur(double seconds) { return Format::duration(seconds); }
QString mem(std::uint64_t bytes) { return Format::memory(bytes); }

// A date with the UTC offset in force at that moment, so a pasted time can't be misread.
QString stamp(const Format::ReportDates& dates, const QTimeZone& zone, Date date) {
  // The offset is looked up for this very date, so two stamps in one report can differ when a
  // daylight-saving change lies between them.
  return dates.dateAndTime(date) + QStringLiteral(" (") + utcOffsetText(zone, date) + QLatin1Char(')');
}

// The counterpart of stamp for values inside the totals table: it uses the day-and-time form,
// where stamp serves the header lines with the date-and-time form.
QString moment(const Format::ReportDates& dates, const QTimeZone& zone, Date date) {
  return dates.dayAndTime(date) + QStringLiteral(" (") + utcOffsetText(zone, date) + QLatin1Char(')');
}

// Lists each state's duration with its share of the known time only. With 9000 s normal, 900 s
// warning and 100 s critical, known is 10000 s and the shares are 90, 9 and 1 percent; another 500
// s unknown is appended as its own clause and changes none of them. Names and parts are paired by
// index without a bounds check, so parts needs at least as many entries as names, in the same
// order.
QString knownShares(const QStringList& names, const std::vector<double>& parts, double known, double unknown) {
  QStringList shares;
  for (qsizetype i = 0; i < names.size(); ++i) {
    shares << names[i] + QLatin1Char(' ') + durationWithShare(parts[static_cast<std::size_t>(i)], known);
  }
  QString text = shares.join(QStringLiteral(", ")) + QStringLiteral(" of ") + dur(known) + QStringLiteral(" known");
  if (unknown > 0) text += QStringLiteral("; unknown ") + dur(unknown);
  return text;
}

QString pressureValue(const PressureDurations& pressure) {
  // Without known time there is no base for shares, so pressureText supplies the wording for no
  // readings or for unknown time only. Writing the test as a negated comparison also sends NaN
  // this way.
  if (!(pressure.known() > 0)) return pressureText(pressure);
  return knownShares({QStringLiteral("normal"), QStringLiteral("warning"), QStringLiteral("critical")},
                     {pressure.normal, pressure.warning, pressure.critical}, pressure.known(), pressure.unknown);
}

// Works like pressureValue, with four states instead of three. The nominal share is listed too, so
// the shares cover the whole known time.
QString thermalValue(const ThermalDurations& thermal) {
  if (!(thermal.known() > 0)) return thermalText(thermal);
  return knownShares(
      {QStringLiteral("nominal"), QStringLiteral("fair"), QStringLiteral("serious"), QStringLiteral("critical")},
      {thermal.nominal, thermal.fair, thermal.serious, thermal.critical}, thermal.known(), thermal.unknown);
}

// Truncated to whole bytes; the seconds are positive wherever this is asked.
std::uint64_t averageBytes(double weightedSum, double seconds) {
  const double average = weightedSum / seconds;
  // NaN passes through std::clamp unchanged, and converting it to an integer is undefined
  // behaviour, so it has to be caught first.
  if (std::isnan(average)) return 0;
  // The upper bound of 2^63 fits in 64 unsigned bits and is exact as a double, so the conversion
  // is defined even for an infinite or huge average. Negative averages become 0.
  return static_cast<std::uint64_t>(std::clamp(average, 0.0, 0x1p63));
}

// Adds the rows for one processor: a single "No readings" row, or the average, the high-load time,
// the busiest minute if there is one, and the peak. The CPU and GPU both go through here, so their
// rows keep the same order and wording.
void appendLoadRows(std::vector<TotalsRow>& rows, const QString& label, const LoadSummary& load,
                    const std::optional<LoadMinute>& busiest, const Format::ReportDates& dates, const QTimeZone& zone) {
  if (!(load.seconds > 0)) {
    rows.push_back({label, noReadings});
    return;
  }
  rows.push_back({label + QStringLiteral(" average"), Format::percent(load.weightedSum / load.seconds)});
  // The threshold in the label comes from LoadSummary::highLoad, so the text follows that
  // constant. The clamp keeps the share between 0 and 100 percent should the two summed durations
  // disagree slightly; 900 s of high load in 3600 s gives 25 percent.
  rows.push_back(
      {label + QStringLiteral(" \u2265") + Format::percent(LoadSummary::highLoad) + QStringLiteral(" (total)"),
       dur(load.highSeconds) + QStringLiteral(" (") +
           Format::percentBounded(std::clamp(load.highSeconds / load.seconds, 0.0, 1.0)) + QLatin1Char(')')});
  // The name depends on the average shown above it, which is why the load's seconds and weighted
  // sum are passed along. The minute's own seconds are printed too, since it may rest on less than
  // 60 s of readings.
  if (busiest) {
    rows.push_back({label + u' ' + busiestMinuteName(*busiest, load.seconds, load.weightedSum),
                    Format::percent(busiest->mean) + QStringLiteral(" at ") + moment(dates, zone, busiest->start) +
                        QStringLiteral(", ") + secondsText(busiest->seconds) + QStringLiteral(" of readings")});
  }
  rows.push_back({label + QStringLiteral(" peak reading (1\u20135 s)"), Format::percent(load.peak)});
}

// A day of 23 or 25 hours: its times are ambiguous without their offset.
bool isDaylightSavingDay(const HistoryReport::Day& day) { return std::abs(day.interval.duration() - 86'400) > 1; }

// Makes the "average · busiest minute" cell of the Days table. The date is left out because the
// row already names the day.
QString loadCell(const LoadSummary& load, const std::optional<LoadMinute>& busiest, const HistoryReport::Day& day,
                 const Format::ReportDates& dates, const QTimeZone& zone) {
  if (!(load.seconds > 0)) return noReadings;
  QString cell = Format::percent(load.weightedSum / load.seconds) + QStringLiteral(" \u00B7 ");
  // Minutes with under 30 s of readings never count as the busiest, so a day can have an average
  // and still lack a busiest minute. The dash keeps the second half of the cell in place.
  if (!busiest) return cell + dash;
  cell += Format::percent(busiest->mean) + QStringLiteral(" at ") + dates.time(busiest->start);
  // On a 25-hour day one stretch of clock times occurs twice, and only the offset tells the two
  // apart. Ordinary days last 86400 s and skip it, which keeps the table narrow.
  if (isDaylightSavingDay(day)) cell += QLatin1Char(' ') + utcOffsetText(zone, busiest->start);
  return cell + QStringLiteral(" (") + secondsText(busiest->seconds) + QLatin1Char(')');
}

// Cells are joined exactly as given, so a pipe inside one would start a new column. The number of
// cells must match the heading row: two for Totals, seven for Days.
QString tableLine(const QStringList& cells) {
  return QStringLiteral("| ") + cells.join(QStringLiteral(" | ")) + QStringLiteral(" |");
}

// The list is built on first use and then shared, so the returned reference stays valid for later
// calls. It carries its own heading and the blank line under it; the caller adds the blank line
// before.
const QStringList& limitations() {
  static const QStringList lines{
      QStringLiteral("## Limitations"),
      QString(),
      QStringLiteral("- Sleep, paused recording and time with Tidewatcher closed aren't counted. \"No readings\" "
                     "means nothing was recorded; the cause isn't known."),
      QStringLiteral("- Pressure and thermal shares use only time with a known state; unknown time is listed "
                     "separately."),
      QStringLiteral("- Durations are totals over the period, not continuous stretches."),
      QStringLiteral("- CPU percentages aren't comparable between chips. GPU utilization includes work the system "
                     "does for the display. Thermal states don't measure throttling or lost speed."),
      QStringLiteral("- A busiest recorded minute is a one-minute mean over at least 30 s of readings; a peak "
                     "reading is a single 1\u20135 s sample. Swap's busiest minute counts reads and writes "
                     "together."),
      QStringLiteral("- Days are local calendar days in this computer's time zone; around a daylight-saving change "
                     "a day has 23 or 25 hours. Times are local; notable timestamps show their own UTC offset, and "
                     "times on a day with a change carry one too. Copied from Tidewatcher on this computer; nothing "
                     "was uploaded."),
  };
  return lines;
}

// Needs at least one recorded day, because front() and back() are read without a check;
// markdownReport makes sure of that before it calls appendRecorded. The range shown also relies on
// the days being in date order.
void appendHeader(QStringList& lines, const HistoryReport& report, const Format::ReportDates& dates,
                  const QTimeZone& zone) {
  if (const std::optional<QString> title = report.range.title()) lines << QStringLiteral("- Period: ") + *title;
  const auto days = report.recordedDays();
  QString shown = QStringLiteral("- Days shown: ") + dates.year(days.front().interval.start) +
                  QStringLiteral(" \u2013 ") + dates.year(days.back().interval.start);
  if (days.back().isPartial) shown += QStringLiteral(" (today, so far)");
  lines << shown + QStringLiteral("; history is kept for up to one year");
  // The count is asked of the report instead of taken from the size of the shown list, since a day
  // in that list may have no observed time.
  const int count = report.recordedDayCount();
  lines << QStringLiteral("- Recorded: ") + dur(report.totals.observedSeconds) + QStringLiteral(" on ") +
               QString::number(count) + (count == 1 ? QStringLiteral(" day") : QStringLiteral(" days")) +
               QStringLiteral(", including idle time");
  if (report.firstRecorded) {
    lines << QStringLiteral("- First reading in this report: ") + stamp(dates, zone, *report.firstRecorded);
  }
  if (report.lastRecorded) lines << QStringLiteral("- Last reading: ") + stamp(dates, zone, *report.lastRecorded);
}

// Writes the sections for a period that has system readings, in reading order: header, notes,
// summary, totals, coverage and days. It relies on the caller's check that there is observed time
// and at least one recorded day.
void appendRecorded(QStringList& lines, const HistoryReport& report, const Format::ReportDates& dates,
                    const QTimeZone& zone, TemperatureUnit unit) {
  appendHeader(lines, report, dates, zone);
  lines << QString() << readingNotes();

  lines << QString() << QStringLiteral("## Summary") << QString();
  for (const Row& row : rows(report, dates)) {
    lines << QStringLiteral("- **") + row.title + QStringLiteral(":** ") + row.text;
  }
  if (const std::optional<QString> note = earlySampleNote(report)) lines << QString() << *note;
  // The comparison is optional and brings its complete block of lines, so nothing is added around
  // it here.
  if (const std::optional<PeriodComparison> comparison = PeriodComparison::of(report, dates)) {
    lines << comparison->markdownLines();
  }

  lines << QString() << QStringLiteral("## Totals") << QString() << QStringLiteral("| Measure | Value |")
        << QStringLiteral("|---|---|");
  for (const TotalsRow& row : totalsRows(report, dates, zone, unit)) lines << tableLine({row.measure, row.value});

  lines << QString() << QStringLiteral("## Coverage") << QString();
  const HistoryCoverage coverage(report.totals);
  // Both kinds of gap go into one list, so the sentence about complete readings appears only when
  // neither kind has an entry.
  const QStringList clauses = coverage.incompleteClauses() + coverage.unreadTexts();
  if (clauses.isEmpty()) lines << QStringLiteral("Every metric has readings for the whole recorded time.");
  for (const QString& clause : clauses) lines << QStringLiteral("- ") + clause;

  lines << QString() << QStringLiteral("## Days") << QString()
        << QStringLiteral(
               "| Day | Recorded | Pressure warning / critical | Swap written / read | CPU average \u00B7 "
               "busiest minute | GPU average \u00B7 busiest minute | Thermal fair / serious / critical |")
        << QStringLiteral("|---|---|---|---|---|---|---|");
  // Notes are gathered while the table is written and printed after it, because a line of other
  // text between the rows would break up the table.
  QStringList dayNotes;
  for (const HistoryReport::Day& day : report.recordedDays()) {
    lines << dayRow(day, dates, zone);
    // A day without observed time already reads "No readings" in its row, so it gets no coverage
    // note as well.
    if (!(day.totals.observedSeconds > 0)) continue;
    // The day's coverage is built with the whole report's totals beside it, unlike the report-wide
    // coverage above, which gets the totals alone.
    if (const std::optional<QString> note = HistoryCoverage(day.totals, report.totals).incompleteNote()) {
      dayNotes << QStringLiteral("- ") + dates.day(day.interval.start) + QStringLiteral(": ") + *note;
    }
  }
  if (!dayNotes.isEmpty())
    lines << QString() << QStringLiteral("Days with incomplete or unknown readings:") << dayNotes;
  // One summarized day is enough to show the explanation. The search covers report.days, not only
  // the recorded days listed in the table.
  if (std::any_of(report.days.begin(), report.days.end(), [](const auto& day) { return day.isSummarized; })) {
    lines << QString()
          << QStringLiteral(
                 "Days older than 31 days are kept as daily totals of the local day they were recorded "
                 "in: their sums, shares and busiest minutes are exact for that stored day, but finer "
                 "detail within the day isn't kept.");
  }
  if (report.hasShiftedDays()) lines << QString() << shiftedDaysNote();
}

}  // namespace

// Assembles the whole report and returns it as one string ending in a newline. Optional parts such
// as the computer and recording lines are left out when absent, while the limitations are written
// whether or not anything was recorded. The app arguments are only passed on to the app section
// and don't affect the system figures.
QString markdownReport(const HistoryReport& report, const std::optional<ReportHardware>& hardware, Date generatedAt,
                       const QLocale& locale, const std::optional<QString>& recording, bool includeAppNames,
                       std::optional<DateInterval> appScope, const QString& appScopeLabel, bool appRecording,
                       bool isRecording, TemperatureUnit temperatureUnit) {
  // One zone, the calendar of the report's window, feeds both the date formatter and the offsets,
  // so a printed time and its offset describe the same clock.
  const QTimeZone& zone = report.window.calendar;
  const Format::ReportDates dates{zone, locale};
  QStringList lines{QStringLiteral("# Tidewatcher Usage Advisor"), QString(),
                    QStringLiteral("- Generated: ") + stamp(dates, zone, generatedAt)};
  // The summary is handed markdownName, the escaping used for app names, because hardware names go
  // into the same Markdown text.
  if (const std::optional<QString> summary =
          hardware ? hardware->summary(AppUsagePresentation::markdownName) : std::nullopt) {
    lines << QStringLiteral("- Computer: ") + *summary;
  }
  if (recording) lines << QStringLiteral("- Recording: ") + *recording;

  // Days and totals come from the same rows; both are checked so a report never reads past its days.
  if (report.totals.observedSeconds > 0 && !report.recordedDays().empty()) {
    appendRecorded(lines, report, dates, zone, temperatureUnit);
  } else {
    // App minutes can exist without system readings. The message then says only that system
    // observations are missing, and the reading notes are still added because they also explain
    // the app figures further down.
    const bool hasAppMinutes = AppUsagePresentation::hasRecordedMinutes(report.apps);
    lines << QString() << noSystemReadingsText(hasAppMinutes);
    if (hasAppMinutes) lines << QString() << readingNotes();
  }
  lines << QString() << limitations();

  // join puts newlines between lines but not after the last one, so one is added. The app section
  // starts with a newline of its own, which leaves exactly one blank line between the two parts.
  return lines.join(QLatin1Char('\n')) + QLatin1Char('\n') +
         AppUsagePresentation::markdownSection(report.apps, appScope, appScopeLabel, includeAppNames, appRecording,
                                               isRecording, zone, locale);
}

// Shared by both branches of markdownReport, with or without system readings. The list holds
// bullets only, so the caller writes the blank line that sets it apart from the header.
const QStringList& readingNotes() {
  static const QStringList notes{
      QStringLiteral("- Recorded time is when Tidewatcher was running and the computer was awake, idle time "
                     "included. A calendar day with readings isn't a day of continuous observation, and times "
                     "without readings are gaps, not zero or healthy values."),
      QStringLiteral("- Memory pressure is the system's measure of system-wide memory demand. An app's memory is its "
                     "average physical footprint while observed, ranked by footprint over time. Neither is a share "
                     "of installed RAM."),
      QStringLiteral("- CPU load is busy time across all cores, not a share of what the computer could usefully do. "
                     "An app's CPU time adds up time on every core, so it can exceed the time that passed; it isn't "
                     "screen time or attention."),
      QStringLiteral("- Swap written and read back are amounts of traffic, not swap space in use or time spent "
                     "waiting. Read them together with memory pressure."),
      QStringLiteral("- These observations can inform a troubleshooting or purchase conversation. They don't prove "
                     "which app caused a slowdown or predict how another computer would perform."),
  };
  return notes;
}

// Produces the measure and value pairs for the Totals table. Pressure, swap traffic, CPU, GPU and
// thermal state have a row even without readings, so a gap is visible; swap space and the chip
// sensor are left out when they have none. Without a time zone the window's calendar is used.
std::vector<TotalsRow> totalsRows(const HistoryReport& report, const Format::ReportDates& dates,
                                  const std::optional<QTimeZone>& timeZone, TemperatureUnit unit) {
  const QTimeZone& zone = timeZone ? *timeZone : report.window.calendar;
  const UsageTotals& totals = report.totals;
  std::vector<TotalsRow> rows{{QStringLiteral("Memory pressure"), pressureValue(totals.memory.pressure)}};

  const SwapSummary& swap = totals.swap;
  if (swap.counterSeconds > 0) {
    rows.push_back({QStringLiteral("Swap written / read back"),
                    mem(swap.swappedOut) + QStringLiteral(" / ") + mem(swap.swappedIn)});
    // A minute's bytes count reads and writes together, so its share is taken of both directions
    // added up. A minute of 300 MB against 400 MB read and 200 MB written is half of the traffic.
    if (const std::optional<SwapMinute>& busiest = report.busiestSwapMinute) {
      rows.push_back({QStringLiteral("Most swap traffic in a minute (reads + writes)"),
                      mem(busiest->bytes) + QStringLiteral(" at ") + moment(dates, zone, busiest->start) +
                          QStringLiteral(", ") + secondsText(busiest->seconds) + QStringLiteral(" of readings, ") +
                          shareText(busiest->bytes, swap.swappedIn + swap.swappedOut) +
                          QStringLiteral(" of the recorded swap traffic")});
    }
    // The seconds cover whole sampling intervals in which traffic was seen, not the time the
    // traffic took, hence the wording as an upper bound.
    rows.push_back({QStringLiteral("Sampling intervals with swap traffic"), upperBoundText(swap.activeSeconds)});
  } else {
    rows.push_back({QStringLiteral("Swap traffic"), noReadings});
  }
  // Swap space has its own recorded seconds, tested apart from those of the traffic counters, so
  // either can appear without the other. The test also gives averageBytes the positive divisor it
  // needs.
  if (swap.occupiedSeconds > 0) {
    rows.push_back({QStringLiteral("Swap space in use (not a rate)"),
                    QStringLiteral("average ") + mem(averageBytes(swap.occupiedWeightedSum, swap.occupiedSeconds)) +
                        QStringLiteral(", peak ") + mem(swap.occupiedPeak)});
  }

  appendLoadRows(rows, QStringLiteral("CPU"), totals.cpu, report.busiestCPUMinute, dates, zone);
  appendLoadRows(rows, QStringLiteral("GPU"), totals.gpu, report.busiestGPUMinute, dates, zone);

  const TemperatureSummary& temperature = totals.temperature;
  // temperatureText returns nothing when there are no readings, and the row is then dropped.
  if (const std::optional<QString> text =
          temperatureText(unit, temperature.seconds, temperature.weightedSum, temperature.peak)) {
    rows.push_back({QStringLiteral("Chip sensor maximum (die sensors)"), *text});
  }
  rows.push_back({QStringLiteral("Thermal state"), thermalValue(totals.thermal)});
  return rows;
}

// Builds one line of the Days table, with seven cells in the order of the heading in
// appendRecorded; a change to the columns has to be made in both places. Without a time zone it
// falls back to that of the date formatter, where totalsRows uses the report's calendar.
QString dayRow(const HistoryReport::Day& day, const Format::ReportDates& dates,
               const std::optional<QTimeZone>& timeZone) {
  const QTimeZone& zone = timeZone ? *timeZone : dates.timeZone;
  QString name = dates.day(day.interval.start);
  if (day.isPartial) name += QStringLiteral(" (today, so far)");
  const UsageTotals& totals = day.totals;
  // One "No readings" and five dashes after the name still make seven cells, so the empty day
  // lines up with the others.
  if (!(totals.observedSeconds > 0)) return tableLine({name, noReadings, dash, dash, dash, dash, dash});

  const QString unknown = QStringLiteral("unknown");
  const PressureDurations& pressure = totals.memory.pressure;
  // Three cases are kept apart: known time gives shares, unknown time alone gives "unknown", and
  // neither gives "No readings". With 0 s known and 600 s unknown the cell reads "unknown", so
  // recorded time isn't passed off as a gap.
  const QString pressureCell = pressure.known() > 0
                                   ? durationWithShare(pressure.warning, pressure.known()) + QStringLiteral(" / ") +
                                         durationWithShare(pressure.critical, pressure.known())
                               : pressure.unknown > 0 ? unknown
                                                      : noReadings;
  const SwapSummary& swap = totals.swap;
  const QString swapCell =
      swap.counterSeconds > 0 ? mem(swap.swappedOut) + QStringLiteral(" / ") + mem(swap.swappedIn) : noReadings;
  const ThermalDurations& thermal = totals.thermal;
  // Shows plain durations without shares, in the heading's order of fair, serious and critical.
  // Nominal time has no column.
  const QString thermalCell = thermal.known() > 0 ? dur(thermal.fair) + QStringLiteral(" / ") + dur(thermal.serious) +
                                                        QStringLiteral(" / ") + dur(thermal.critical)
                              : thermal.unknown > 0 ? unknown
                                                    : noReadings;
  return tableLine({name, dur(totals.observedSeconds), pressureCell, swapCell,
                    loadCell(totals.cpu, day.busiestCPUMinute, day, dates, zone),
                    loadCell(totals.gpu, day.busiestGPUMinute, day, dates, zone), thermalCell});
}

// Gives the offset in force at the date, not the zone's standard one. An offset of -12600 s
// becomes 12600 after the sign is taken, then 3 hours and 210 - 180 = 30 minutes, so the text is
// "UTC−03:30".
QString utcOffsetText(const QTimeZone& timeZone, Date date) {
  // Rounding down keeps fractional times before 1970 in the right second: -0.5 becomes -1, where a
  // plain conversion would give 0.
  const auto seconds = static_cast<qint64>(std::floor(date.secondsSince1970));
  int offset = QDateTime::fromSecsSinceEpoch(seconds, timeZone).offsetFromUtc();
  // The sign has to be read before abs removes it. Zero counts as positive and gives "UTC+00:00";
  // negative offsets use the true minus sign instead of a hyphen.
  const QChar sign = offset >= 0 ? QLatin1Char('+') : QChar(0x2212);
  offset = std::abs(offset);
  const int hours = offset / 3600;
  // Whole minutes left after the hours; any odd seconds in the offset are dropped by the integer
  // division.
  const int minutes = offset / 60 - 60 * hours;
  // Hours and minutes are padded to two digits with zeros, so 5 hours reads "05".
  return QStringLiteral("UTC%1%2:%3")
      .arg(sign)
      .arg(hours, 2, 10, QLatin1Char('0'))
      .arg(minutes, 2, 10, QLatin1Char('0'));
}

QString shiftedDaysNote() {
  return QStringLiteral(
      "Some older days were summarized in a different time zone. Each is counted whole on the day containing its "
      "midpoint, so those days' figures, a selected day's app lists and the period's first or last day can be off "
      "by the time-zone difference.");
}

QString noSystemReadingsText(bool hasAppMinutes) {
  return hasAppMinutes ? QStringLiteral("No system observations in this period.")
                       : QStringLiteral("Nothing recorded yet.");
}

}  // namespace HistorySummary

namespace AppUsagePresentation {

namespace {

// App recording counts as on only when the app setting and recording as a whole are both on. In
// the other cases the note chooses its wording from the app setting alone.
QString recordingLine(bool appRecording, bool isRecording) {
  if (appRecording && isRecording) return QStringLiteral("App recording is on.");
  return notRecordingNote(appRecording);
}

// Writes one metric's heading, caption and table. An empty list gets a sentence instead of a bare
// table heading, and that sentence takes into account the scope and whether apps are being
// observed now.
void appendList(QStringList& lines, const List& list, const AppUsageReport& report, std::optional<DateInterval> scope,
                bool observing) {
  lines << QString() << QStringLiteral("### ") + rawValue(list.metric) << QString()
        << caption(list.metric) + QLatin1Char('.') << QString();
  if (list.rows.empty()) {
    lines << emptyListText(report, scope, observing);
    return;
  }
  lines << QStringLiteral("| App | Recorded value | Coverage |") << QStringLiteral("|---|---|---|");
  for (const AppUsageRow& row : list.rows) {
    // The name is the one cell escaped here, because it comes from outside the program and a pipe
    // in it would split the row.
    lines << QStringLiteral("| ") + markdownName(row.app.name) + QStringLiteral(" | ") + amountLabel(row, list.metric) +
                 QStringLiteral(" | ") + coverage(row, list.metric) + QStringLiteral(" |");
  }
}

}  // namespace

// Returns the app part as finished text that starts with a newline, which markdownReport relies on
// for the blank line between the parts. The scope narrows the lists, while the date of the first
// app record is taken from the whole report.
QString markdownSection(const AppUsageReport& report, std::optional<DateInterval> appScope,
                        const QString& appScopeLabel, bool includeAppNames, bool appRecording, bool isRecording,
                        const QTimeZone& calendar, const QLocale& locale) {
  // Returns before any app data is read, so neither names nor app figures get into a copy that
  // excludes them.
  if (!includeAppNames) return QStringLiteral("\nApp identities are excluded from this copy.\n");
  QStringList lines{QString(), QStringLiteral("## Apps using resources"), QString(),
                    endSentence(QStringLiteral("Scope: ") + appScopeLabel)};
  if (appScope) lines << scopeNote();
  lines << QString() << recordingLine(appRecording, isRecording);
  if (const std::optional<Date> first = firstDate(report)) lines << recordedSince(*first, calendar, locale);
  for (const List& list : lists(report, appScope)) {
    appendList(lines, list, report, appScope, appRecording && isRecording);
  }
  // The blank line ends the last app table; without it the next sentence could be taken for
  // another table row. The sentences that follow have no blank lines between them and run together
  // as one paragraph when rendered.
  lines << QString()
        << QStringLiteral(
               "Sustained footprint over observed time determines order. Partial rows include only "
               "continuously readable helpers.")
        << QStringLiteral("Recorded CPU time adds work across cores, so it can exceed elapsed time.")
        << QStringLiteral(
               "Physical footprint is sampled about every 15 seconds. Memory uses the average of valid "
               "interval endpoints; minute and day splits are estimates. These rows do not identify "
               "causes of system memory pressure or add up to total machine usage.")
        << QStringLiteral(
               "Background activity is included. Shared or unidentified services and short-lived "
               "processes may be missing. Helper footprints are accounting totals, not unique RAM.");
  if (report.truncated) lines << truncatedNote();
  // Follows the app report's own flag, separate from the check made for the Days section, so the
  // note can appear in either place or in both.
  if (report.hasShiftedDays) lines << HistorySummary::shiftedDaysNote();
  return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Turns a foreign name into text that Markdown shows literally. Cleaning by ForeignText::plain
// comes first, so it never sees the escapes added afterwards. Each source character is visited
// once and the output isn't scanned again, so the ampersand of an added entity isn't escaped a
// second time.
QString markdownName(const QString& name) {
  const QString plain = ForeignText::plain(name);
  QString result;
  // Sets aside room for the unescaped length only; the string grows further if escapes are added.
  result.reserve(plain.size());
  for (const QChar c : plain) {
    switch (c.unicode()) {
      case '&': result += QStringLiteral("&amp;"); break;
      case '<': result += QStringLiteral("&lt;"); break;
      case '>': result += QStringLiteral("&gt;"); break;
      // These characters get a backslash in front, so a|b_c becomes a\|b\_c. The backslash itself
      // is among them, since one already in the name could otherwise cancel the escape added after
      // it.
      case '\\':
      case '|':
      case '[':
      case ']':
      case '`':
      case '*':
      case '_':
        result += QLatin1Char('\\');
        result += c;
        break;
      default: result += c;
    }
  }
  return result;
}

}  // namespace AppUsagePresentation

}  // namespace tw
