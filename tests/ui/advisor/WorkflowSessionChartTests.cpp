/*
 * Checks the chart functions that turn sessions into colours, axis formats, ticks and spoken text,
 * all called without building a widget. Sessions are placed at offsets from one fixed start, and
 * dates are written with a fixed zone and locale, so the expected labels do not depend on the
 * machine. The time axis test chains the functions: the sessions give a format and a list of
 * ticks, and each tick is then written in that format.
 */
#include <gtest/gtest.h>

#include "FakeReportRecorder.h"
#include "ui/advisor/WorkflowSessionChart.h"

namespace tw {
namespace {

// This is 22:13:20 in UTC, which is no round time, so a round tick has to come after the first
// start rather than on it.
constexpr Date kStart{1'700'000'000};

// The offset is in seconds after kStart, while the session's length is in minutes. The category is
// the same throughout, as the expectations here do not vary it.
WorkflowReport::Session session(double offset, int minutes, double known, double elevated) {
  WorkflowReport::Session made{WorkflowCategory::development, kStart + offset, minutes};
  made.known = known;
  made.elevated = elevated;
  return made;
}

TEST(WorkflowSessionChartTest, SessionColours) {
  using Tone = WorkflowSessionChart::Tone;
  struct Case {
    double known;
    double elevated;
    Tone tone;
  };
  // The edge between orange and red lies at 50 of 1000 known, which is already red; 49 is still
  // orange. With nothing known the tone is gray even when elevated is 30, so known has to be
  // looked at before elevated.
  const std::vector<Case> cases{
      {1000, 50, {Style::NamedColor::red}},       {1000, 49, {Style::NamedColor::orange}},
      {1000, 0, {Style::NamedColor::green, 0.8}}, {0, 30, {Style::NamedColor::gray, 0.5}},
      {0, 0, {Style::NamedColor::gray, 0.5}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.elevated);
    EXPECT_EQ(WorkflowSessionChart::sessionTone(session(0, 30, test.known, test.elevated)), test.tone);
  }
}

TEST(WorkflowSessionChartTest, AxisFormatsBySpan) {
  using F = WorkflowSessionChart::DateFormat;
  struct Case {
    double span;
    F format;
    const char* label;  // of the first start, in UTC and US English (a narrow space before PM)
  };
  // Both edges are pinned from each side: 5 h 59 min still shows minutes and 6 h does not, while
  // exactly 3 days keeps the hour and one second more drops it.
  const std::vector<Case> cases{
      {5 * 3600 + 59 * 60, F::hourMinute, "10:13\u202FPM"},
      {6 * 3600, F::dayMonthHour, "11/14, 10\u202FPM"},
      {3 * 86400, F::dayMonthHour, "11/14, 10\u202FPM"},
      {3 * 86400 + 1, F::dayMonth, "11/14"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.span);
    // The span runs from the first start to the last start; the 30 minutes that the last session
    // goes on do not count. Otherwise the 5 h 59 min case would pass 6 h and change its format.
    const std::vector<WorkflowReport::Session> sessions{session(0, 30, 0, 0), session(test.span, 30, 0, 0)};
    EXPECT_EQ(WorkflowSessionChart::axisDateFormat(sessions), test.format);
    EXPECT_EQ(WorkflowSessionChart::dateLabel(kStart, test.format, test::utcDates()), QString::fromUtf8(test.label));
    const std::vector<Date> ticks = WorkflowSessionChart::dateTicks(sessions, test::utcDates());
    EXPECT_GE(ticks.size(), 2u);
    EXPECT_LE(ticks.size(), 6u);
    // Whole hours hold for these spans only because the shortest is almost 6 h. A span under an
    // hour gets quarter-hour ticks, as the 50 minute case further down shows.
    for (const Date tick : ticks) EXPECT_EQ(std::fmod(tick.secondsSince1970, 3600), 0);
  }
  // No sessions means no first or last start to take a span from, so the format falls back to the
  // one for short spans.
  EXPECT_EQ(WorkflowSessionChart::axisDateFormat({}), F::hourMinute);

  // A 24-hour locale keeps its clock; the C locale writes as English does.
  const Format::ReportDates british{QTimeZone::utc(), QLocale("en_GB")};
  const Format::ReportDates c{QTimeZone::utc(), QLocale::c()};
  EXPECT_EQ(WorkflowSessionChart::dateLabel(kStart, F::dayMonthHour, british), "14/11, 22");
  EXPECT_EQ(WorkflowSessionChart::dateLabel(kStart, F::dayMonth, british), "14/11");
  EXPECT_EQ(WorkflowSessionChart::dateLabel(kStart, F::dayMonth, c), "11/14");
}

TEST(WorkflowSessionChartTest, MinuteLabelsAndTicks) {
  EXPECT_EQ(WorkflowSessionChart::minutesLabel(120), "2 h");
  EXPECT_EQ(WorkflowSessionChart::minutesLabel(600), "10 h");
  EXPECT_EQ(WorkflowSessionChart::minutesLabel(90), "1 h 30 min");
  // Half a minute has no label, so callers get an empty optional and must handle it.
  EXPECT_EQ(WorkflowSessionChart::minutesLabel(2.5), std::nullopt);
}

// The leading axis steps by durations read at a glance, about three steps up to the longest session.
TEST(WorkflowSessionChartTest, DurationAxisStepsReadAtAGlance) {
  struct Case {
    int longest;
    QStringList labels;
  };
  // The last tick is the first step at or past the longest session: 130 min steps by 1 h and ends
  // at 3 h, 600 min steps by 6 h and ends at 12 h.
  const std::vector<Case> cases{
      {1, {"0 min", "1 min"}},
      {20, {"0 min", "10 min", "20 min"}},
      {45, {"0 min", "15 min", "30 min", "45 min"}},
      {90, {"0 min", "30 min", "1 h", "1 h 30 min"}},
      {130, {"0 min", "1 h", "2 h", "3 h"}},
      {300, {"0 min", "2 h", "4 h", "6 h"}},
      {600, {"0 min", "6 h", "12 h"}},
      {1000, {"0 min", "6 h", "12 h", "18 h"}},
      {3000, {"0 min", "24 h", "48 h", "72 h"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.longest);
    QStringList labels;
    // The second session is shorter or equal and comes last, so the axis must follow the longest
    // session, not the latest. A tick without a label would show as "?" and fail the comparison.
    for (const double tick : WorkflowSessionChart::minuteTicks({session(0, test.longest, 0, 0), session(60, 1, 0, 0)}))
      labels << WorkflowSessionChart::minutesLabel(tick).value_or("?");
    EXPECT_EQ(labels.join(" | ").toStdString(), test.labels.join(" | ").toStdString());
  }
}

// The time axis marks round clock times, or midnights, between the first and the last start.
TEST(WorkflowSessionChartTest, TimeAxisMarksRoundClockTimes) {
  struct Case {
    double span;
    QStringList labels;  // the first start is at 10:13 PM, UTC
  };
  // Ticks stay inside the span. Fifty minutes from 10:13 PM end at 11:03 PM, so 11:00 is the last
  // quarter hour; 26 h end at 12:13 AM two dates on, which still takes in that midnight. Ten days
  // get midnights five days apart.
  const std::vector<Case> cases{
      {50 * 60, {"10:15\u202FPM", "10:30\u202FPM", "10:45\u202FPM", "11:00\u202FPM"}},
      {5 * 3600 + 59 * 60, {"12:00\u202FAM", "2:00\u202FAM", "4:00\u202FAM"}},
      {26 * 3600, {"11/15, 12\u202FAM", "11/15, 12\u202FPM", "11/16, 12\u202FAM"}},
      {10 * 86400, {"11/19", "11/24"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.span);
    const std::vector<WorkflowReport::Session> sessions{session(0, 30, 0, 0), session(test.span, 30, 0, 0)};
    const WorkflowSessionChart::DateFormat format = WorkflowSessionChart::axisDateFormat(sessions);
    QStringList labels;
    for (const Date tick : WorkflowSessionChart::dateTicks(sessions, test::utcDates()))
      labels << WorkflowSessionChart::dateLabel(tick, format, test::utcDates());
    EXPECT_EQ(labels.join(" | ").toStdString(), test.labels.join(" | ").toStdString());
  }
}

TEST(WorkflowSessionChartTest, SpokenLabel) {
  EXPECT_EQ(WorkflowSessionChart::accessibleLabel({session(0, 30, 600, 0), session(60, 30, 600, 0)}),
            "2 sessions over time, 0 with elevated memory pressure");
  // One session is written in the singular, and a session counts as elevated as soon as it has
  // some elevated time, here 10 of 600.
  EXPECT_EQ(WorkflowSessionChart::accessibleLabel({session(0, 30, 600, 10)}),
            "1 session over time, 1 with elevated memory pressure");
}

}  // namespace
}  // namespace tw
