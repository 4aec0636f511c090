#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ReportFixtures.h"
#include "analysis/MarkdownReport.h"
#include "analysis/ReportShareContent.h"

namespace tw {
namespace {

using namespace fixtures;
using Content = ReportShareContent;

// Sizes are built from binary units while the expected texts say MB and GB: 200 of these read as
// "200 MB" and 1536 as "1.5 GB".
constexpr std::uint64_t mebibyte = std::uint64_t{1} << 20;
constexpr std::uint64_t gibibyte = std::uint64_t{1} << 30;
constexpr double hour = 3600;

// A fixed locale keeps the expected dates, times and numbers independent of the machine the tests
// run on.
const QLocale english(QLocale::English, QLocale::UnitedStates);
// Initialized from utc, which the fixtures header defines earlier in this translation unit, so the
// zone is ready by then. At 6 PM the day is still running, which is why periods ending on it read
// "(today, so far)".
const Date now = at(utc, 2025, 3, 5, 18);

// Google Test prints std::string elements as readable text when two lists differ.
std::vector<std::string> strings(const QStringList& lines) {
  std::vector<std::string> result;
  for (const QString& line : lines) result.push_back(line.toStdString());
  return result;
}

// The switches of the share sheet and the advisor around one build.
struct Sheet {
  // The defaults describe plain recording with names shown, so a case names only what it changes.
  // Designated initializers must follow the order of these members.
  bool recording = true;
  // Limits the app lists to one interval; without it they cover the whole period. appScope is the
  // label shown for that interval.
  std::optional<DateInterval> appInterval = std::nullopt;
  QString appScope = {};
  // Decides whether names may appear in the image, whereas appIncluded tells whether app usage is
  // being recorded at all.
  bool includeAppNames = true;
  bool appIncluded = true;
  // A full sentence saying why recording is blocked. It opens the recording note and wins over the
  // plain text for recording being switched off.
  std::optional<QString> paused = std::nullopt;
  std::optional<ReportHardware> hardware = std::nullopt;
};

Content build(const HistoryReport& report, const Sheet& sheet = {}) {
  // The constructor takes includeAppNames and appIncluded side by side, so swapping the two bools
  // would still compile.
  return Content(report, sheet.hardware, now, english, sheet.recording, sheet.appInterval, sheet.appScope,
                 sheet.includeAppNames, sheet.appIncluded, sheet.paused);
}

// The last 7 days through 6 PM on Mar 5 in UTC, with `hours` of normal pressure today.
HistoryReport todayOnly(double hours) {
  HistoryReport report = emptyReport(utc, HistoryRange::last(7), now);
  // The window ends today, so its seven days run from Feb 27 at index 0 to Mar 5 at index 6.
  record(report, 6, pressure(hours * hour));
  return report;
}

// Adds app time only: the day totals and the first recorded day stay as they are, so the system
// part of the report doesn't notice it. A test adds a coverage row for a minute separately from
// the rows of the apps in it.
void addAppMinute(HistoryReport& report, Date start, const AppUsageRow& row) {
  report.apps.minutes.push_back({start.minuteFloor(), row.app, row.totals});
}

TEST(ReportShareContentTest, NothingRecorded) {
  struct Case {
    bool appIncluded;
    bool recording;
    const char* note;
  };
  // With app usage off the note is the same whether or not recording runs. With it on, recording
  // decides between "yet", which promises readings soon, and a plain statement that there are
  // none.
  const Case cases[] = {
      {false, true, "App usage recording is off, so this image has no app lists."},
      {false, false, "App usage recording is off, so this image has no app lists."},
      {true, true, "No app observations yet in this scope. Readings begin after about 15 seconds."},
      {true, false, "No app observations in this scope."},
  };
  const HistoryReport report = emptyReport(utc, HistoryRange::last(30), now);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.note) + (c.recording ? " recording" : " not recording"));
    const Content content = build(report, {.recording = c.recording, .appIncluded = c.appIncluded});
    EXPECT_EQ(content.assessment, std::nullopt);
    EXPECT_TRUE(content.timeline.empty());
    EXPECT_EQ(content.period, std::nullopt);
    EXPECT_EQ(content.notes, QStringList{"Nothing recorded yet."});
    EXPECT_TRUE(content.guide.isEmpty());
    // An empty history gives a single note in place of the lists, so there are no empty memory and
    // CPU lists to draw.
    EXPECT_EQ(content.apps, Content::Apps(Content::Note{QString::fromUtf8(c.note)}));
    QStringList expected{"Tidewatcher", "Usage Advisor"};
    // The pause line comes straight after the two title lines, before anything about the history
    // itself.
    if (!c.recording) expected << "Recording is paused. Recorded history is kept; nothing new is added.";
    expected << "Nothing recorded yet."
             << "Apps using resources" << c.note << "Made with Tidewatcher on Mar 5, 2025.";
    EXPECT_EQ(strings(content.textLines()), strings(expected));
  }
}

