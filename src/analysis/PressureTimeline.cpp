/*
 * Grades each recorded day by the share of its known pressure time that was elevated and words the
 * grade for display. cells() walks the report's recorded days in order and has stateOf() judge
 * each one's totals; a Cell keeps that state beside the seconds it came from. Its texts are built
 * from these stored values alone, so the report isn't needed again.
 */
#include "analysis/PressureTimeline.h"

#include "analysis/MemoryVerdict.h"
#include "sampling/Format.h"

namespace tw::PressureTimeline {

namespace {

// The first match wins. Observed time is tested first so that a day with nothing recorded is
// missing rather than unknown.
State stateOf(const UsageTotals& totals) {
  const PressureDurations& pressure = totals.memory.pressure;
  const double known = pressure.known();
  if (!(totals.observedSeconds > 0)) return State::missing;
  // A day is judged only once it has enough known time, so no share is taken of too little.
  if (known < MemoryVerdict::knownDaySeconds) return State::unknown;
  const double share = pressure.elevated() / known;
  if (share >= MemoryVerdict::frequentShare) return State::frequent;
  // Long critical time makes a day tight even when its share is small.
  if (pressure.critical >= MemoryVerdict::tightCriticalSeconds || share >= MemoryVerdict::tightShare) {
    return State::tight;
  }
  return State::normal;
}

QString name(State state) {
  switch (state) {
    case State::missing: return QStringLiteral("Not recorded");
    case State::unknown: return QStringLiteral("Too little data");
    case State::normal: return QStringLiteral("Normal");
    case State::tight: return QStringLiteral("Some pressure");
    case State::frequent: return QStringLiteral("Frequent pressure");
  }
  return {};
}

}  // namespace

QString Cell::description(const Format::ReportDates& dates) const {
  return dates.weekday(day) + QStringLiteral(": ") + stateText();
}

QString Cell::stateText() const {
  QString text = name(state);
  // An unknown day shows how little time was known, or that none was; other states add elevated
  // and known time.
  if (state == State::unknown) {
    text += known > 0 ? QStringLiteral(" (only ") + Format::duration(known) + QStringLiteral(" with known pressure)")
                      : QStringLiteral(" (pressure state unknown)");
  } else if (known > 0) {
    text += QStringLiteral(", ") + Format::duration(elevated) + QStringLiteral(" elevated of ") +
            Format::duration(known) + QStringLiteral(" known");
  }
  if (isPartial) text += QStringLiteral(" (today, so far)");
  if (isSummarized) text += QStringLiteral("; daily summary only");
  return text;
}

std::vector<Cell> cells(const HistoryReport& report) {
  std::vector<Cell> result;
  for (const HistoryReport::Day& day : report.recordedDays()) {
    const PressureDurations& pressure = day.totals.memory.pressure;
    result.push_back({day.interval.start, stateOf(day.totals), pressure.elevated(), pressure.known(), day.isPartial,
                      day.isSummarized});
  }
  return result;
}

}  // namespace tw::PressureTimeline
