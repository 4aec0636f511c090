/*
 * Judges from recorded memory pressure whether the RAM was enough, and words that verdict for
 * display. The constructor does all the judging: one pass over the days counts them and finds the
 * worst one, the report totals then give a level, and the level and the worst day give a pattern.
 * Headline, detail and next action only read those stored results, branching on level and pattern,
 * so a new value of either needs its own wording in all three. Swap is copied but plays no part in
 * the level.
 */
#include "analysis/MemoryVerdict.h"

#include <algorithm>
#include <cmath>

#include "sampling/Format.h"

namespace tw {

namespace {

QString dur(double seconds) { return Format::duration(seconds); }

QString installedRAM(std::optional<std::uint64_t> installed) {
  return installed ? Format::wholeGigabytes(*installed) : QStringLiteral("this computer's RAM");
}

}  // namespace

// Day counts and the peak come from `report.days`, while the seconds come from `report.totals`, so
// time on a day too short to be known can still count towards the 28,800 seconds and the shares.
MemoryVerdict::MemoryVerdict(const HistoryReport& report) {
  const PressureDurations& pressure = report.totals.memory.pressure;
  knownSeconds = pressure.known();
  elevatedSeconds = pressure.elevated();
  criticalSeconds = pressure.critical;
  unknownSeconds = pressure.unknown;
  swapWritten = report.totals.swap.swappedOut;

  const HistoryReport::Day* peak = nullptr;
  for (const HistoryReport::Day& day : report.days) {
    const PressureDurations& dayPressure = day.totals.memory.pressure;
    const double elevated = dayPressure.elevated();
    if (dayPressure.known() >= knownDaySeconds) {
      // All three counts sit behind the 900-second test: a day with 800 known seconds and 400
      // elevated raises none of them, though it can still become the peak.
      ++knownDays;
      if (elevated > 0) ++elevatedDays;
      if (elevated >= affectedDaySeconds) ++affectedDays;
    }
    // Any day may be the peak, known or not; the earliest of equal days stays.
    if (elevated > 0 && (!peak || elevated > peak->totals.memory.pressure.elevated())) peak = &day;
  }
  if (peak) {
    peakDay = peak->interval.start;
    peakDayElevated = peak->totals.memory.pressure.elevated();
    peakDayHasMinutes = !peak->isSummarized;
    peakDayIsKnown = peak->totals.memory.pressure.known() >= knownDaySeconds;
  }

  // Both minimums must hold: 10 hours of known pressure on two known days still leaves
  // `notEnoughHistory`. Passing this test also makes the division below valid, since the known
  // time is then at least 28,800 seconds.
  if (knownSeconds >= assessmentSeconds && knownDays >= assessmentDays) {
    const double share = elevatedSeconds / knownSeconds;
    // The higher level is tested first, since a share of 5% or more also meets the 1% test. With
    // 40,000 known seconds, 2,000 elevated give 0.05 and are frequent, while 400 give 0.01 and are
    // tight.
    if (share >= frequentShare) {
      // Critical time counts on its own because a long period can dilute it: 600 critical seconds,
      // with no other elevated time, are only 0.3% of 200,000 known, yet the level is tight.
      level = Level::frequent;
    } else if (criticalSeconds >= tightCriticalSeconds || share >= tightShare) {
      level = Level::tightAtPeaks;
    } else {
      level = Level::comfortable;
    }
  }
  // The pattern is set only for tight levels and otherwise stays `none`. With 1,000 elevated
  // seconds, a peak day of 750 gives 0.75 and is concentrated, one of 700 is recurring. The first
  // test also rules out a zero divisor.
  if (elevatedSeconds > 0 && level >= Level::tightAtPeaks) {
    pattern = peakDayElevated / elevatedSeconds >= concentratedShare ? Pattern::concentrated : Pattern::recurring;
  }
}

MemoryVerdict::Tone MemoryVerdict::tone() const {
  switch (level) {
    case Level::notEnoughHistory: return Tone::neutral;
    case Level::comfortable: return Tone::good;
    case Level::tightAtPeaks: return Tone::caution;
    // Frequent pressure that came from one day is told as caution.
    case Level::frequent: return pattern == Pattern::recurring ? Tone::serious : Tone::caution;
  }
  return Tone::neutral;
}

std::array<MemoryVerdict::Progress, 2> MemoryVerdict::progress() const {
  // Rounded down to whole minutes before the text and the fraction are made, so neither reaches
  // the goal early: 28,790 known seconds become 28,740, a fraction of about 0.998.
  const double wholeMinutes = std::floor(knownSeconds / 60) * 60;
  // Days are capped in text and fraction alike, so ten known days give 3 of 3 and 1.0; the time is
  // capped only in its fraction.
  const int days = std::min(knownDays, assessmentDays);
  return {Progress{dur(wholeMinutes) + QStringLiteral(" of ") + dur(assessmentSeconds),
                   std::min(wholeMinutes / assessmentSeconds, 1.0)},
          Progress{QString::number(days) + QStringLiteral(" of ") + QString::number(assessmentDays) +
                       QStringLiteral(" days"),
                   static_cast<double>(days) / assessmentDays}};
}

bool MemoryVerdict::canReviewPeakDay() const { return level >= Level::tightAtPeaks && peakDay.has_value(); }

QString MemoryVerdict::headline(std::optional<std::uint64_t> installed) const {
  if (level == Level::notEnoughHistory) return QStringLiteral("Learning your workflow");
  if (level == Level::comfortable) {
    return installed ? Format::wholeGigabytes(*installed) + QStringLiteral(" fits this recorded workflow")
                     : QStringLiteral("This computer's RAM fits this recorded workflow");
  }
  // Asked before the level, so frequent pressure from one day isn't called typical of the
  // workflow; `tone` softens the same case.
  if (pattern == Pattern::concentrated) return QStringLiteral("Most pressure came from one demanding day");
  if (level == Level::frequent) return QStringLiteral("RAM was often tight in this recorded workflow");
  // For example, five known days of 7,200 seconds with 120 elevated seconds on four of them give
  // 480 / 36,000, about 1.3%: tight and recurring, but no day reaches 300 seconds, so this text
  // applies.
  if (affectedDays == 0 && elevatedDays >= 1) return QStringLiteral("RAM got tight in short, repeated moments");
  return QStringLiteral("RAM gets tight during heavier sessions");
}

QString MemoryVerdict::detail(std::optional<std::uint64_t> installed, const Format::ReportDates& dates) const {
  // `detail` can run with no known time, as with an empty history, so the share needs its own
  // guard against dividing by zero.
  const double share = knownSeconds > 0 ? elevatedSeconds / knownSeconds : 0;
  const QString known = dur(knownSeconds) + QStringLiteral(" of known pressure");
  const QString days = knownDays == 1 ? QStringLiteral("1 day") : QString::number(knownDays) + QStringLiteral(" days");

  switch (level) {
    case Level::notEnoughHistory:
      return QStringLiteral("A first RAM assessment needs at least ") + dur(assessmentSeconds) +
             QStringLiteral(" of known memory pressure across ") + QString::number(assessmentDays) +
             QStringLiteral(" days. Until then, the figures below are what was recorded so far.");
    case Level::comfortable: {
      QString text = QStringLiteral("Memory pressure was normal for ") +
                     Format::percentBounded(knownSeconds > 0 ? 1 - share : 1) + QStringLiteral(" of ") + known +
                     QStringLiteral(", across ") + days + QLatin1Char('.');
      if (criticalSeconds > 0) {
        text += QStringLiteral(" Critical only briefly (") + dur(criticalSeconds) + QStringLiteral(" in total).");
      }
      return text;
    }
    case Level::tightAtPeaks:
    case Level::frequent: break;
  }

  if (pattern == Pattern::concentrated) {
    const QString day = peakDay ? dates.day(*peakDay) : QStringLiteral("One day");
    // `knownDays` includes the peak day only if that day is known itself. With four known days, a
    // known peak leaves three others; a peak with too little known time leaves all four.
    const int others = peakDayIsKnown ? knownDays - 1 : knownDays;
    const QString otherDays =
        others == 1 ? QStringLiteral("the other known day")
                    : QStringLiteral("the other ") + QString::number(others) + QStringLiteral(" known days");
    if (elevatedSeconds <= peakDayElevated) {
      return QStringLiteral("All of the elevated pressure (") + dur(peakDayElevated) + QStringLiteral(") was on ") +
             day + QStringLiteral("; ") + otherDays + QStringLiteral(" had none.");
    }
    return day + QStringLiteral(" had ") +
           Format::percentBounded(elevatedSeconds > 0 ? peakDayElevated / elevatedSeconds : 0) +
           QStringLiteral(" of the elevated pressure (") + dur(peakDayElevated) + QStringLiteral("); ") + otherDays +
           QStringLiteral(" shared the rest.");
  }

  const QString elevated = QStringLiteral("elevated for ") + Format::percentBounded(share) +
                           QStringLiteral(" of the known time (") + dur(elevatedSeconds) + QStringLiteral(" of ") +
                           dur(knownSeconds) + QLatin1Char(')');
  const QString episodes =
      affectedDays == 0 && elevatedDays >= 1
          ? QStringLiteral(", in short episodes (under ") + dur(affectedDaySeconds) + QStringLiteral(" on every day)")
          : QString();
  // The seconds come from the totals, but both day counts cover known days, so elevated time on a
  // shorter day can show in the share and not in the count.
  const QString observed = QStringLiteral("Memory pressure was ") + elevated + QStringLiteral(", on ") +
                           QString::number(elevatedDays) + QStringLiteral(" of ") + days + episodes;
  if (level == Level::frequent) {
    return observed + QStringLiteral(": the system was often short of RAM during this recorded use.");
  }
  return observed + QStringLiteral(". The rest of the time ") + installedRAM(installed) + QStringLiteral(" kept up.");
}

QString MemoryVerdict::nextAction(bool recording, const Format::ReportDates& dates) const {
  const QString day = peakDay ? dates.day(*peakDay) : QStringLiteral("the busiest day");
  switch (level) {
    case Level::comfortable:
      return QStringLiteral("No RAM change is suggested for this use. Check again after heavier projects.");
    case Level::notEnoughHistory:
      return recording
                 ? QStringLiteral("Keep Tidewatcher running during your usual work. Recorded time includes idle time.")
                 : QStringLiteral(
                       "No new readings are being added, so the assessment can't progress yet. Saved "
                       "observations stay below.");
    case Level::tightAtPeaks:
    case Level::frequent: break;
  }
  if (pattern == Pattern::concentrated) {
    return QStringLiteral("Review ") + day +
           QStringLiteral(" for unusual app or process behaviour before deciding on an upgrade.");
  }
  if (level == Level::frequent) {
    return QStringLiteral("Review ") + day +
           QStringLiteral(
               " for unusual app or process behaviour first. Only if this is necessary, typical work is more RAM "
               "worth considering.");
  }
  return QStringLiteral("Review ") + day +
         QStringLiteral(
             ", the day with the most pressure, to see what was running and whether anything behaved "
             "unusually.");
}

// Reads pressure from this verdict but CPU time from `report`, so passing another report would mix
// figures of two histories.
std::vector<MemoryVerdict::Fact> MemoryVerdict::facts(const HistoryReport& report) const {
  std::vector<Fact> result;
  Fact elevated{QStringLiteral("Elevated pressure"), {}, {}};
  if (knownSeconds > 0) {
    elevated.figure = Format::percentBounded(elevatedSeconds / knownSeconds);
    elevated.caption = dur(elevatedSeconds) + QStringLiteral(" of ") + dur(knownSeconds) + QStringLiteral(" known");
    if (unknownSeconds > 0) elevated.caption += QStringLiteral("; ") + dur(unknownSeconds) + QStringLiteral(" unknown");
  } else {
    elevated.figure = QStringLiteral("\u2013");
    elevated.caption =
        unknownSeconds > 0 ? QStringLiteral("Pressure unknown so far") : QStringLiteral("No pressure readings yet");
  }
  result.push_back(elevated);

  // Zero known days give a dash, because 0 of 0 would read like a result.
  result.push_back({QStringLiteral("Days with pressure"),
                    knownDays >= 1 ? QString::number(elevatedDays) + QStringLiteral(" of ") + QString::number(knownDays)
                                   : QStringLiteral("\u2013"),
                    QStringLiteral("known days with any elevated pressure")});

  const LoadSummary& cpu = report.totals.cpu;
  // The CPU fact is left out without CPU readings, while readings that never reached the high load
  // say None, so the list has two or three entries.
  if (cpu.seconds > 0) {
    result.push_back(
        {QStringLiteral("Busy CPU time"), cpu.highSeconds > 0 ? dur(cpu.highSeconds) : QStringLiteral("None"),
         QStringLiteral("at ") + Format::percent(LoadSummary::highLoad) + QStringLiteral(" or more, in total")});
  }
  return result;
}

const QStringList& MemoryVerdict::method() {
  // Built once on the first call and returned by reference. The figures come from the constants
  // the constructor tests, so changing a threshold changes this text too; the wording around them,
  // such as which tests are combined, must be kept in step by hand.
  static const QStringList sentences{
      QStringLiteral("Based on memory pressure, the system's own measure of demand, not on RAM used: the system "
                     "fills RAM on purpose, so full RAM isn't a problem by itself. Swap is context, never decisive."),
      QStringLiteral("A first assessment needs ") + dur(assessmentSeconds) +
          QStringLiteral(" of known pressure across ") + QString::number(assessmentDays) +
          QStringLiteral(" days, each with at least ") + dur(knownDaySeconds) +
          QStringLiteral(" of known pressure. That's an eligibility minimum, not proof of a representative week."),
      QStringLiteral("Elevated (warning or critical) for ") + Format::percent(frequentShare) +
          QStringLiteral(" or more of the known time is frequent; ") + Format::percent(tightShare) +
          QStringLiteral(" or more, or ") + dur(tightCriticalSeconds) + QStringLiteral(" critical in total, is tight."),
      QStringLiteral("One day holding ") + Format::percent(concentratedShare) +
          QStringLiteral(" or more of the elevated time is a concentrated day. Unknown time is never counted in a "
                         "share."),
      QStringLiteral("Pressure is an observation, not its cause or a hardware verdict: software that behaves "
                     "unusually (memory that keeps growing, a process that runs away) can cause it on several days. "
                     "Review that first; more RAM only matters for necessary, typical work."),
      QStringLiteral("It describes the recorded use, including idle time, not every possible workload, and doesn't "
                     "show which app caused pressure."),
  };
  return sentences;
}

}  // namespace tw
