#pragma once

#include <gtest/gtest.h>

#include <QTimeZone>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "history/RawSQLite.h"
#include "history/clock/HistoryRetention.h"
#include "history/values/HistoryWindow.h"
#include "platform/Date.h"

namespace tw::test {

// The table of clock cases, played through the recorder and store on the manual clock and as
// scenario scripts. Each case starts after three hours recorded every 5 s from noon UTC (the 180
// real minutes) and ends with running time; its figures are the real minutes kept and the minutes
// recorded in the case's last `window` seconds.
struct ClockCaseStep {
  enum class Kind {
    run,            // the program runs for `seconds`
    clockStep,      // the user sets the wall clock by `seconds`; the program runs `noticeAfter` seconds before the
                    // clock-change notice, or gets none (`noNotice`): it sees the step in its readings first
    restart,        // the program quits and starts again at once on the same history
    sleep,          // asleep for `seconds`; awake, the program runs `noticeAfter` seconds before the wake notice
    start,          // the program quits and the machine is off for `seconds`; it boots again and the program starts,
                    // its clock `offset` seconds off the real time
    takeover,       // a copy whose clock is `offset` seconds off starts while this one runs; this one quits, and the
                    // copy goes on with the history
    failedStart,    // as start, but the history folder cannot be used at the start; it can again after the program
                    // has run `noticeAfter` seconds
    appUsage,       // "Include app usage" is switched on (`offset` 1) or off (0)
    failedRun,      // as start, but the history folder cannot be used while the program runs `noticeAfter` seconds
                    // and quits; it starts again at once, the folder back
    deleteHistory,  // the user deletes the history
    synchronized,   // the system says the clock is set from a time server (`offset` 1) or stops saying it (0)
  };
  Kind kind;
  double seconds = 0;
  double noticeAfter = 0;
  double offset = 0;
};

// A clock step whose notice never comes, as when a virtual machine is restored.
inline constexpr double noNotice = -1;

inline constexpr double clockCaseSetup = 3 * 3600;
inline constexpr double clockCaseWindow = 1800;

// Spans in seconds, for writing steps.
namespace clockSpans {
inline constexpr double minute = 60;
inline constexpr double hour = 3600;
inline constexpr double day = 24 * hour;
inline constexpr double year = 365 * day;
}  // namespace clockSpans

struct ClockCase {
  std::string name;
  std::vector<ClockCaseStep> steps;
  int kept;           // of the 180 real minutes
  int recordedAfter;  // minutes recorded in the last `window` seconds
  double window = clockCaseWindow;
};

inline void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }

inline std::string clockCaseTestName(const ::testing::TestParamInfo<ClockCase>& info) {
  std::string name;
  for (const char ch : info.param.name) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
}