TEST(ReportShareContentTest, AppMinutesWithoutSystemReadings) {
  HistoryReport report = emptyReport(utc, HistoryRange::last(30), now);
  // Ten minutes before now, so the rows fall within the period although no day has system time.
  addAppMinute(report, now - 600, coverageRow(60));
  addAppMinute(report, now - 600, appRow("chat", "Chat", 60, 200.0 * mebibyte, 60, 3, 60));
  const Content content = build(report);
  EXPECT_EQ(content.assessment, std::nullopt);
  // App minutes alone are enough to replace "Nothing recorded yet." and to bring in a guide text,
  // but not to give an assessment.
  EXPECT_EQ(content.notes, QStringList{"No system observations in this period."});
  EXPECT_EQ(content.guide.size(), 1);
  const auto* lists = std::get_if<Content::Lists>(&content.apps);
  ASSERT_TRUE(lists);
  // The coverage row has an empty id and isn't listed as an app, so Chat comes first.
  EXPECT_EQ(lists->lists.at(0).rows.at(0), (Content::AppRow{"chat", "Chat", "200 MB", "1 min observed", true}));
}

TEST(ReportShareContentTest, RecordingNoteAndNextAction) {
  struct Case {
    const char* name;
    bool recording;
    std::optional<QString> paused;
    std::optional<QString> note;
    QString nextAction;
  };
  const QString keepRunning = "Keep Tidewatcher running during your usual work. Recorded time includes idle time.";
  const QString nothingNew =
      "No new readings are being added, so the assessment can't progress yet. Saved observations stay below.";
  // A blocking reason replaces the switched-off text even when both apply, as the last case shows.
  // The next action only depends on whether new readings arrive, so the last three cases share one
  // text.
  const std::vector<Case> cases{
      {"recording", true, std::nullopt, std::nullopt, keepRunning},
      {"switched off", false, std::nullopt, "Recording is paused. Recorded history is kept; nothing new is added.",
       nothingNew},
      {"blocked", true, "Recording resumes after 6:30 PM.",
       "Recording resumes after 6:30 PM. Saved history stays readable; nothing new is added.", nothingNew},
      {"blocked and off", false, "Saving failed.", "Saving failed. Saved history stays readable; nothing new is added.",
       nothingNew},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two hours on one day are short of a first assessment, so the next action is still about
    // gathering more history.
    const Content content = build(todayOnly(2), {.recording = c.recording, .paused = c.paused});
    EXPECT_EQ(content.recordingNote, c.note);
    ASSERT_TRUE(content.assessment);
    EXPECT_EQ(content.assessment->nextAction, c.nextAction);
  }
}

