/*
 * Checks how a workflow's recorded time is judged and put into words. The workflow helper builds
 * the input from plain numbers, WorkflowAdvice is constructed from it, and its level, summary text
 * and peak session are compared with tables of cases. Many cases sit right at a limit, so a
 * changed threshold or comparison shows up as a failing row. The expected texts hold formatted
 * dates, which is why zone and locale are fixed for the whole file.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <QTimeZone>
#include <optional>
#include <vector>

#include "analysis/WorkflowAdvice.h"

namespace tw {
namespace {

// Session starts are built in this zone and printed in it through dates, so the expected "3:41 PM"
// does not depend on the machine's own settings.
const QTimeZone berlin("Europe/Berlin");
const Format::ReportDates dates{berlin, QLocale(QLocale::English, QLocale::UnitedStates)};

// Sessions a day apart, the first on 3 March 2025 at 15:41 in Berlin.
Date sessionStart(int index) {
  // The index is added to the day of the month, which gives a valid date up to index 28, 31 March.
  return Date::fromSeconds(
      static_cast<double>(QDateTime(QDate(2025, 3, 3 + index), QTime(15, 41), berlin).toSecsSinceEpoch()));
}

// Times are in seconds except for minutes: 720 minutes with 18000 s known is 5 h of 12 h. The
// totals are taken as passed and not summed from the sessions, so a case can have elevated time
// that belongs to no session, as older days kept as daily totals do.
WorkflowReport::Workflow workflow(int minutes, double known, double elevated, double critical,
                                  const std::vector<double>& sessionElevated, int summarizedDays = 0) {
  WorkflowReport::Workflow result;
  result.category = WorkflowCategory::development;
  result.minutes = minutes;
  result.known = known;
  result.elevated = elevated;
  result.critical = critical;
  result.summarizedDays = summarizedDays;
  for (std::size_t i = 0; i < sessionElevated.size(); ++i) {
    WorkflowReport::Session session;
    session.category = WorkflowCategory::development;
    session.start = sessionStart(static_cast<int>(i));
    session.minutes = 30;
    session.elevated = sessionElevated[i];
    result.sessions.push_back(session);
  }
  return result;
}

using Level = WorkflowAdvice::Level;

// Each row is meant to fail one condition or just pass it, so the rows follow the order in which
// the levels are told apart, from too little data to repeated pressure.
TEST(WorkflowAdviceTest, LevelsAndParagraphs) {
  struct Case {
    const char* name;
    WorkflowReport::Workflow workflow;
    Level level;
    QString text;
  };
  // Some limits in numbers: 180 s elevated of 36000 s is 0.5%, which counts as no shortage with
  // 299 s critical. With 300 s critical the workflow is judged further, although 300 s elevated is
  // still under 1%. A session with 3000 of 4000 s holds exactly 75% and is already unusual. In the
  // row with 1200 s elevated, the largest session has 400 s, a third, and is not singled out.
  const std::vector<Case> cases{
      {"too little of the time known", workflow(720, 18000, 0, 0, {0, 0}), Level::learning,
       "Only 5 h of 12 h had a known pressure state, too little to assess."},
      {"one recent session and older days", workflow(600, 20000, 0, 0, {0}, 3), Level::learning,
       "10 h recorded; older days keep daily totals only, so an assessment needs recent sessions."},
      {"one session", workflow(30, 1800, 0, 0, {0}), Level::learning,
       "30 min in 1 session so far. An assessment needs at least 1 h with known memory pressure across 2 "
       "sessions."},
      {"too little known over older days", workflow(60, 1800, 0, 0, {0, 0}, 2), Level::learning,
       "1 h in 2 recent sessions plus 2 older days kept as daily totals so far. An assessment needs at least 1 h "
       "with known memory pressure across 2 sessions."},
      {"pressure free", workflow(120, 7200, 0, 0, {0, 0}), Level::noShortage,
       "No elevated memory pressure in 2 h with a known state, from 2 sessions."},
      {"elevated below one percent, 299 s critical", workflow(600, 36000, 180, 299, {180, 0}, 1), Level::noShortage,
       "Memory pressure was normal for >99% of 10 h with a known state (elevated for 3 min), from 2 recent "
       "sessions plus 1 older day kept as daily totals."},
      {"300 s critical is judged further", workflow(600, 36000, 300, 300, {300, 0}), Level::unusualSession,
       "The session from Mar 3, 3:41\u202FPM held 100% of the elevated time in this period. Review it before "
       "drawing conclusions about this work."},
      {"peak session holds exactly three quarters", workflow(600, 36000, 4000, 0, {500, 3000, 500}),
       Level::unusualSession,
       "The session from Mar 4, 3:41\u202FPM held 75% of the elevated time in this period. Review it before "
       "drawing conclusions about this work."},
      {"one session with pressure", workflow(600, 36000, 1200, 0, {400, 100, 100, 200}), Level::somePressure,
       "Elevated for 3% of 10 h known, from 4 sessions, without a clear pattern yet."},
      {"two sessions with pressure", workflow(600, 36000, 1200, 0, {400, 400, 400}), Level::repeated,
       "Elevated in 3 of 3 sessions (3% of 10 h known). Review those sessions' programs for unusual behaviour "
       "first; more RAM only matters if this is necessary, typical work."},
      {"repeated with older days", workflow(600, 36000, 1200, 0, {400, 400, 400}, 1), Level::repeated,
       "Elevated in 3 of 3 recent sessions (3% of 10 h known in this period, 1 older day included). Review those "
       "sessions' programs for unusual behaviour first; more RAM only matters if this is necessary, typical "
       "work."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WorkflowAdvice advice(c.workflow);
    EXPECT_EQ(advice.level, c.level);
    EXPECT_EQ(advice.summary(c.workflow, dates), c.text);
  }
}

// The peak is missing only when there are no sessions. With sessions but no elevated time, the
// first one is still the peak, with a share of 0.
TEST(WorkflowAdviceTest, PeakSessionAndPressuredSessions) {
  struct Case {
    const char* name;
    std::vector<double> sessions;
    double elevated;
    int withPressure;
    std::optional<int> peak;
    double share;
  };
  // With 299, 400 and 400 s, two sessions count as pressured because 299 s is too short. The peak
  // is index 1, the earlier of the two equal ones, and its share is 400 of 1099 s, about 36%. In
  // the last row the 500 s lie outside the sessions, so the share is 0 of 500.
  for (const Case& c : {Case{"no sessions", {}, 0, 0, std::nullopt, 0}, Case{"no elevated time", {0, 0}, 0, 0, 0, 0},
                        Case{"equal sessions keep the oldest", {299, 400, 400}, 1099, 2, 1, 400 / 1099.0},
                        Case{"elevated time only in day rows", {0, 0}, 500, 0, 0, 0}}) {
    SCOPED_TRACE(c.name);
    const WorkflowReport::Workflow subject = workflow(600, 36000, c.elevated, 0, c.sessions);
    const WorkflowAdvice advice(subject);
    EXPECT_EQ(advice.pressureFree, c.elevated == 0);
    EXPECT_EQ(advice.sessionsWithPressure, c.withPressure);
    // This must hold before the peak is read below, or an empty optional would be dereferenced.
    ASSERT_EQ(advice.peakSession.has_value(), c.peak.has_value());
    if (c.peak) {
      // The helper starts sessions on different days, so the start time alone tells which one was
      // chosen.
      EXPECT_EQ(advice.peakSession->start, sessionStart(*c.peak));
    }
    // A share computed as 0 / 0 would be NaN and fail here, so the rows without elevated time also
    // require a plain 0.
    EXPECT_DOUBLE_EQ(advice.peakShare, c.share);
  }
  // Critical time alone is pressure too.
  EXPECT_FALSE(WorkflowAdvice(workflow(600, 36000, 0, 10, {0, 0})).pressureFree);
}

}  // namespace
}  // namespace tw
