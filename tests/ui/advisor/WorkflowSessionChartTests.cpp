#include <gtest/gtest.h>

#include "FakeReportRecorder.h"
#include "ui/advisor/WorkflowSessionChart.h"

namespace tw {
namespace {

constexpr Date kStart{1'700'000'000};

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
  const std::vector<Case> cases{
      {5 * 3600 + 59 * 60, F::hourMinute, "10:13\u202FPM"},
      {6 * 3600, F::dayMonthHour, "11/14, 10\u202FPM"},
      {3 * 86400, F::dayMonthHour, "11/14, 10\u202FPM"},
      {3 * 86400 + 1, F::dayMonth, "11/14"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.span);
    const std::vector<WorkflowReport::Session> sessions{session(0, 30, 0, 0), session(test.span, 30, 0, 0)};
    EXPECT_EQ(WorkflowSessionChart::axisDateFormat(sessions), test.format);
    EXPECT_EQ(WorkflowSessionChart::dateLabel(kStart, test.format, test::utcDates()), QString::fromUtf8(test.label));
    const std::vector<Date> ticks = WorkflowSessionChart::dateTicks(sessions, test::utcDates());
    EXPECT_GE(ticks.size(), 2u);
    EXPECT_LE(ticks.size(), 6u);
    for (const Date tick : ticks) EXPECT_EQ(std::fmod(tick.secondsSince1970, 3600), 0);
  }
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
  EXPECT_EQ(WorkflowSessionChart::minutesLabel(2.5), std::nullopt);
  const std::vector<double> ticks = WorkflowSessionChart::minuteTicks({session(0, 130, 0, 0), session(60, 20, 0, 0)});
  EXPECT_EQ(ticks, (std::vector<double>{0, 50, 100, 150}));
}

TEST(WorkflowSessionChartTest, SpokenLabel) {
  EXPECT_EQ(WorkflowSessionChart::accessibleLabel({session(0, 30, 600, 0), session(60, 30, 600, 0)}),
            "2 sessions over time, 0 with elevated memory pressure");
  EXPECT_EQ(WorkflowSessionChart::accessibleLabel({session(0, 30, 600, 10)}),
            "1 session over time, 1 with elevated memory pressure");
}

}  // namespace
}  // namespace tw
