/*
 * Renders history reports as Markdown and checks the result, first as whole documents against
 * stored files and then piece by piece: escaping, app scopes, notes, UTC offsets and table rows.
 * The larger fixtures describe minutes as readings, turn them into totals, lay special moments
 * over a plain base, keep the last row for a minute and load the outcome into a report. Time zone,
 * locale and generation time are fixed by the tests, so the text doesn't depend on the machine's
 * settings. Changing a value in those fixtures can also change the stored documents they are
 * compared with.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ReportFixtures.h"
#include "analysis/MarkdownReport.h"

namespace tw {
namespace {

using namespace fixtures;
using HistorySummary::TotalsRow;

constexpr std::uint64_t mebibyte = std::uint64_t{1} << 20;
constexpr std::uint64_t gibibyte = std::uint64_t{1} << 30;

const ReportHardware hardware{QStringLiteral("Test Chip 9"), 16 * gibibyte};

enum class Pressure { normal, warning, critical, unknown };
// There is no critical value here, so totalsOf can't produce critical thermal time; a test that
// needs it must set the duration itself.
enum class Thermal { nominal, fair, serious, unknown };

// What one recorded minute saw; every reading taken unless it says otherwise.
struct Reading {
  // Loads are fractions of 1. The fixtures name these members in designated initializers, which
  // C++ requires in declaration order, so reordering the members breaks calls that set several of
  // them. Members left out fall back to these defaults.
  double cpu = 0.2;
  double gpu = 0.05;
  Pressure pressure = Pressure::normal;
  Thermal thermal = Thermal::nominal;
  // False leaves the swap section at zero, the space in use included, whatever swapIn and swapOut
  // hold.
  bool swapRead = true;
  std::uint64_t swapIn = 0;
  std::uint64_t swapOut = 0;
  double celsius = 52;
};

UsageTotals totalsOf(const Reading& r) {
  constexpr double s = 60;
  UsageTotals t;
  t.observedSeconds = s;
  // Sums are value times seconds, so dividing by the seconds gives the reading back: 0.2 * 60 =
  // 12, and 12 / 60 is 20%. A load at or above the threshold counts for the full minute. The peak
  // is put a little above the mean and capped at 1, as for 0.97 + 0.04.
  t.cpu = {s, r.cpu * s, r.cpu >= LoadSummary::highLoad ? s : 0, std::min(1.0, r.cpu + 0.04)};
  t.gpu = {s, r.gpu * s, r.gpu >= LoadSummary::highLoad ? s : 0, std::min(1.0, r.gpu + 0.1)};
  // The conditional below picks the member to assign to. Its parentheses are needed: without them
  // the assignment would belong to the last branch alone, and a normal, warning or critical minute
  // would set nothing.
  PressureDurations& p = t.memory.pressure;
  (r.pressure == Pressure::normal     ? p.normal
   : r.pressure == Pressure::warning  ? p.warning
   : r.pressure == Pressure::critical ? p.critical
                                      : p.unknown) = s;
  ThermalDurations& th = t.thermal;
  (r.thermal == Thermal::nominal   ? th.nominal
   : r.thermal == Thermal::fair    ? th.fair
   : r.thermal == Thermal::serious ? th.serious
                                   : th.unknown) = s;
  if (r.swapRead) {
    t.swap.counterSeconds = s;
    t.swap.swappedIn = r.swapIn;
    t.swap.swappedOut = r.swapOut;
    t.swap.activeSeconds = r.swapIn + r.swapOut > 0 ? 2 : 0;
    t.swap.occupiedSeconds = s;
    t.swap.occupiedWeightedSum = 512.0 * mebibyte * s;
    t.swap.occupiedPeak = 768 * mebibyte;
  }
  // The peak lies 6 degrees above the mean, so 52 gives a highest reading of 58 and the two can't
  // be mixed up unnoticed.
  t.temperature = {s, r.celsius * s, r.celsius + 6};
  return t;
}

// `count` minutes from the local time `hour`:`minute` of a day, each read as `reading` says.
void addMinutes(std::vector<MinuteSummary>& rows, const QTimeZone& zone, int year, int month, int day, int hour,
                int minute, int count, const Reading& reading = {}) {
  // Only the start is converted from local time. The following minutes are counted on as absolute
  // minute numbers, so a run stays gapless even across a clock change.
  const std::int64_t first = at(zone, year, month, day, hour, minute).minuteFloor();
  for (int i = 0; i < count; ++i) rows.push_back({first + i, totalsOf(reading)});
}

// Later rows of the same minute replace the earlier ones, so a fixture can mark out moments.
std::vector<MinuteSummary> latestPerMinute(const std::vector<MinuteSummary>& rows) {
  // The map does two jobs: assigning replaces an earlier row for the same minute, and iterating
  // returns the rows in ascending order although the fixtures add them out of order. Callers must
  // add the plain base first and the exceptions after it.
  std::map<std::int64_t, UsageTotals> byMinute;
  for (const MinuteSummary& row : rows) byMinute[row.minute] = row.totals;
  std::vector<MinuteSummary> result;
  for (const auto& [minute, totals] : byMinute) result.push_back({minute, totals});
  return result;
}

void setPrevious(HistoryReport& report, const UsageTotals& totals, int recordedDays) {
  // The earlier window is derived from the report's own, so the report must be loaded before this
  // is called.
  report.previous = HistoryReport::Previous{report.window.previous(), totals, recordedDays, false};
}

// Today in Berlin, four hours of a working day, with app usage read from raw minutes.
HistoryReport oneDayReport() {
  std::vector<MinuteSummary> rows;
  // The base is these 180 minutes and the 60 from 14:00, 240 in total. The other rows fall inside
  // those stretches and replace minutes, so they change what was read without adding time.
  addMinutes(rows, berlin, 2025, 3, 5, 9, 0, 180);
  addMinutes(rows, berlin, 2025, 3, 5, 10, 30, 10, {.pressure = Pressure::warning});
  addMinutes(rows, berlin, 2025, 3, 5, 10, 40, 1,
             {.pressure = Pressure::critical, .swapIn = 20 * mebibyte, .swapOut = 50 * mebibyte});
  addMinutes(rows, berlin, 2025, 3, 5, 14, 0, 60);
  addMinutes(rows, berlin, 2025, 3, 5, 14, 10, 15, {.thermal = Thermal::fair, .celsius = 71});
  // A later row replaces the whole minute, so the thermal state is given again; otherwise 14:20
  // would drop back to nominal inside the fair stretch from 14:10 to 14:24. The temperature isn't
  // repeated and returns to 52.
  addMinutes(rows, berlin, 2025, 3, 5, 14, 20, 1, {.cpu = 0.97, .gpu = 0.3, .thermal = Thermal::fair});
  addMinutes(rows, berlin, 2025, 3, 5, 14, 21, 1, {.gpu = 0.6, .thermal = Thermal::fair});
  // Leaves 230 of the 240 minutes with swap counters, so swap is the metric with incomplete
  // coverage.
  addMinutes(rows, berlin, 2025, 3, 5, 14, 50, 10, {.swapRead = false});
  HistoryReport report = loadedReport(berlin, HistoryRange::last(1), at(berlin, 2025, 3, 5, 18), latestPerMinute(rows));
  UsageTotals yesterday = pressure(3 * 3600.0);
  yesterday.cpu = {3 * 3600.0, 0.3 * 3 * 3600.0, 0, 0.9};
  setPrevious(report, yesterday, 1);

  // Raw app minutes over the first hour: an editor, a browser with a helper it could not read, and
  // a tool whose name holds a table separator.
  const std::int64_t first = at(berlin, 2025, 3, 5, 9).minuteFloor();
  // A minute gets one row without an app, built by coverageRow, beside its three app rows: 240
  // rows for the hour.
  for (std::int64_t minute = first; minute < first + 60; ++minute) {
    report.apps.minutes.push_back({minute, {}, coverageRow(60).totals});
    report.apps.minutes.push_back(
        {minute, {"code-editor", "Code Editor"}, appRow({}, {}, 60, 1536.0 * mebibyte, 60, 15, 60).totals});
    AppUsageTotals browser = appRow({}, {}, 60, 900.0 * mebibyte, 60, 6, 60).totals;
    // 10 s in each of 60 minutes add up to 10 min of partial memory readings.
    browser.memoryPartialSeconds = 10;
    report.apps.minutes.push_back({minute, {"web-browser", "Web Browser"}, browser});
    report.apps.minutes.push_back(
        {minute, {"photo-tool", "Photo | Tool"}, appRow({}, {}, 60, 300.0 * mebibyte, 60, 1.5, 60).totals});
  }
  return report;
}

// The last 30 days in Berlin through Apr 10, 2025, across the change to summer time on Mar 30:
// readings from Mar 14, weekdays and weekend days alike, with gaps and incomplete days. App usage
// comes from per-day tables, as the store builds it.
HistoryReport daylightSavingReport() {
  std::vector<MinuteSummary> rows;
  const QDate firstDay(2025, 3, 14);
  const QDate today(2025, 4, 10);
  // 28 days less the three skipped leave 25 with readings. The load cycles from 0.15 to 0.21 with
  // the distance from Mar 14, so neighbouring days differ and a mixed-up row would show.
  for (QDate day = firstDay; day <= today; day = day.addDays(1)) {
    if (day == QDate(2025, 3, 22) || day == QDate(2025, 3, 23) || day == QDate(2025, 4, 5)) continue;
    const double load = 0.15 + 0.01 * static_cast<double>(firstDay.daysTo(day) % 7);
    addMinutes(rows, berlin, day.year(), day.month(), day.day(), 9, 0, 240, {.cpu = load, .gpu = load / 3});
    // Replaces 11:00 of the base with a minute at 80%, which gives the day a known busiest minute.
    // Mar 30 gets a higher one below.
    addMinutes(rows, berlin, day.year(), day.month(), day.day(), 11, 0, 1, {.cpu = 0.8, .gpu = 0.4});
  }
  // 1000 MiB in this minute against 100 MiB on the next day settles which one is the busiest swap
  // minute.
  addMinutes(rows, berlin, 2025, 3, 17, 10, 5, 1, {.swapIn = 300 * mebibyte, .swapOut = 700 * mebibyte});
  addMinutes(rows, berlin, 2025, 3, 18, 10, 5, 1, {.swapIn = 10 * mebibyte, .swapOut = 90 * mebibyte});
  addMinutes(rows, berlin, 2025, 3, 20, 9, 0, 60, {.swapRead = false});
  addMinutes(rows, berlin, 2025, 3, 30, 10, 0, 25, {.pressure = Pressure::warning});
  // Must follow the 25-minute run it lies in, and repeats the warning so that the run stays
  // unbroken.
  addMinutes(rows, berlin, 2025, 3, 30, 10, 15, 1, {.cpu = 0.99, .gpu = 0.7, .pressure = Pressure::warning});
  addMinutes(rows, berlin, 2025, 4, 1, 12, 0, 30, {.thermal = Thermal::unknown});
  addMinutes(rows, berlin, 2025, 4, 8, 11, 30, 5, {.thermal = Thermal::serious, .celsius = 95});
  HistoryReport report =
      loadedReport(berlin, HistoryRange::last(30), at(berlin, 2025, 4, 10, 15, 30), latestPerMinute(rows));
  // 20 h normal and 1 h warning make the same 21 h that the CPU figures use.
  UsageTotals before = pressure(20 * 3600.0, 3600);
  before.cpu = {21 * 3600.0, 0.3 * 21 * 3600.0, 0, 0.95};
  setPrevious(report, before, 5);

  AppUsageReport& apps = report.apps;
  // Turns the per-day tables on and gives each day of the window an empty one. A day scope then
  // finds a table without apps, while the amounts below belong to the whole period.
  apps.scopes.emplace();
  for (const DateInterval& day : report.window.days) (*apps.scopes)[day] = {};
  // The zero memory seconds of the last app mean that its memory was never read, which is not the
  // same as using 0 bytes.
  const std::vector<AppUsageRow> whole{
      coverageRow(90 * 3600.0),
      appRow("code-editor", "Code Editor", 80 * 3600.0, 2048.0 * mebibyte, 80 * 3600.0, 20 * 3600.0, 80 * 3600.0),
      appRow("web-browser", "Web Browser", 90 * 3600.0, 1200.0 * mebibyte, 90 * 3600.0, 6 * 3600.0, 90 * 3600.0),
      appRow("chat", "Chat", 90 * 3600.0, 400.0 * mebibyte, 90 * 3600.0, 1800, 90 * 3600.0),
      appRow("photo-tool", "Photo | Tool", 10 * 3600.0, 3000.0 * mebibyte, 10 * 3600.0, 2 * 3600.0, 10 * 3600.0),
      appRow("music", "Music", 40 * 3600.0, 150.0 * mebibyte, 40 * 3600.0, 900, 40 * 3600.0),
      appRow("notes", "Notes", 5 * 3600.0, 90.0 * mebibyte, 5 * 3600.0, 120, 5 * 3600.0),
      appRow("sync-agent", "Sync Agent", 90 * 3600.0, 0, 0, 3 * 3600.0, 80 * 3600.0),
  };
  // Taken by value so that the browser's row can be given partial CPU time although the list is
  // const. The table is keyed by app id, so two entries with one id would leave only the later.
  for (AppUsageRow row : whole) {
    if (row.app.id == "web-browser") row.totals.cpuPartialSeconds = 600;
    apps.whole[row.app.id] = row;
  }
  apps.storedMinuteCount = 43'200;
  apps.storedFirst = at(berlin, 2025, 3, 14, 9);
  return report;
}

QString golden(const QString& name) {
  QFile file(QStringLiteral(TW_FIXTURES_DIR "/reports/") + name);
  // A missing file comes back as a message rather than an empty string, so the comparison fails
  // and names the file.
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("missing golden file ") + name;
  return QString::fromUtf8(file.readAll());
}

QString markdown(const HistoryReport& report, bool includeAppNames, std::optional<DateInterval> appScope = std::nullopt,
                 const QString& appScopeLabel = QStringLiteral("Whole period")) {
  // The generation time is 42 min after the end of the report's data, which keeps the two times
  // apart in the text and the result repeatable.
  return HistorySummary::markdownReport(report, hardware, report.through + 42 * 60,
                                        QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("on"),
                                        includeAppNames, appScope, appScopeLabel, true, true, TemperatureUnit::celsius);
}

TEST(MarkdownReportTest, WholeDocuments) {
  struct Case {
    const char* file;
    HistoryReport report;
    bool includeAppNames;
  };
  const std::vector<Case> cases{
      {"one-day.md", oneDayReport(), true},
      {"daylight-saving-30-days.md", daylightSavingReport(), true},
      {"daylight-saving-30-days-without-apps.md", daylightSavingReport(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Compared as std::string, two differing documents are printed with a line-by-line diff.
    EXPECT_EQ(markdown(c.report, c.includeAppNames).toStdString(), golden(QString::fromLatin1(c.file)).toStdString());
  }
}

TEST(MarkdownReportTest, WithoutAppNamesNoAppIsNamed) {
  const QString text = markdown(daylightSavingReport(), false);
  EXPECT_TRUE(text.endsWith(QStringLiteral("\n\nApp identities are excluded from this copy.\n")));
  // "Photo" without the rest of the name also catches the form with an escaped table separator.
  for (const char* name : {"Code Editor", "Web Browser", "Photo", "Sync Agent"}) {
    EXPECT_FALSE(text.contains(QString::fromLatin1(name))) << name;
  }
}

TEST(MarkdownReportTest, HostileAppNameStaysPlainText) {
  HistoryReport report = oneDayReport();
  // Drops the usual apps but keeps the system readings, so this one app fills both the memory and
  // the CPU list.
  report.apps.minutes.clear();
  report.apps.minutes.push_back({at(berlin, 2025, 3, 5, 9).minuteFloor(),
                                 {"evil", "<script>alert(1)</script> [x](y) `rm` *b*_i_ A&B\\\nnext\rline"},
                                 appRow({}, {}, 60, 100.0 * mebibyte, 60, 30, 60).totals});
  // Looking for whole lines proves that the line feed and carriage return in the name didn't split
  // the table row. The 30 s of CPU time print as 1 min.
  const QStringList lines = markdown(report, true).split(QLatin1Char('\n'));
  const QString cell =
      QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt; \\[x\\](y) \\`rm\\` \\*b\\*\\_i\\_ A&amp;B\\\\ next line");
  EXPECT_TRUE(lines.contains(QStringLiteral("| ") + cell + QStringLiteral(" | 100 MB average | 1 min observed |")));
  EXPECT_TRUE(lines.contains(QStringLiteral("| ") + cell + QStringLiteral(" | 1 min CPU time | 1 min observed |")));
  EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("<script>")));
}

TEST(MarkdownReportTest, TheChipNameIsEscapedLikeAnAppName) {
  const ReportHardware machine{QStringLiteral("Test <Chip> | 9\n*x*"), 16 * gibibyte};
  const QString text = HistorySummary::markdownReport(
      oneDayReport(), machine, at(berlin, 2025, 3, 6, 9), QLocale(QLocale::English, QLocale::UnitedStates),
      std::nullopt, false, std::nullopt, "Whole period", true, true, TemperatureUnit::celsius);
  // The line break in the name becomes a space, so the computer stays a single list item.
  EXPECT_TRUE(text.contains(QStringLiteral("\n- Computer: Test &lt;Chip&gt; \\| 9 \\*x\\* \u00B7 16 GB\n")));
}

TEST(MarkdownReportTest, MarkdownNameChangesOnlyWhatItMust) {
  // Line breaks, tabs and the escape character become a space, with a CR LF pair giving just one;
  // invisible direction marks vanish without a space. Accents, dashes and round brackets stay:
  // escaping the square brackets is enough to stop a link.
  const std::vector<std::pair<QString, QString>> cases{
      {"Code Editor", "Code Editor"},
      {"Café – Zürich ✓", "Café – Zürich ✓"},
      {"a|b", "a\\|b"},
      {"C:\\Tools", "C:\\\\Tools"},
      {"two\r\nlines", "two lines"},
      {"tab\there\x1b[0m", "tab here \\[0m"},
      {"<b>&", "&lt;b&gt;&amp;"},
      {"[x](y)", "\\[x\\](y)"},
      {"`*_", "\\`\\*\\_"},
      {QStringLiteral("exe.\u202Elive.txt\u200F\u2066"), "exe.live.txt"},
  };
  for (const auto& [name, cell] : cases)
    EXPECT_EQ(AppUsagePresentation::markdownName(name), cell) << name.toStdString();
}

TEST(MarkdownReportTest, EmptyHistory) {
  // Shared by both documents below, so this section must read the same with and without app
  // readings.
  const QString limitations =
      "## Limitations\n"
      "\n"
      "- Sleep, paused recording and time with Tidewatcher closed aren't counted. \"No readings\" means nothing was "
      "recorded; the cause isn't known.\n"
      "- Pressure and thermal shares use only time with a known state; unknown time is listed separately.\n"
      "- Durations are totals over the period, not continuous stretches.\n"
      "- CPU percentages aren't comparable between chips. GPU utilization includes work the system does for the "
      "display. Thermal states don't measure throttling or lost speed.\n"
      "- A busiest recorded minute is a one-minute mean over at least 30 s of readings; a peak reading is a single "
      "1\u20135 s sample. Swap's busiest minute counts reads and writes together.\n"
      "- Days are local calendar days in this computer's time zone; around a daylight-saving change a day has 23 or "
      "25 hours. Times are local; notable timestamps show their own UTC offset, and times on a day with a change "
      "carry one too. Copied from Tidewatcher on this computer; nothing was uploaded.\n";
  const Date now = at(utc, 2025, 3, 5, 18);
  HistoryReport report = emptyReport(utc, HistoryRange::last(7), now);
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  // Hardware and recording state are absent, and their lines are left out instead of standing
  // empty.
  EXPECT_EQ(HistorySummary::markdownReport(report, std::nullopt, now, english, std::nullopt, false, std::nullopt,
                                           "Whole period", false, true, TemperatureUnit::celsius),
            "# Tidewatcher Usage Advisor\n"
            "\n"
            "- Generated: Mar 5, 2025, 6:00\u202FPM (UTC+00:00)\n"
            "\n"
            "Nothing recorded yet.\n"
            "\n" +
                limitations + "\nApp identities are excluded from this copy.\n");

  // App minutes without system readings: the reading notes explain what the app lists mean.
  report.apps.minutes.push_back({now.minuteFloor() - 5, {"chat", "Chat"}, appRow({}, {}, 60, 0, 0, 3, 60).totals});
  // Compared with the first call, the two flags after the scope label swap their values. The text
  // now says that this period has no observations, not that nothing is recorded yet, and that app
  // recording is paused.
  const QString text =
      HistorySummary::markdownReport(report, hardware, now, english, QStringLiteral("paused"), true, std::nullopt,
                                     "Whole period", true, false, TemperatureUnit::celsius);
  const QString head =
      "# Tidewatcher Usage Advisor\n"
      "\n"
      "- Generated: Mar 5, 2025, 6:00\u202FPM (UTC+00:00)\n"
      "- Computer: Test Chip 9 \u00B7 16 GB\n"
      "- Recording: paused\n"
      "\n"
      "No system observations in this period.\n"
      "\n" +
      HistorySummary::readingNotes().join(QLatin1Char('\n')) + "\n\n" + limitations +
      "\n"
      "## Apps using resources\n"
      "\n"
      "Scope: Whole period.\n"
      "\n"
      "App recording is paused with Usage History. Existing observations are kept.\n"
      "App history recorded since Mar 5, 2025.\n"
      "\n"
      "### Memory\n"
      "\n"
      "Average footprint, ordered by sustained use.\n"
      "\n"
      "| App | Recorded value | Coverage |\n"
      "|---|---|---|\n"
      "| Chat | Unavailable | No valid readings for this metric |\n";
  // Compares the beginning only; the text after the memory table is left open.
  EXPECT_EQ(text.left(head.size()), head);
}

TEST(MarkdownReportTest, SelectedDayScopesOnlyTheApps) {
  const HistoryReport report = daylightSavingReport();
  // The window runs from Mar 12 to Apr 10, so index 5 is Mar 17.
  const DateInterval day = report.window.days.at(5);
  const QString text = markdown(report, true, day, QStringLiteral("Mar 17"));
  EXPECT_TRUE(text.contains(QStringLiteral(
      "\nScope: Mar 17.\nOnly these app lists use this scope; the system figures cover every day shown.\n\nApp "
      "recording is on.\n")));
  // The day has a table of its own, but nothing in it: no app time was recorded that day.
  EXPECT_TRUE(text.contains(QStringLiteral(
      "### CPU\n\nRecorded CPU time across all cores.\n\nNo app observations yet in this scope. Readings begin after "
      "about 15 seconds.\n")));
  // Selecting a day doesn't narrow the system part. Its range starts at Mar 14, the first day with
  // readings, although the window begins on Mar 12.
  EXPECT_TRUE(text.contains(QStringLiteral("- Days shown: Mar 14, 2025 \u2013 Apr 10, 2025 (today, so far)")));
  // A day's label that ends in a full stop (an abbreviated month, or a language whose dates end in one)
  // ends its sentence with one.
  for (const QString& label : {QStringLiteral("17. Sept."), QStringLiteral("17 sept.")}) {
    const QString scoped = markdown(report, true, day, label);
    EXPECT_TRUE(scoped.contains(QStringLiteral("\nScope: ") + label + QStringLiteral("\nOnly these app lists")))
        << scoped.toStdString();
  }
}

TEST(MarkdownReportTest, PeriodLineOnlyForAPreset) {
  const Date through = at(berlin, 2025, 3, 5, 18);
  const auto periodLine = [&](const HistoryRange& range) {
    std::vector<MinuteSummary> rows;
    // An hour on Mar 4 falls inside both ranges, so a missing line comes from the kind of range
    // and not from an empty report.
    addMinutes(rows, berlin, 2025, 3, 4, 9, 0, 60);
    const QStringList lines = markdown(loadedReport(berlin, range, through, rows), false).split(QLatin1Char('\n'));
    const auto found = std::find_if(lines.begin(), lines.end(),
                                    [](const QString& line) { return line.startsWith(QStringLiteral("- Period")); });
    return found == lines.end() ? QString() : *found;
  };
  EXPECT_EQ(periodLine(HistoryRange::last(7)), QStringLiteral("- Period: Last 7 days"));
  EXPECT_EQ(periodLine(HistoryRange::custom(through - 86'400 * 3, through)), QString());
}

TEST(MarkdownReportTest, NotesAfterTheDaysTable) {
  HistoryReport report = daylightSavingReport();
  // These flags call for notes in two places, after the days table and at the end of the app
  // section. The note on shifted days is expected in both.
  report.days[3].isSummarized = true;
  report.days[3].isApproximate = true;
  report.apps.hasShiftedDays = true;
  report.apps.truncated = true;
  const QString text = markdown(report, true);
  const QString shifted = HistorySummary::shiftedDaysNote();
  EXPECT_TRUE(text.contains(
      "\n\nDays older than 31 days are kept as daily totals of the local day they were recorded in: their sums, "
      "shares and busiest minutes are exact for that stored day, but finer detail within the day isn't kept.\n\n" +
      shifted + "\n\n## Limitations\n"));
  EXPECT_TRUE(text.endsWith("not unique RAM.\nSome app observations were dropped while saving was unavailable.\n" +
                            shifted + "\n"));
}

TEST(MarkdownReportTest, AFigureNeverReadIsNamedOnceNotListedAsMissing) {
  // Three days read in full but for the GPU, read only on the first, and a thermal state never read.
  const Date through = at(utc, 2025, 3, 5, 18);
  HistoryReport report = emptyReport(utc, HistoryRange::last(3), through);
  for (std::size_t day = 0; day < 3; ++day) {
    UsageTotals totals = pressure(3600);
    totals.swap.counterSeconds = 3600;
    totals.cpu = {3600, 0.2 * 3600, 0, 0.5};
    // One hour out of three makes the GPU incomplete for the period, and on Mar 4 and Mar 5 it is
    // missing altogether.
    if (day == 0) totals.gpu = {3600, 0.1 * 3600, 0, 0.3};
    record(report, day, totals);
  }
  const QString text = markdown(report, true);
  EXPECT_TRUE(
      text.contains("## Coverage\n\n- GPU 1 h of 3 h recorded\n- Thermal state: not read on this computer\n\n## Days"))
      << text.toStdString();
  EXPECT_TRUE(
      text.contains("Days with incomplete or unknown readings:\n- Mar 4: GPU 0 min of 1 h recorded\n"
                    "- Mar 5: GPU 0 min of 1 h recorded\n"))
      << text.toStdString();
  // The thermal state is named under Coverage and must not return as a gap on single days. Mar 3
  // has no other gap and so gets no line.
  EXPECT_FALSE(text.contains("Thermal state 0 min"));
  EXPECT_FALSE(text.contains("- Mar 3:"));
}

TEST(MarkdownReportTest, UTCOffsets) {
  const QTimeZone newYork("America/New_York");
  // The offset depends on the date as well as the zone: Berlin is at +01:00 in January and +02:00
  // in July. Offsets behind UTC use the minus sign U+2212, not a hyphen, and zones such as
  // Kathmandu need the minutes too.
  const struct {
    QTimeZone zone;
    Date date;
    QString text;
  } cases[] = {
      {utc, at(utc, 2025, 7, 1), "UTC+00:00"},
      {berlin, at(berlin, 2025, 1, 15, 12), "UTC+01:00"},
      {berlin, at(berlin, 2025, 7, 15, 12), "UTC+02:00"},
      {newYork, at(newYork, 2025, 1, 15, 12), "UTC\u221205:00"},
      {kolkata, at(kolkata, 2025, 1, 15, 12), "UTC+05:30"},
      {QTimeZone("America/St_Johns"), at(utc, 2025, 1, 15, 12), "UTC\u221203:30"},
      {QTimeZone("Asia/Kathmandu"), at(utc, 2025, 1, 15, 12), "UTC+05:45"},
  };
  for (const auto& c : cases) EXPECT_EQ(HistorySummary::utcOffsetText(c.zone, c.date), c.text) << c.zone.id().data();
}

TEST(MarkdownReportTest, DayRows) {
  const Format::ReportDates dates = datesIn(berlin);
  // Leaves the busiest minutes and the partial flag at their defaults, so a case sets just what it
  // is about.
  const auto dayOf = [](Date start, Date end, const UsageTotals& totals) {
    HistoryReport::Day day;
    day.interval = {start, end};
    day.totals = totals;
    return day;
  };
  const Date mar29 = at(berlin, 2025, 3, 29);
  const Date mar30 = at(berlin, 2025, 3, 30);
  const Date mar31 = at(berlin, 2025, 3, 31);

  HistoryReport::Day empty = dayOf(mar29, mar30, {});
  EXPECT_EQ(HistorySummary::dayRow(empty, dates, std::nullopt),
            "| Mar 29 | No readings | \u2013 | \u2013 | \u2013 | \u2013 | \u2013 |");
  empty.isPartial = true;
  EXPECT_EQ(HistorySummary::dayRow(empty, dates, std::nullopt),
            "| Mar 29 (today, so far) | No readings | \u2013 | \u2013 | \u2013 | \u2013 | \u2013 |");

  // Read, but in no known state and without counters or loads.
  UsageTotals unknown;
  // Time in an unknown state prints "unknown", while a metric with no time at all prints "No
  // readings". The case after this one drops the unknown time to show the difference.
  unknown.observedSeconds = 600;
  unknown.memory.pressure.unknown = 600;
  unknown.thermal.unknown = 600;
  EXPECT_EQ(HistorySummary::dayRow(dayOf(mar29, mar30, unknown), dates, std::nullopt),
            "| Mar 29 | 10 min | unknown | No readings | No readings | No readings | unknown |");
  UsageTotals observedOnly;
  observedOnly.observedSeconds = 600;
  EXPECT_EQ(HistorySummary::dayRow(dayOf(mar29, mar30, observedOnly), dates, std::nullopt),
            "| Mar 29 | 10 min | No readings | No readings | No readings | No readings | No readings |");

  // A busiest minute carries its offset only on the 23-hour day.
  HistoryReport::Day busy = dayOf(mar29, mar30, totalsOf({.cpu = 0.5}));
  // Only the CPU gets a busiest minute. The GPU still has its default average of 5%, followed by a
  // dash where the minute would stand.
  busy.busiestCPUMinute = LoadMinute{mar29 + 15 * 3600, 0.5, 60};
  EXPECT_EQ(HistorySummary::dayRow(busy, dates, std::nullopt),
            "| Mar 29 | 1 min | 0 min (0%) / 0 min (0%) | 0 MB / 0 MB | 50% \u00B7 50% at 3:00\u202FPM (60 s) | 5% "
            "\u00B7 \u2013 | 0 min / 0 min / 0 min |");
  busy.interval = {mar30, mar31};
  // Mar 30 skips the hour from 2:00 to 3:00, so 14 h after midnight is already 3:00 PM, the time
  // that took 15 h on Mar 29.
  busy.busiestCPUMinute->start = mar30 + 14 * 3600;
  EXPECT_EQ(HistorySummary::dayRow(busy, dates, std::nullopt),
            "| Mar 30 | 1 min | 0 min (0%) / 0 min (0%) | 0 MB / 0 MB | 50% \u00B7 50% at 3:00\u202FPM UTC+02:00 (60 "
            "s) | 5% \u00B7 \u2013 | 0 min / 0 min / 0 min |");
}

TEST(MarkdownReportTest, TotalsRowsWithoutSwapOrLoadReadingsInFahrenheit) {
  HistoryReport report = emptyReport(utc, HistoryRange::last(7), at(utc, 2025, 3, 5, 18));
  // Known time is 50 min, so normal pressure is 100% of it although 10 of the 60 minutes are
  // unknown.
  UsageTotals totals = pressure(3000, 0, 0, 600);
  // Space in use has a reading time of its own. Without counter time the traffic row says "No
  // readings" while this one still shows figures.
  totals.swap.occupiedSeconds = 3600;
  // Evaluated from the left as a double, 3600 s times 1.5 GiB, so there is no integer division.
  totals.swap.occupiedWeightedSum = 3600.0 * 3 * gibibyte / 2;
  totals.swap.occupiedPeak = 2 * gibibyte;
  totals.thermal.unknown = 3600;
  // Sum and peak are held in Celsius and converted for display: 50 becomes 122 and 60 becomes 140
  // degrees Fahrenheit.
  totals.temperature = {3600, 50.0 * 3600, 60};
  record(report, 0, totals);
  std::vector<std::string> rows;
  // Joining measure and value lets one comparison check the number of rows and their order as
  // well.
  for (const TotalsRow& row :
       HistorySummary::totalsRows(report, datesIn(utc), std::nullopt, TemperatureUnit::fahrenheit))
    rows.push_back((row.measure + QStringLiteral(": ") + row.value).toStdString());
  const std::vector<std::string> expected{
      "Memory pressure: normal 50 min (100%), warning 0 min (0%), critical 0 min (0%) of 50 min known; unknown 10 min",
      "Swap traffic: No readings",
      "Swap space in use (not a rate): average 1.5 GB, peak 2.0 GB",
      "CPU: No readings",
      "GPU: No readings",
      "Chip sensor maximum (die sensors): average 122\u00B0F, highest sampled 140\u00B0F over 1 h of readings",
      "Thermal state: Unknown for 1 h",
  };
  EXPECT_EQ(rows, expected);
}

}  // namespace
}  // namespace tw
