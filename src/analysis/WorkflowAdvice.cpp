/*
 * Judges one workflow by how its elevated memory pressure is spread over its sessions, then words
 * the result. The constructor finds the session with the most elevated time, counts the pressured
 * ones and settles on a level. summary() picks its sentence from that level but reads the figures
 * again from the workflow it is given, so both calls must get the same workflow.
 */
#include "analysis/WorkflowAdvice.h"

#include "sampling/Format.h"

namespace tw {

namespace {

// A session counts as one with pressure from five minutes of elevated time on.
constexpr double pressuredSessionSeconds = 300;
// Judging needs an hour with a known pressure state spread over more than one session, and known
// state for at least half of the recorded time.
constexpr double minimumKnownSeconds = 3600;
constexpr int minimumSessions = 2;
constexpr double minimumKnownCoverage = 0.5;
// The RAM verdict's threshold for "tight": below it, and with less critical time than this, there
// is no shortage.
constexpr double tightShare = 0.01;
constexpr double tightCriticalSeconds = 300;
// One session holding this much of the elevated time is a concentration there.
constexpr double concentrationShare = 0.75;

// For example, two sessions over 120 minutes with 3600 s known just pass: 3600 / 7200 is 0.5. The
// test for at least one minute comes before the division and keeps it from dividing by zero.
bool assessable(const WorkflowReport::Workflow& workflow) {
  return workflow.known >= minimumKnownSeconds && static_cast<int>(workflow.sessions.size()) >= minimumSessions &&
         workflow.minutes >= 1 && workflow.known / (workflow.minutes * 60.0) >= minimumKnownCoverage;
}

// `one` is the complete singular phrase with its number, while `many` is only the noun and gets
// the count put before it.
QString counted(qsizetype count, const char* one, const char* many) {
  if (count == 1) return QString::fromLatin1(one);
  return QString::number(count) + QLatin1Char(' ') + QString::fromLatin1(many);
}

}  // namespace

WorkflowAdvice::WorkflowAdvice(const WorkflowReport::Workflow& workflow) {
  pressureFree = workflow.elevated == 0 && workflow.critical == 0;
  for (const WorkflowReport::Session& session : workflow.sessions) {
    if (session.elevated >= pressuredSessionSeconds) ++sessionsWithPressure;
    // Only a strictly larger value replaces the peak, so of equal sessions the one listed first
    // stays.
    if (!peakSession || session.elevated > peakSession->elevated) peakSession = session;
  }
  // The share is taken of the workflow's total, not of the sessions' sum, and is 0 when nothing
  // was elevated.
  peakShare = peakSession && workflow.elevated > 0 ? peakSession->elevated / workflow.elevated : 0;

  // Order matters: assessable() guarantees known time above zero for the division that follows.
  // With 36000 s known, 300 s elevated gives 0.008, no shortage if critical time is also under 300
  // s. With 400 s the share is 0.011: a session holding 320 s of it has 0.8 and is unusual, while
  // two of 200 s each reach neither 0.75 nor the 300 s mark and give some pressure.
  if (!assessable(workflow)) {
    level = Level::learning;
  } else if (workflow.elevated / workflow.known < tightShare && workflow.critical < tightCriticalSeconds) {
    level = Level::noShortage;
  } else if (peakShare >= concentrationShare) {
    level = Level::unusualSession;
  } else if (sessionsWithPressure < 2) {
    level = Level::somePressure;
  } else {
    level = Level::repeated;
  }
}

QString WorkflowAdvice::summary(const WorkflowReport::Workflow& workflow, const Format::ReportDates& dates) const {
  const qsizetype sessionCount = workflow.sessions.size();
  const QString sessions = counted(sessionCount, "1 session", "sessions");
  const QString recent = counted(sessionCount, "1 recent session", "recent sessions");
  const QString older = counted(workflow.summarizedDays, "1 older day", "older days");
  // Days kept as totals have no sessions of their own, so they are counted separately instead of
  // being added to the session count.
  const QString scope = workflow.summarizedDays == 0
                            ? sessions
                            : recent + QStringLiteral(" plus ") + older + QStringLiteral(" kept as daily totals");
  const QString known = Format::duration(workflow.known);
  const QString time = Format::duration(workflow.minutes * 60.0);
  const double share = workflow.known > 0 ? workflow.elevated / workflow.known : 0;

  switch (level) {
    case Level::noShortage:
      if (pressureFree) {
        return QStringLiteral("No elevated memory pressure in ") + known +
               QStringLiteral(" with a known state, from ") + scope + QStringLiteral(".");
      }
      return QStringLiteral("Memory pressure was normal for ") + Format::percentBounded(1 - share) +
             QStringLiteral(" of ") + known + QStringLiteral(" with a known state (elevated for ") +
             Format::duration(workflow.elevated) + QStringLiteral("), from ") + scope + QStringLiteral(".");
    case Level::learning:
      // Names low coverage as the obstacle once sessions and known time suffice. With 180 minutes
      // recorded and 3600 s known, half would be 5400 s, so this text is used.
      if (sessionCount > 1 && workflow.known >= minimumKnownSeconds &&
          (workflow.minutes == 0 || workflow.known < workflow.minutes * 60.0 * minimumKnownCoverage)) {
        return QStringLiteral("Only ") + known + QStringLiteral(" of ") + time +
               QStringLiteral(" had a known pressure state, too little to assess.");
      }
      // With at most one session, older days can't help reach the required two, so the text asks
      // for recent sessions.
      if (sessionCount <= 1 && workflow.summarizedDays >= 1) {
        return time +
               QStringLiteral(" recorded; older days keep daily totals only, so an assessment needs recent sessions.");
      }
      return time + QStringLiteral(" in ") + scope + QStringLiteral(" so far. An assessment needs at least ") +
             Format::duration(minimumKnownSeconds) + QStringLiteral(" with known memory pressure across ") +
             QString::number(minimumSessions) + QStringLiteral(" sessions.");
    case Level::repeated:
      // The count is set against sessions only, even when older days exist, because only sessions
      // were tested for pressure.
      return QStringLiteral("Elevated in ") + QString::number(sessionsWithPressure) + QStringLiteral(" of ") +
             (workflow.summarizedDays == 0 ? sessions : recent) + QStringLiteral(" (") + Format::percentBounded(share) +
             QStringLiteral(" of ") + known +
             (workflow.summarizedDays == 0
                  ? QStringLiteral(" known")
                  : QStringLiteral(" known in this period, ") + older + QStringLiteral(" included")) +
             QStringLiteral(
                 "). Review those sessions' programs for unusual behaviour first; more RAM only "
                 "matters if this is necessary, typical work.");
    case Level::unusualSession:
      return QStringLiteral("The session from ") +
             (peakSession ? dates.dayAndTime(peakSession->start) : QStringLiteral("One session")) +
             QStringLiteral(" held ") + Format::percentBounded(peakShare) +
             QStringLiteral(
                 " of the elevated time in this period. Review it before drawing conclusions about "
                 "this work.");
    case Level::somePressure:
      return QStringLiteral("Elevated for ") + Format::percentBounded(share) + QStringLiteral(" of ") + known +
             QStringLiteral(" known, from ") + scope + QStringLiteral(", without a clear pattern yet.");
  }
  return {};
}

}  // namespace tw