inline std::vector<ClockCase> clockCases() {
  using Kind = ClockCaseStep::Kind;
  constexpr double minute = 60;
  constexpr double hour = 3600;
  constexpr double twoYears = 63072000;
  const ClockCaseStep last30{Kind::run, clockCaseWindow};
  std::vector<ClockCase> cases;

  // Two years ahead, then set right, restarted while still ahead, or restarted and then set right.
  // However long it holds, a step seen while running deletes nothing; set right, the clock is
  // recorded against at once.
  const struct {
    const char* held;
    double seconds;
    int kept;
    int recordedSetRight;
  } aheads[] = {{"5 min", 5 * minute, 180, 30},
                {"11 min", 11 * minute, 180, 30},
                {"23 h", 23 * hour, 180, 30},
                {"25 h", 25 * hour, 180, 30}};
  for (const auto& ahead : aheads) {
    const std::string name = std::string("+2 years held ") + ahead.held;
    const ClockCaseStep step{Kind::clockStep, twoYears};
    const ClockCaseStep held{Kind::run, ahead.seconds};
    const ClockCaseStep back{Kind::clockStep, -twoYears};
    const ClockCaseStep restart{Kind::restart};
    cases.push_back({name + ", set right", {step, held, back, last30}, ahead.kept, ahead.recordedSetRight});
    cases.push_back({name + ", restart while ahead", {step, held, restart, last30}, ahead.kept, 30});
    cases.push_back({name + ", restart, set right",
                     {step, held, restart, {Kind::run, minute}, back, last30},
                     ahead.kept,
                     ahead.recordedSetRight});
  }

  // Set more than a day back while running: doubted, the clock gives up nothing, whatever it holds, and
  // records at once at its own time. (A start that far behind is behind for certain: it records
  // nothing; the random sequences and the dispute cases play those.)
  const struct {
    const char* name;
    double behind;
    double held;
    int kept;
    int recordedAfter;
  } behinds[] = {{"25 h behind, held 1 h", 25 * hour, hour, 180, 30},
                 {"25 h behind, held 25 h", 25 * hour, 25 * hour, 180, 30},
                 {"2 years behind, held 1 h", twoYears, hour, 180, 30},
                 {"2 years behind, held 25 h", twoYears, 25 * hour, 180, 30}};
  for (const auto& behind : behinds) {
    cases.push_back({behind.name,
                     {{Kind::clockStep, -behind.behind}, {Kind::run, behind.held}, last30},
                     behind.kept,
                     behind.recordedAfter});
  }
  cases.push_back(
      {"2 years behind, held 12 h, restart, 13 h more",
       {{Kind::clockStep, -twoYears}, {Kind::run, 12 * hour}, {Kind::restart}, {Kind::run, 13 * hour}, last30},
       180,
       30});

  // Time asleep is time held: a sleep is never a step, whenever the wake notice comes.
  for (const int days : {2, 7}) {
    const std::string name = "sleep " + std::to_string(days) + " days, wake notice ";
    const double asleep = days * 24 * hour;
    cases.push_back({name + "first", {{Kind::sleep, asleep}, last30}, 180, 30});
    cases.push_back({name + "10 min late",
                     {{Kind::sleep, asleep, 10 * minute}, {Kind::run, clockCaseWindow - 10 * minute}},
                     180,
                     30});
  }

  // Held time is running time: a clock a year ahead, held while the machine sleeps two nights, is not
  // believed, and folds nothing.
  for (const int hours : {25, 49}) {
    cases.push_back(
        {"+1 year, asleep " + std::to_string(hours) + " h",
         {{Kind::run, 10 * minute}, {Kind::clockStep, clockSpans::year}, {Kind::sleep, hours * hour}, last30},
         180,
         30});
  }

  // A start long after the last recorded minute may be a clock found far ahead, and is held back
  // for a day; a wrong clock set right within that day is still believed at once, from a step seen
  // while running, at a start or by a copy that took the history over.
  const struct {
    const char* name;
    double seconds;
  } gaps[] = {{"5 h", 5 * hour}, {"32 h", 32 * hour}, {"a week", 7 * 24 * hour}};
  for (const auto& gap : gaps) {
    const std::string after = std::string("start ") + gap.name + " after";
    const ClockCaseStep start{Kind::start, gap.seconds};
    const ClockCaseStep anHour{Kind::run, hour};
    const ClockCaseStep fiveMinutes{Kind::run, 5 * minute};
    const ClockCaseStep step{Kind::clockStep, twoYears};
    const ClockCaseStep back{Kind::clockStep, -twoYears};
    const ClockCaseStep held{Kind::run, 11 * minute};
    cases.push_back(
        {after + ", +2 years held 11 min, set right", {start, anHour, step, held, back, anHour}, 180, 60, hour});
    cases.push_back({after + ", +2 years held 30 min, set right",
                     {start, anHour, step, {Kind::run, 30 * minute}, back, anHour},
                     180,
                     60,
                     hour});
    cases.push_back({after + ", +2 years held 11 min, set right, 25 h more",
                     {start, anHour, step, held, back, anHour, {Kind::run, 25 * hour}},
                     180,
                     1500,
                     25 * hour});
    cases.push_back({after + ", a start at +2 years, a start with the right clock",
                     {start, fiveMinutes, {Kind::start, 0, 0, twoYears}, fiveMinutes, {Kind::start}, anHour},
                     180,
                     60,
                     hour});
    cases.push_back(
        {after + ", a copy 2 years ahead takes over, a start with the right clock",
         {start, fiveMinutes, {Kind::takeover, 0, 0, twoYears}, {Kind::run, 30 * minute}, {Kind::start}, last30},
         180,
         30});
  }
  // A start long after, with the clock still two years ahead: the time between may have passed, so
  // setting the clock right from two years ahead is still believed at once.
  cases.push_back({"+2 years held 1 h, a start 2 days later still ahead, set right",
                   {{Kind::clockStep, twoYears},
                    {Kind::run, hour},
                    {Kind::start, 2 * 24 * hour, 0, twoYears},
                    {Kind::run, 5 * minute},
                    {Kind::clockStep, -twoYears},
                    {Kind::run, hour}},
                   180,
                   60,
                   hour});
  // A long sleep is no step: nothing is held back by it.
  cases.push_back({"sleep 32 h, +2 years held 11 min, set right",
                   {{Kind::sleep, 32 * hour},
                    {Kind::run, hour},
                    {Kind::clockStep, twoYears},
                    {Kind::run, 11 * minute},
                    {Kind::clockStep, -twoYears},
                    {Kind::run, hour}},
                   180,
                   60,
                   hour});
  // Found by random sequences: a start never believes a clock by its date, and a clock set right
  // to anywhere not behind what believed clocks recorded records at once, whatever came before.
  const ClockCaseStep threeDaysAheadOfTwoYears{Kind::start, 5 * hour, 0, twoYears + 3 * 24 * hour};
  cases.push_back(
      {"a start 2 years ahead, a start 4 days behind it still ahead",
       {threeDaysAheadOfTwoYears, {Kind::run, 10 * minute}, {Kind::start, 0, 0, twoYears - 24 * hour}, last30},
       180,
       30});
  cases.push_back({"a start 32 h after 2 days ahead, set right",
                   {{Kind::start, 32 * hour, 0, 2 * 24 * hour},
                    {Kind::run, 10 * minute},
                    {Kind::clockStep, -2 * 24 * hour},
                    {Kind::run, hour}},
                   180,
                   60,
                   hour});
  for (const double second : {twoYears, -1.0}) {
    // Two steps on a doubted clock, then set right: +2 days and +2 years, or +2 years twice.
    const double first = second > 0 ? 2 * 24 * hour : twoYears;
    const double again = second > 0 ? second : twoYears;
    cases.push_back({second > 0 ? "a start 32 h after, +2 days, +2 years, set right"
                                : "a start 32 h after, +2 years twice, set right",
                     {{Kind::start, 32 * hour},
                      {Kind::run, hour},
                      {Kind::clockStep, first},
                      {Kind::run, 11 * minute},
                      {Kind::clockStep, again},
                      {Kind::run, 11 * minute},
                      {Kind::clockStep, -first - again},
                      {Kind::run, 2 * hour}},
                     180,
                     120,
                     2 * hour});
  }
  cases.push_back({"25 h behind, +2 years and back, set right",
                   {{Kind::start, 5 * hour},
                    {Kind::run, hour},
                    {Kind::clockStep, -25 * hour},
                    {Kind::run, 30 * minute},
                    {Kind::clockStep, twoYears},
                    {Kind::run, 11 * minute},
                    {Kind::clockStep, -twoYears},
                    {Kind::run, 10 * minute},
                    {Kind::clockStep, 25 * hour},
                    {Kind::run, hour}},
                   180,
                   60,
                   hour});
  return cases;
}