TEST(ReportShareContentTest, ProgressOnlyWithoutEnoughHistory) {
  // 2.25 h reads as 2 h 15 min and falls short on both counts: 8 h of known pressure and 3 days.
  const Content learning = build(todayOnly(2.25));
  ASSERT_TRUE(learning.assessment);
  EXPECT_EQ(learning.assessment->progress, "Known pressure 2 h 15 min of 8 h \u00B7 1 of 3 days");

  HistoryReport report = emptyReport(utc, HistoryRange::last(7), now);
  // Indices 2 to 4 are Mar 1 to Mar 3. Three days of 4 h make 12 h, which meets both minimums, so
  // the progress line goes away.
  for (std::size_t day = 2; day < 5; ++day) record(report, day, pressure(4 * hour));
  const Content assessed = build(report);
  ASSERT_TRUE(assessed.assessment);
  EXPECT_EQ(assessed.assessment->tone, MemoryVerdict::Tone::good);
  EXPECT_EQ(assessed.assessment->progress, std::nullopt);
  EXPECT_EQ(assessed.timelineSpan, "Mar 1 \u2013 Mar 5");
  // The period starts at the first recorded day, not at the start of the 7-day window on Feb 27.
  // The timeline starts there too and ends with two missing cells, for Mar 4 and today.
  EXPECT_EQ(assessed.period, "Last 7 days: Mar 1, 2025 \u2013 Mar 5, 2025 (today, so far)");
  EXPECT_EQ(assessed.recorded, "12 h recorded on 3 days, including idle time");
  EXPECT_EQ(assessed.timeline,
            (std::vector<PressureTimeline::State>{PressureTimeline::State::normal, PressureTimeline::State::normal,
                                                  PressureTimeline::State::normal, PressureTimeline::State::missing,
                                                  PressureTimeline::State::missing}));
}

// Names read from other programs and the machine keep to one line in the image, each control run one space.
TEST(ReportShareContentTest, NamesAreOneLineOfPlainText) {
  HistoryReport report = todayOnly(2.25);
  const Date start = at(utc, 2025, 3, 5, 9);
  addAppMinute(report, start, coverageRow(60));
  // The newline and the tab form one run and become a single space, as do the carriage return and
  // newline in the chip name below.
  addAppMinute(report, start, appRow("tool", "build\n\tworker", 60, 900.0 * mebibyte, 60, 6, 60));
  // U+202E and U+200E change text direction. Unlike the other controls they leave no space behind,
  // so the parts around them join up.
  addAppMinute(report, start,
               appRow("spoof", QStringLiteral("exe.\u202Elive.txt\u200E"), 60, 800.0 * mebibyte, 60, 5, 60));
  const Content content = build(report, {.hardware = ReportHardware{QStringLiteral("Chip\r\n9"), 16 * gibibyte}});
  const QStringList lines = content.textLines();
  EXPECT_TRUE(lines.contains(QStringLiteral("build worker")));
  // Direction controls would turn the name around in the image: they are left out.
  EXPECT_TRUE(lines.contains(QStringLiteral("exe.live.txt")));
  EXPECT_TRUE(lines.contains(QStringLiteral("Chip 9 \u00B7 16 GB")));
  // Looks at every line, so it also covers names that are built into longer texts.
  for (const QString& line : lines) EXPECT_FALSE(line.contains(u'\n')) << line.toStdString();
}

