/*
 * Turns a history report into the finished texts of an image. The constructor fills the system
 * part when there is observed time and otherwise only notes, then hands the app part to
 * appSection(), which picks one of the three Apps alternatives. textLines() later flattens the
 * stored texts and reads nothing but the fields. Optional fields left empty are skipped there, so
 * a section is dropped by not setting its field.
 */
#include "analysis/ReportShareContent.h"

#include <algorithm>

#include "analysis/AppUsagePresentation.h"
#include "analysis/HistoryCoverage.h"
#include "analysis/HistorySummary.h"
#include "analysis/MarkdownReport.h"
#include "analysis/SpokenText.h"
#include "processes/ForeignText.h"
#include "sampling/Format.h"

namespace tw {

namespace {

const QString appsTitle = QStringLiteral("Apps using resources");

// The verdict is made once, and its texts come from that one object. `recording` only steers the
// next step, so the caller passes false when recording is blocked.
ReportShareContent::Assessment assess(const HistoryReport& report, const std::optional<ReportHardware>& hardware,
                                      const Format::ReportDates& dates, bool recording) {
  const MemoryVerdict verdict(report);
  const std::optional<std::uint64_t> installed = hardware ? hardware->memoryBytes : std::nullopt;
  // The values are matched to Assessment's fields by position, so reordering those fields means
  // reordering these. Progress starts as none and is filled below for one level only.
  ReportShareContent::Assessment assessment{verdict.tone(),
                                            verdict.headline(installed),
                                            verdict.detail(installed, dates),
                                            verdict.nextAction(recording, dates),
                                            std::nullopt,
                                            verdict.facts(report)};
  if (verdict.level == MemoryVerdict::Level::notEnoughHistory) {
    const auto progress = verdict.progress();
    assessment.progress =
        QStringLiteral("Known pressure ") + progress[0].text + QStringLiteral(" \u00B7 ") + progress[1].text;
  }
  return assessment;
}

// Copies the ranked rows in the order given and turns figures into text. Names are read from other
// programs, so they are made plain text here. A list without rows gets a sentence explaining why,
// and a list with rows leaves `empty` unset.
ReportShareContent::AppList appList(const AppUsagePresentation::List& list, const AppUsageReport& report,
                                    std::optional<DateInterval> interval, bool observing) {
  ReportShareContent::AppList result{rawValue(list.metric), AppUsagePresentation::caption(list.metric), {}, {}};
  for (const AppUsageRow& row : list.rows) {
    result.rows.push_back({row.app.id, ForeignText::plain(row.app.name), AppUsagePresentation::amount(row, list.metric),
                           AppUsagePresentation::shortCoverage(row, list.metric),
                           hasReadings(row.totals, list.metric)});
  }
  if (result.rows.empty()) result.empty = AppUsagePresentation::emptyListText(report, interval, observing);
  return result;
}

}  // namespace

// The parameter `hardware` hides the member of the same name: the member gets only the summary
// line, while the body still passes the full parameter to assess(), which needs the memory size.
ReportShareContent::ReportShareContent(const HistoryReport& report, const std::optional<ReportHardware>& hardware,
                                       Date generatedAt, const QLocale& locale, bool recording,
                                       std::optional<DateInterval> appInterval, const QString& appScope,
                                       bool includeAppNames, bool appIncluded, const std::optional<QString>& paused)
    : hardware(hardware ? hardware->summary() : std::nullopt), includesAppNames(includeAppNames) {
  const Format::ReportDates dates{report.window.calendar, locale};
  // A blocking reason takes precedence over the plain paused text. It is followed directly by
  // another sentence, so it has to end with its own full stop.
  if (paused) {
    recordingNote = *paused + QStringLiteral(" Saved history stays readable; nothing new is added.");
  } else if (!recording) {
    recordingNote = QStringLiteral("Recording is paused. Recorded history is kept; nothing new is added.");
  }
  footer = endSentence(QStringLiteral("Made with Tidewatcher on ") + dates.year(generatedAt));
  guide = {
      QStringLiteral("Recorded time includes idle time; gaps aren't counted. Observations don't show which app "
                     "caused pressure or how another computer would perform.")};

  const auto days = report.recordedDays();
  // front() and back() below need at least one day, hence the second test beside observed time.
  if (report.totals.observedSeconds > 0 && !days.empty()) {
    const HistoryReport::Day& first = days.front();
    const HistoryReport::Day& last = days.back();
    const std::optional<QString> title = report.range.title();
    // With a range title this reads "title: first – last"; without one, only the dates. The suffix
    // marks a last day that is still running.
    period = (title ? *title + QStringLiteral(": ") : QString()) + dates.year(first.interval.start) +
             QStringLiteral(" \u2013 ") + dates.year(last.interval.start) +
             (last.isPartial ? QStringLiteral(" (today, so far)") : QString());
    // The count comes from the report and not from the list, which runs through the window's last
    // day and can hold days with nothing recorded.
    const int count = report.recordedDayCount();
    recorded = Format::duration(report.totals.observedSeconds) + QStringLiteral(" recorded on ") +
               (count == 1 ? QStringLiteral("1 day") : QString::number(count) + QStringLiteral(" days")) +
               QStringLiteral(", including idle time");
    systemScope = QStringLiteral("System figures: whole period, every day shown");
    // A blocked recorder adds nothing new, so the next step must not ask to keep it running.
    assessment = assess(report, hardware, dates, recording && !paused);
    // One state for each recorded day, in the same order, so the first and last states match the
    // ends of `timelineSpan`.
    for (const PressureTimeline::Cell& cell : PressureTimeline::cells(report)) timeline.push_back(cell.state);
    // A single recorded day is shown as one date instead of a range from a day to itself.
    timelineSpan = first.interval.start == last.interval.start
                       ? dates.day(first.interval.start)
                       : dates.day(first.interval.start) + QStringLiteral(" \u2013 ") + dates.day(last.interval.start);
    if (const std::optional<QString> note = HistorySummary::earlySampleNote(report)) notes << *note;
    const HistoryCoverage coverage(report.totals);
    if (const std::optional<QString> note = coverage.incompleteNote()) {
      notes << QStringLiteral("Coverage: ") + *note + QLatin1Char('.');
    }
    for (const QString& unread : coverage.unreadTexts()) notes << unread + QLatin1Char('.');
  } else {
    const bool hasAppMinutes = AppUsagePresentation::hasRecordedMinutes(report.apps);
    notes << HistorySummary::noSystemReadingsText(hasAppMinutes);
    // The guide explains recorded figures, so it goes when there are neither system readings nor
    // app minutes.
    if (!hasAppMinutes) guide.clear();
  }
  if (report.hasShiftedDays()) notes << HistorySummary::shiftedDaysNote();
  apps = appSection(report.apps, appInterval, appScope, dates, includeAppNames, appIncluded, recording);
}

// Three outcomes, tested in this order: a Note when no app minutes exist, Excluded when names are
// switched off, and Lists otherwise. Recorded minutes are still shown after app recording is
// turned off, with a note that nothing is being added.
ReportShareContent::Apps ReportShareContent::appSection(const AppUsageReport& report,
                                                        std::optional<DateInterval> interval, const QString& scope,
                                                        const Format::ReportDates& dates, bool includeAppNames,
                                                        bool appIncluded, bool recording) {
  if (!AppUsagePresentation::hasRecordedMinutes(report)) {
    if (!appIncluded) return Note{QStringLiteral("App usage recording is off, so this image has no app lists.")};
    return Note{AppUsagePresentation::noObservationsText(recording)};
  }
  const bool observing = appIncluded && recording;
  const QString caption = appScopeCaption(interval, scope);
  QStringList notes;
  if (const std::optional<Date> first = AppUsagePresentation::firstDate(report)) {
    notes << AppUsagePresentation::recordedSince(*first, dates.timeZone, dates.locale);
  }
  if (interval) notes << AppUsagePresentation::scopeNote();
  if (!observing) notes << AppUsagePresentation::notRecordingNote(appIncluded);
  if (report.truncated) notes << AppUsagePresentation::truncatedNote();
  // Returning before the lists are built keeps app names and ids out of the value altogether,
  // instead of relying on the drawing code to hide them.
  if (!includeAppNames) return Excluded{caption, notes};

  std::vector<AppList> lists;
  for (const AppUsagePresentation::List& list : AppUsagePresentation::lists(report, interval)) {
    lists.push_back(appList(list, report, interval, observing));
  }
  // Partial rows are recognised by the ending of their coverage text. Changing that wording in
  // shortCoverage() without changing it here would drop the explanation below.
  const bool anyPartial = std::any_of(lists.begin(), lists.end(), [](const AppList& list) {
    return std::any_of(list.rows.begin(), list.rows.end(),
                       [](const AppRow& row) { return row.coverage.endsWith(QStringLiteral("partial")); });
  });
  if (anyPartial) {
    notes << QStringLiteral(
        "\u201CPartial\u201D: some helper processes or intervals of that app couldn't be read, so its figure covers "
        "only what was observed.");
  }
  return Lists{caption, notes, std::move(lists)};
}

// `scope` is used only with an interval; without one the caption speaks of the whole period,
// whatever `scope` holds.
QString ReportShareContent::appScopeCaption(std::optional<DateInterval> interval, const QString& scope) {
  if (!interval) return QStringLiteral("Apps: whole period");
  return QStringLiteral("Apps: ") + scope + QStringLiteral(" (selected day)");
}

QStringList ReportShareContent::textLines() const {
  QStringList lines{QStringLiteral("Tidewatcher"), QStringLiteral("Usage Advisor")};
  // Pointers let the loop visit the optional fields in display order without copying them; unset
  // ones add no line.
  for (const std::optional<QString>* line : {&hardware, &period, &recorded, &systemScope, &recordingNote}) {
    if (*line) lines << **line;
  }
  if (assessment) {
    lines << QStringLiteral("Does the RAM fit?") << assessment->headline << assessment->detail;
    if (assessment->progress) lines << *assessment->progress;
    lines << assessment->nextAction;
    for (const MemoryVerdict::Fact& fact : assessment->facts) lines << fact.figure << fact.title << fact.caption;
  }
  if (timelineSpan) {
    // These legend labels repeat the state names in PressureTimeline.cpp, which are private to
    // that file. A renamed state has to be changed in both places.
    lines << QStringLiteral("Memory pressure by day") << *timelineSpan << QStringLiteral("Normal")
          << QStringLiteral("Some pressure") << QStringLiteral("Frequent pressure") << QStringLiteral("Too little data")
          << QStringLiteral("Not recorded");
  }
  lines << notes;
  // The last branch takes whatever is neither Lists nor Excluded. That is Note today; a fourth
  // alternative would need its own branch, because std::get throws when the variant holds another
  // type.
  if (const auto* section = std::get_if<Lists>(&apps)) {
    lines << appsTitle << section->scope << section->notes;
    for (const AppList& list : section->lists) {
      lines << list.title << list.caption;
      for (const AppRow& row : list.rows) lines << row.name << row.amount << row.coverage;
      if (list.empty) lines << *list.empty;
    }
  } else if (std::holds_alternative<Excluded>(apps)) {
    lines << QStringLiteral("App names and icons aren't included in this image.");
  } else {
    lines << appsTitle << std::get<Note>(apps).text;
  }
  lines << guide;
  // The closing statement qualifies the RAM verdict, so it appears only when there is one.
  if (assessment) {
    lines << QStringLiteral("Based on the system's memory pressure, not RAM used. Describes the recorded use only.");
  }
  lines << footer;
  return lines;
}

}  // namespace tw