// The wall clock at the end of a case played from `start`: the real time, and how far the clock is
// off it.
inline Date clockCaseEnd(const ClockCase& c, Date start) {
  using Kind = ClockCaseStep::Kind;
  Date real = start + clockCaseSetup;
  double off = 0;
  for (const ClockCaseStep& step : c.steps) {
    switch (step.kind) {
      case Kind::clockStep:
        off += step.seconds;
        real = real + std::max(step.noticeAfter, 0.0);
        break;
      case Kind::start:
      case Kind::takeover:
        real = real + step.seconds;
        off = step.offset;
        break;
      case Kind::failedStart:
      case Kind::failedRun:
        real = real + step.seconds + step.noticeAfter;
        off = step.offset;
        break;
      default: real = real + step.seconds + step.noticeAfter; break;
    }
  }
  return real + off;
}

struct ClockCaseFigures {
  int kept = 0;
  int recordedAfter = 0;
  int appKept = 0;
  int appRecordedAfter = 0;
  // The clock was believed at the last reading: retention goes by it.
  bool released = false;
  // Rows older than the year or the minute detail kept, or more than an hour ahead of the clock.
  std::int64_t rowsBeyondRetention = 0;
  // Rows more than an hour ahead of the clock.
  std::int64_t rowsAhead = 0;
  double largestMinute = 0;
};