// Every text of an image in drawing order: one day recorded today, app lists with a partial row.
TEST(ReportShareContentTest, TextLinesInDrawingOrder) {
  HistoryReport report = todayOnly(2.25);
  const Date start = at(utc, 2025, 3, 5, 9);
  AppUsageRow browser = appRow("web-browser", "Web Browser", 60, 900.0 * mebibyte, 60, 6, 60);
  // Time in which part of the app couldn't be read. The row is then marked partial in both lists
  // below, and one note explains the mark.
  browser.totals.memoryPartialSeconds = 10;
  browser.totals.cpuUnavailableSeconds = 5;
  addAppMinute(report, start, coverageRow(60));
  // Ahead of the browser in memory, 1536 to 900, and in CPU time, 45 s to 6 s, so both lists have
  // the same order. 45 s rounds to "1 min", while 6 s reads as "<1 min".
  addAppMinute(report, start, appRow("code-editor", "Code Editor", 60, 1536.0 * mebibyte, 60, 45, 60));
  addAppMinute(report, start, browser);
  const Content content = build(report, {.hardware = ReportHardware{QStringLiteral("Test Chip 9"), 16 * gibibyte}});

  // Compared as a whole, so a text that is added, dropped or moved in the image has to change here
  // as well.
  QStringList expected{
      "Tidewatcher",
      "Usage Advisor",
      "Test Chip 9 \u00B7 16 GB",
      "Last 7 days: Mar 5, 2025 \u2013 Mar 5, 2025 (today, so far)",
      "2 h 15 min recorded on 1 day, including idle time",
      "System figures: whole period, every day shown",
      "Does the RAM fit?",
      "Learning your workflow",
      "A first RAM assessment needs at least 8 h of known memory pressure across 3 days. Until then, the figures "
      "below are what was recorded so far.",
      "Known pressure 2 h 15 min of 8 h \u00B7 1 of 3 days",
      "Keep Tidewatcher running during your usual work. Recorded time includes idle time.",
      "0%",
      "Elevated pressure",
      "0 min of 2 h 15 min known",
      "0 of 1",
      "Days with pressure",
      "known days with any elevated pressure",
  };
  // A timeline of one day is labelled with a single date instead of a span. All five state names
  // follow as the legend, though the only cell is normal. Swap, CPU, GPU and thermal state read as
  // never measured because pressure fills in nothing but pressure time.
  expected << "Memory pressure by day"
           << "Mar 5"
           << "Normal"
           << "Some pressure"
           << "Frequent pressure"
           << "Too little data"
           << "Not recorded"
           << "Early sample: readings on 1 day so far, which may not reflect how this computer is usually used."
           << "Swap: not read on this computer."
           << "CPU: not read on this computer."
           << "GPU: not read on this computer."
           << "Thermal state: not read on this computer."
           << "Apps using resources"
           << "Apps: whole period"
           << "App history recorded since Mar 5, 2025."
           << "\u201CPartial\u201D: some helper processes or intervals of that app couldn't be read, so its figure "
              "covers only what was observed."
           << "Memory"
           << "Average footprint, ordered by sustained use"
           << "Code Editor"
           << "1.5 GB"
           << "1 min observed"
           << "Web Browser"
           << "900 MB"
           << "1 min observed \u00B7 partial"
           << "CPU"
           << "Recorded CPU time across all cores"
           << "Code Editor"
           << "1 min"
           << "1 min observed"
           << "Web Browser"
           << "<1 min"
           << "1 min observed \u00B7 partial"
           << "Recorded time includes idle time; gaps aren't counted. Observations don't show which app caused "
              "pressure or how another computer would perform."
           << "Based on the system's memory pressure, not RAM used. Describes the recorded use only."
           << "Made with Tidewatcher on Mar 5, 2025.";
  EXPECT_EQ(strings(content.textLines()), strings(expected));
  EXPECT_EQ(content.timeline, std::vector<PressureTimeline::State>{PressureTimeline::State::normal});
  EXPECT_TRUE(content.includesAppNames);
}

