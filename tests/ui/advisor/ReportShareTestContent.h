/*
 * Builds fixed inputs for report-image tests, at two stages. The content functions give finished
 * contents: one is run through the real constructor on an empty report, and the fuller one starts
 * from that result and overwrites fields by hand. The request function works a stage earlier, with
 * a report that still has to be turned into content. Both hang on the same fixed moment, so dates
 * written out in the texts must change together with it.
 */
#pragma once

#include <QHash>
#include <QImage>
#include <QLocale>
#include <QTimeZone>

#include "analysis/ReportFixtures.h"
#include "analysis/ReportShareContent.h"
#include "history/reading/HistoryReport.h"
#include "ui/advisor/ReportShareModel.h"

// Report-image contents written out by hand, as the content builder would fill them.
namespace tw::test {

inline const Date shareNow = Date::fromSeconds(1741197600);  // Mar 5 2025, 6 PM UTC

// The content of an empty report: no assessment, no strip, the apps left out.
inline ReportShareContent bareShareContent() {
  // The report and its window get the same range, moment and UTC zone, so the period does not
  // depend on the machine's clock or zone.
  const HistoryReport report({}, {}, HistoryWindow(HistoryRange::last(30), shareNow, QTimeZone::utc()), shareNow,
                             std::nullopt, HistoryRange::last(30));
  // The locale is passed in rather than taken from the system, which keeps number and date texts
  // the same on every machine.
  return ReportShareContent(report, std::nullopt, shareNow, QLocale(QLocale::English, QLocale::UnitedStates), true,
                            std::nullopt, QStringLiteral("Whole period"), false, true, std::nullopt);
}

// The fourth text is the same for each row, also for an unavailable one. `available` changes no
// text here, so the caller has to pass a matching amount such as "Unavailable".
inline ReportShareContent::AppRow shareRow(const QString& id, const QString& name, const QString& amount,
                                           bool available = true) {
  return {id, name, amount, QStringLiteral("over 96% of the time"), available};
}

// A month with some pressure, its facts, a strip of `days` and both app lists.
inline ReportShareContent tightMonthContent(int days = 30) {
  // Fields not assigned below keep what the constructor gave the empty report.
  ReportShareContent content = bareShareContent();
  content.hardware = QStringLiteral("Ryzen 7 7840U · 32 GB RAM");
  content.period = QStringLiteral("Feb 4 – Mar 5, 2025");
  content.recorded = QStringLiteral("Recorded 212 h 40 min over 30 days");
  content.systemScope = QStringLiteral("Memory pressure, swap and CPU cover the whole system.");
  ReportShareContent::Assessment assessment;
  assessment.tone = MemoryVerdict::Tone::caution;
  assessment.headline = QStringLiteral("RAM was sometimes tight");
  assessment.detail = QStringLiteral(
      "Memory pressure was elevated for 6 h 12 min (3% of the known time), on 9 of 30 days. The busiest day was "
      "Feb 21.");
  assessment.nextAction = QStringLiteral("Close unused apps on busy days, or consider more RAM if this grows.");
  // The figures agree with each other: 6 h 12 min is 372 of 12,720 minutes, about 3%, and 23 h 10
  // min is 1,390 of them, about 11%. Change them together.
  assessment.facts = {
      {QStringLiteral("Elevated pressure"), QStringLiteral("3%"), QStringLiteral("6 h 12 min of 212 h")},
      {QStringLiteral("Days with pressure"), QStringLiteral("9"), QStringLiteral("of 30 recorded days")},
      {QStringLiteral("Busy CPU time"), QStringLiteral("11%"),
       QStringLiteral("23 h 10 min at 80% or more of all cores")}};
  content.assessment = assessment;
  using State = PressureTimeline::State;
  // Ten days hold two tight and one frequent, so 30 days give the 9 days with pressure that the
  // texts name. Another `days` value changes the strip but not the texts.
  const State pattern[] = {State::normal, State::normal,  State::tight,   State::normal, State::frequent,
                           State::normal, State::missing, State::unknown, State::normal, State::tight};
  // The pattern repeats: day 12 takes entry 2, tight. Zero days leave the strip empty.
  for (int day = 0; day < days; ++day) content.timeline.push_back(pattern[day % 10]);
  content.timelineSpan = QStringLiteral("Feb 4 – Mar 5");
  content.notes = {QStringLiteral("Some readings were taken in the first seconds after start-up.")};
  ReportShareContent::Lists lists;
  lists.scope = QStringLiteral("Apps: whole period");
  // The editor has the same id in both lists but a different name, so a lookup by id meets it
  // twice. The long name is there to overflow its column.
  lists.lists = {
      {QStringLiteral("Memory"),
       QStringLiteral("Average footprint while running"),
       {shareRow(QStringLiteral("org.example.Browser"), QStringLiteral("Web Browser"), QStringLiteral("3.1 GB")),
        shareRow(QStringLiteral("org.example.Editor"),
                 QStringLiteral("A Very Long Integrated Development Environment Name That Does Not Fit"),
                 QStringLiteral("1.8 GB")),
        shareRow(QStringLiteral("org.example.Mail"), QStringLiteral("Mail"), QStringLiteral("Unavailable"), false)},
       std::nullopt},
      {QStringLiteral("CPU"),
       QStringLiteral("Share of one core while running"),
       {shareRow(QStringLiteral("org.example.Editor"), QStringLiteral("Code Editor"), QStringLiteral("42%")),
        shareRow(QStringLiteral("org.example.Browser"), QStringLiteral("Web Browser"), QStringLiteral("18%"))},
       std::nullopt}};
  content.apps = lists;
  content.guide = {QStringLiteral("Normal: the system had memory to spare. Some pressure: it compressed or swapped.")};
  content.footer = QStringLiteral("Made with Tidewatcher on Mar 5, 2025");
  // Nothing derives this flag from the lists, so it has to be set along with `apps`.
  content.includesAppNames = true;
  return content;
}

// Today recorded, with an editor and a browser in both app lists unless `withApps` is false.
inline ReportShareRequest shareRequest(bool withApps = true) {
  HistoryReport report = fixtures::emptyReport(fixtures::utc, HistoryRange::last(7), shareNow);
  // Index 6 is the last of the seven days, the one that holds `shareNow`.
  fixtures::record(report, 6, fixtures::pressure(2.25 * 3600));
  const Date start = fixtures::at(fixtures::utc, 2025, 3, 5, 9);
  if (withApps) {
    constexpr double mebibyte = 1 << 20;
    // All three rows land in the same minute, 9:00 on the day of `shareNow`. The sizes are binary:
    // 1536 mebibytes are 1.5 GiB.
    for (const AppUsageRow& row :
         {fixtures::coverageRow(60), fixtures::appRow("code-editor", "Code Editor", 60, 1536 * mebibyte, 60, 45, 60),
          fixtures::appRow("web-browser", "Web Browser", 60, 900 * mebibyte, 60, 6, 60)}) {
      report.apps.minutes.push_back({start.minuteFloor(), row.app, row.totals});
    }
  }
  // Each call draws a new id, so two requests differ even with equal arguments.
  return ReportShareRequest{.id = QUuid::createUuid(),
                            .report = report,
                            .hardware = std::nullopt,
                            .generatedAt = shareNow,
                            .recording = true,
                            .appInterval = std::nullopt,
                            .appScope = QStringLiteral("Whole period"),
                            .appIncluded = true};
}

// A 64 px icon of one colour.
inline QImage solidIcon(const QColor& color) {
  // A new QImage has undefined pixels until they are written, so the fill has to cover it before
  // anyone reads it.
  QImage icon(64, 64, QImage::Format_ARGB32_Premultiplied);
  icon.fill(color);
  return icon;
}

}  // namespace tw::test