// Read from the history file at `path` after a case played from `start`.
inline ClockCaseFigures clockCaseFigures(const QString& path, Date start, Date end, double window) {
  RawSQLite db(path);
  const std::int64_t first = start.minuteFloor();
  const std::int64_t last = first + static_cast<std::int64_t>(clockCaseSetup / 60);
  const QString recent =
      QStringLiteral("minute BETWEEN %1 AND %2").arg((end - window).minuteFloor()).arg(end.minuteFloor());
  const auto count = [&](const QString& sql) { return static_cast<int>(db.integer(sql).value_or(0)); };
  const auto minutes = [&](const QString& sql) { return static_cast<int>(std::lround(db.real(sql).value_or(0) / 60)); };
  const QString coverage = QStringLiteral("app_minutes m JOIN apps a ON a.id = m.app WHERE a.bundle = ''");

  ClockCaseFigures figures;
  // Kept: stored, or kept aside.
  figures.kept = count(QStringLiteral("SELECT count(DISTINCT minute) FROM (SELECT minute FROM minutes UNION ALL SELECT "
                                      "minute FROM aside_minutes) WHERE minute >= %1 AND minute < %2")
                           .arg(first)
                           .arg(last));
  figures.recordedAfter = minutes(QStringLiteral("SELECT sum(observed_s) FROM minutes WHERE %1").arg(recent));
  figures.appKept =
      count(QStringLiteral("SELECT count(DISTINCT m.minute) FROM (SELECT minute, app FROM app_minutes UNION "
                           "ALL SELECT minute, app FROM aside_app_minutes) m JOIN apps a ON a.id = m.app "
                           "WHERE a.bundle = '' AND m.minute >= %1 AND m.minute < %2")
                .arg(first)
                .arg(last));
  figures.appRecordedAfter = minutes(QStringLiteral("SELECT sum(m.observed) FROM %1 AND m.%2").arg(coverage, recent));
  const double readAt = db.real(QStringLiteral("SELECT value FROM meta WHERE key = 16")).value_or(0);
  const double believedAt = db.real(QStringLiteral("SELECT value FROM meta WHERE key = 17")).value_or(0);
  figures.released = std::abs(readAt - believedAt) <= 86400;
  const QTimeZone utc = QTimeZone::utc();
  const std::int64_t detailStart = HistoryRetention::detailStartMinute(end, utc);
  const std::int64_t limit = (end + HistoryRetention::aheadLimitSeconds).minuteFloor();
  const std::int64_t keepFrom = HistoryWindow::retentionStart(end, utc).value().minuteCeil();
  figures.rowsAhead = count(QStringLiteral("SELECT count(*) FROM minutes WHERE minute >= %1").arg(limit)) +
                      count(QStringLiteral("SELECT count(*) FROM app_minutes WHERE minute >= %1").arg(limit));
  figures.rowsBeyondRetention =
      count(QStringLiteral("SELECT count(*) FROM minutes WHERE minute < %1 OR minute >= %2")
                .arg(detailStart)
                .arg(limit)) +
      count(QStringLiteral("SELECT count(*) FROM app_minutes WHERE minute < %1 OR minute >= %2")
                .arg(detailStart)
                .arg(limit)) +
      count(QStringLiteral("SELECT count(*) FROM day_summaries WHERE end_minute <= %1 OR end_minute > %2")
                .arg(keepFrom)
                .arg(limit));
  figures.largestMinute = db.real(QStringLiteral("SELECT coalesce(max(observed_s), 0) FROM minutes")).value_or(0);
  return figures;
}

// Whichever way a case was played, its file shows the case's figures; the app minutes follow the
// system minutes; once recording goes on, no row the wrong clock dated lies ahead of the clock;
// once nothing is held back, no row lies beyond what retention keeps; and no minute holds more
// than 60 s.
inline void expectClockCaseFigures(const ClockCase& c, const ClockCaseFigures& figures) {
  EXPECT_EQ(figures.kept, c.kept);
  EXPECT_EQ(figures.recordedAfter, c.recordedAfter);
  EXPECT_EQ(figures.appKept, c.kept);
  EXPECT_EQ(figures.appRecordedAfter, c.recordedAfter);
  if (figures.recordedAfter > 0) {
    EXPECT_EQ(figures.rowsAhead, 0);
  }
  if (figures.released) {
    EXPECT_EQ(figures.rowsBeyondRetention, 0);
  }
  EXPECT_LE(figures.largestMinute, 60 + 1e-9);
}

}  // namespace tw::test