TEST(ReportShareContentTest, CoverageNotesNameAFigureNeverReadOnce) {
  // Records 2 h on each of Mar 4 and Mar 5, 4 h in all. Swap and CPU cover all of it and so need
  // no note; the GPU has either one hour on the second day or nothing.
  const auto notesOf = [](bool gpuOnSecondDay) {
    HistoryReport report = emptyReport(utc, HistoryRange::last(7), now);
    for (std::size_t day = 5; day < 7; ++day) {
      UsageTotals totals = pressure(2 * hour);
      totals.swap.counterSeconds = 2 * hour;
      totals.cpu = {2 * hour, 0.2 * 2 * hour, 0, 0.5};
      if (gpuOnSecondDay && day == 6) totals.gpu = {hour, 0.1 * hour, 0, 0.3};
      record(report, day, totals);
    }
    return strings(build(report).notes);
  };
  const std::string early =
      "Early sample: readings on 2 days so far, which may not reflect how this computer is usually used.";
  struct Case {
    const char* name;
    bool gpuRead;
    std::vector<std::string> notes;
  };
  // A figure read for part of the time is listed under coverage, 1 h of 4 h. One that was never
  // read gets its own sentence instead, not a coverage of zero as well.
  const std::vector<Case> cases{
      {"GPU read for an hour",
       true,
       {early, "Coverage: GPU 1 h of 4 h recorded.", "Thermal state: not read on this computer."}},
      {"GPU never read",
       false,
       {early, "GPU: not read on this computer.", "Thermal state: not read on this computer."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(notesOf(c.gpuRead), c.notes);
  }
}

TEST(ReportShareContentTest, AppSectionNotes) {
  struct Case {
    const char* name;
    Sheet sheet;
    bool truncated;
    QStringList notes;
  };
  // Runs from midnight to midnight, so it holds the minute at 8 PM on Mar 4 that every case adds.
  const DateInterval mar4{at(utc, 2025, 3, 4), at(utc, 2025, 3, 5)};
  const QString since = "App history recorded since Mar 4, 2025.";
  const QString scoped = "Only these app lists use this scope; the system figures cover every day shown.";
  // The start date comes first, followed by the notes on scope, recording and dropped observations
  // that apply. Pausing all history and switching off only app usage have different wordings.
  const std::vector<Case> cases{
      {"recording", {}, false, {since}},
      {"selected day", {.appInterval = mar4, .appScope = "Mar 4"}, false, {since, scoped}},
      {"history paused",
       {.recording = false},
       false,
       {since, "App recording is paused with Usage History. Existing observations are kept."}},
      {"app usage off",
       {.appIncluded = false},
       true,
       {since, "App recording is off. Existing observations are kept.",
        "Some app observations were dropped while saving was unavailable."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HistoryReport report = todayOnly(1);
    // The app history begins a day before the only system readings, which shows that the "since"
    // date is taken from app minutes.
    addAppMinute(report, at(utc, 2025, 3, 4, 20), coverageRow(60));
    addAppMinute(report, at(utc, 2025, 3, 4, 20), appRow("chat", "Chat", 60, 200.0 * mebibyte, 60, 3, 60));
    report.apps.truncated = c.truncated;
    const Content content = build(report, c.sheet);
    const auto* lists = std::get_if<Content::Lists>(&content.apps);
    // Lists must be there even with app usage off: observations that were already saved stay
    // visible, and the switch only adds a note.
    ASSERT_TRUE(lists);
    EXPECT_EQ(lists->scope, c.sheet.appInterval ? "Apps: Mar 4 (selected day)" : "Apps: whole period");
    EXPECT_EQ(lists->notes, c.notes);
  }
}

TEST(ReportShareContentTest, EmptyListsSayWhy) {
  // App time was recorded on Mar 4 but no app had readings; Mar 3 has no app time at all.
  HistoryReport report = todayOnly(1);
  addAppMinute(report, at(utc, 2025, 3, 4, 20), coverageRow(60));
  // Lies outside both tested days, so it must not turn up in either list.
  addAppMinute(report, at(utc, 2025, 3, 5, 9), appRow("chat", "Chat", 60, 200.0 * mebibyte, 60, 3, 60));
  struct Case {
    int day;
    bool recording;
    const char* empty;
  };
  // Covered time without app rows means the measurements were unavailable. Without covered time it
  // counts as no observations, and recording decides whether the text says "yet".
  const Case cases[] = {
      {4, true, "App measurements are unavailable in this scope."},
      {3, true, "No app observations yet in this scope. Readings begin after about 15 seconds."},
      {3, false, "No app observations in this scope."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.empty);
    const DateInterval day{at(utc, 2025, 3, c.day), at(utc, 2025, 3, c.day + 1)};
    const Content content = build(report, {.recording = c.recording, .appInterval = day, .appScope = "that day"});
    const auto* lists = std::get_if<Content::Lists>(&content.apps);
    ASSERT_TRUE(lists);
    // The memory and CPU lists both stay in place, and each carries the reason it is empty.
    ASSERT_EQ(lists->lists.size(), 2U);
    for (const Content::AppList& list : lists->lists) {
      EXPECT_TRUE(list.rows.empty());
      EXPECT_EQ(list.empty, QString::fromUtf8(c.empty));
    }
  }
}

TEST(ReportShareContentTest, AppNamesLeftOut) {
  HistoryReport report = todayOnly(1);
  addAppMinute(report, at(utc, 2025, 3, 5, 9), coverageRow(60));
  addAppMinute(report, at(utc, 2025, 3, 5, 9), appRow("chat", "Chat", 60, 200.0 * mebibyte, 60, 3, 60));
  const Content content = build(report, {.includeAppNames = false});
  EXPECT_FALSE(content.includesAppNames);
  // Leaving names out keeps the scope and the start date of the app history but drops the rows.
  // The section heading goes too, as the text lines below show.
  EXPECT_EQ(content.apps,
            Content::Apps(Content::Excluded{"Apps: whole period", {"App history recorded since Mar 5, 2025."}}));
  const QStringList lines = content.textLines();
  EXPECT_TRUE(lines.contains("App names and icons aren't included in this image."));
  EXPECT_FALSE(lines.contains("Apps using resources"));
  EXPECT_FALSE(lines.contains("Chat"));
}

TEST(ReportShareContentTest, ListsKeepFiveAppsAndNotePartialOnce) {
  HistoryReport report = todayOnly(1);
  const Date start = at(utc, 2025, 3, 5, 9);
  addAppMinute(report, start, coverageRow(60));
  // Memory grows from 100 to 106 and CPU time from 10 s to 16 s, so App 6 leads both lists and
  // Apps 0 and 1 fall outside the five kept.
  for (int i = 0; i < 7; ++i) {
    AppUsageRow row = appRow(QStringLiteral("app-%1").arg(i), QStringLiteral("App %1").arg(i), 60,
                             (100.0 + i) * mebibyte, 60, 10.0 + i, 60);
    // Even numbers are partial, which leaves Apps 2, 4 and 6 among the rows kept. The note must
    // still appear once, not once per row or per list.
    row.totals.memoryPartialSeconds = i % 2 == 0 ? 5 : 0;
    addAppMinute(report, start, row);
  }
  const Content content = build(report);
  const auto* lists = std::get_if<Content::Lists>(&content.apps);
  ASSERT_TRUE(lists);
  ASSERT_EQ(lists->lists.size(), 2U);
  EXPECT_EQ(lists->lists[0].rows.size(), 5U);
  EXPECT_EQ(lists->lists[0].rows.front().name, "App 6");
  EXPECT_EQ(lists->lists[1].rows.size(), 5U);
  EXPECT_EQ(lists->notes.count(QStringLiteral(
                "\u201CPartial\u201D: some helper processes or intervals of that app couldn't be read, so its figure "
                "covers only what was observed.")),
            1);
  EXPECT_TRUE(lists->notes.last().startsWith(QStringLiteral("\u201CPartial\u201D")));
}

TEST(ReportShareContentTest, ShiftedDaysNoteInBothCases) {
  HistoryReport recorded = todayOnly(1);
  // The flag belongs to the app data, but its note closes the general notes, with or without
  // system history.
  recorded.apps.hasShiftedDays = true;
  EXPECT_EQ(build(recorded).notes.last(), HistorySummary::shiftedDaysNote());

  HistoryReport empty = emptyReport(utc, HistoryRange::last(30), now);
  empty.apps.hasShiftedDays = true;
  EXPECT_EQ(build(empty).notes, (QStringList{"Nothing recorded yet.", HistorySummary::shiftedDaysNote()}));
}

}  // namespace
}  // namespace tw
