/*
 * Builds the four observations that sum up a period, each with a figure, an explaining sentence,
 * an optional comparison and a level. items() decides whether there is anything to say and whether
 * a previous period exists, then hands each builder its own part of the totals. The builders share
 * one course: start from a dash and Level::unknown, return early when nothing usable was read,
 * then fill in the figure, and add the comparison only if both periods hold enough readings. They
 * keep no state, so each can be called alone.
 */
#include "analysis/HistoryOverview.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/SpokenText.h"
#include "sampling/Format.h"

namespace tw::HistoryOverview {

namespace {

// A comparison needs an hour of the measure's own readings in both periods.
constexpr double comparableSeconds = 3600;

// Part and whole are summed separately, so their ratio can stray slightly past 1; clamping keeps
// such a share within 0 to 100%.
double clamp01(double value) { return std::clamp(value, 0.0, 1.0); }

QString bounded(double share) { return Format::percentBounded(clamp01(share)); }

QString dur(double seconds) { return Format::duration(seconds); }

QString mem(std::uint64_t bytes) { return Format::memory(bytes, QLocale()); }

// Also guards the divisions that follow it: once this holds, both denominators are at least 3600
// s. Exactly one hour is enough.
bool comparable(double seconds, double previousSeconds) {
  return seconds >= comparableSeconds && previousSeconds >= comparableSeconds;
}

// Bytes swapped in and out per hour of counter readings, in whole bytes.
std::uint64_t perHour(const SwapSummary& swap) {
  // Added as doubles, so the sum cannot wrap here as the unsigned addition in swapItem() can.
  const double traffic = static_cast<double>(swap.swappedIn) + static_cast<double>(swap.swappedOut);
  // 240 MB moved in 7200 s of readings gives 120 MB per hour. Time without counter readings is not
  // in the divisor, so gaps don't lower the rate.
  const double rate = traffic / swap.counterSeconds * 3600;
  // Written as a negation so that the NaN from zero traffic over zero seconds gives 0 as well.
  if (!(rate > 0)) return 0;
  // Converting a double beyond the range of the integer type is undefined, so the rate is capped
  // first. The maximum rounds up to 2^64 as a double, which is why equality must be capped too.
  if (rate >= static_cast<double>(std::numeric_limits<std::uint64_t>::max())) {
    return std::numeric_limits<std::uint64_t>::max();
  }
  return static_cast<std::uint64_t>(rate);
}

QString previousLabel(const HistoryReport& report) {
  const std::size_t days = report.window.days.size();
  if (days == 1) return QStringLiteral("Previous day");
  return QStringLiteral("Previous %1 days").arg(days);
}

}  // namespace

QString Item::accessibilityText() const {
  QStringList parts{title, figure, sentence};
  if (previous) parts << *previous;
  return spokenSentences(parts);
}

std::vector<Item> items(const HistoryReport& report, const Format::ReportDates& dates) {
  if (!(report.totals.observedSeconds > 0)) return {};
  // A previous period without recorded time is treated like a missing one, so no builder compares
  // against empty totals.
  std::optional<UsageTotals> before;
  if (report.previous && report.previous->totals.observedSeconds > 0) before = report.previous->totals;
  const QString label = previousLabel(report);
  const UsageTotals& totals = report.totals;
  return {
      pressureItem(totals.memory.pressure, before ? std::optional(before->memory.pressure) : std::nullopt, label),
      swapItem(totals.swap, report.busiestSwapMinute, before ? std::optional(before->swap) : std::nullopt, label,
               dates),
      cpuItem(totals.cpu, before ? std::optional(before->cpu) : std::nullopt, label),
      thermalItem(totals.thermal, before ? std::optional(before->thermal) : std::nullopt, label),
  };
}

Item pressureItem(const PressureDurations& pressure, const std::optional<PressureDurations>& previous,
                  const QString& label) {
  Item item{
      QStringLiteral("RAM pressure"), QStringLiteral("memorychip"), QStringLiteral("\u2013"), {}, {}, Level::unknown};
  const double known = pressure.known();
  if (!(known + pressure.unknown > 0)) {
    item.sentence = QStringLiteral("No RAM pressure readings.");
    return item;
  }
  // Readings exist but none had a known state. A share would divide by zero here, so the dash and
  // Level::unknown stay, and the sentence says how long the state was unknown.
  if (!(known > 0)) {
    item.sentence =
        QStringLiteral("Pressure unknown for all ") + dur(pressure.unknown) + QStringLiteral(" of readings.");
    return item;
  }
  const double elevated = pressure.elevated();
  // The share is of known time only. With 90 min known, 9 min elevated and 10 min unknown it is
  // 10%, and the unknown time is named separately in the sentence.
  const double share = clamp01(elevated / known);
  item.figure = bounded(share) + QStringLiteral(" elevated");
  item.sentence = QStringLiteral("Warning or critical for ") + dur(elevated) + QStringLiteral(" of ") + dur(known) +
                  QStringLiteral(" with a known state");
  item.sentence += pressure.critical > 0
                       ? QStringLiteral("; critical for ") + dur(pressure.critical) + QStringLiteral(" in total")
                       : QStringLiteral("; no critical readings recorded");
  if (pressure.unknown > 0)
    item.sentence += QStringLiteral("; ") + dur(pressure.unknown) + QStringLiteral(" unknown, not counted");
  item.sentence += QLatin1Char('.');
  // Each period is measured against its own known time, so periods with different amounts of
  // recording can be compared.
  if (previous && comparable(known, previous->known())) {
    item.previous =
        label + QStringLiteral(": ") + bounded(previous->elevated() / previous->known()) + QStringLiteral(" elevated");
  }
  // Any critical time outranks the share. Otherwise 3 min elevated in 60 min known is 0.05 and
  // just reaches notable, while 2 min stays quiet.
  item.level = pressure.critical > 0 ? Level::severe : share >= 0.05 ? Level::notable : Level::quiet;
  return item;
}

Item swapItem(const SwapSummary& swap, const std::optional<SwapMinute>& busiest,
              const std::optional<SwapSummary>& previous, const QString& label, const Format::ReportDates& dates) {
  Item item{QStringLiteral("Swap activity"),
            QStringLiteral("arrow.left.arrow.right"),
            QStringLiteral("\u2013"),
            {},
            {},
            Level::unknown};
  if (!(swap.counterSeconds > 0)) {
    item.sentence = QStringLiteral("The swap counters couldn't be read.");
    return item;
  }
  // Swap never rises above quiet once its counters were read: the amount is reported without being
  // judged.
  item.level = Level::quiet;
  // Added as unsigned integers, as the totals add them.
  const std::uint64_t traffic = swap.swappedIn + swap.swappedOut;
  if (traffic > 0) {
    item.figure = mem(traffic);
    item.sentence = QStringLiteral("Written to and read back from swap in ") + dur(swap.counterSeconds) +
                    QStringLiteral(" of readings");
    if (busiest) {
      item.sentence += QStringLiteral("; the most in one minute was ") + mem(busiest->bytes) + QStringLiteral(" at ") +
                       dates.dayAndTime(busiest->start);
    }
    item.sentence = endSentence(item.sentence);
  } else {
    item.figure = QStringLiteral("None");
    item.sentence =
        QStringLiteral("No swap reads or writes in ") + dur(swap.counterSeconds) + QStringLiteral(" of readings.");
  }
  // The figure is a total, which grows with recorded time, so the comparison uses hourly rates
  // instead.
  if (previous && comparable(swap.counterSeconds, previous->counterSeconds)) {
    item.previous = swapPerHourText(swap, *previous, label);
  }
  return item;
}

// The label is lowered because it stands in mid-sentence here, unlike in the other items, where it
// opens the text. Callers must make sure both periods have counter seconds, as swapItem() does
// through comparable().
QString swapPerHourText(const SwapSummary& swap, const SwapSummary& previous, const QString& label) {
  return QStringLiteral("Per recorded hour ") + mem(perHour(swap)) + QStringLiteral("; ") + label.toLower() +
         QLatin1Char(' ') + mem(perHour(previous));
}

Item cpuItem(const LoadSummary& cpu, const std::optional<LoadSummary>& previous, const QString& label) {
  Item item{
      QStringLiteral("High CPU activity"), QStringLiteral("cpu"), QStringLiteral("\u2013"), {}, {}, Level::unknown};
  if (!(cpu.seconds > 0)) {
    item.sentence = QStringLiteral("No CPU readings.");
    return item;
  }
  // As with swap, high CPU time does not raise the level; quiet only tells a period with readings
  // from one without.
  item.level = Level::quiet;
  const QString high = Format::percent(LoadSummary::highLoad);
  // weightedSum adds up load times seconds, so dividing by the seconds gives an average in which
  // longer readings weigh more.
  const QString average = Format::percent(cpu.weightedSum / cpu.seconds);
  if (cpu.highSeconds > 0) {
    item.figure = dur(cpu.highSeconds);
    item.sentence = QStringLiteral("At least ") + high + QStringLiteral(" busy across all cores, in total (") +
                    bounded(cpu.highSeconds / cpu.seconds) + QStringLiteral(" of ") + dur(cpu.seconds) +
                    QStringLiteral(" of CPU readings); average ") + average + QLatin1Char('.');
  } else {
    item.figure = QStringLiteral("None");
    item.sentence = QStringLiteral("No time at ") + high + QStringLiteral(" or more in ") + dur(cpu.seconds) +
                    QStringLiteral(" of CPU readings; average ") + average + QLatin1Char('.');
  }
  if (previous && comparable(cpu.seconds, previous->seconds)) {
    // The previous period is given as a share although the figure is a duration: 2 h of high load
    // means little without the time it was measured over. The matching share of this period stands
    // in the sentence.
    item.previous = label + QStringLiteral(": ") + bounded(previous->highSeconds / previous->seconds) +
                    QStringLiteral(" of readings at ") + high + QLatin1Char('+');
  }
  return item;
}

Item thermalItem(const ThermalDurations& thermal, const std::optional<ThermalDurations>& previous,
                 const QString& label) {
  Item item{QStringLiteral("Thermal state"),
            QStringLiteral("thermometer.medium"),
            QStringLiteral("\u2013"),
            {},
            {},
            Level::unknown};
  const double known = thermal.known();
  if (!(known + thermal.unknown > 0)) {
    item.sentence = QStringLiteral("No thermal readings.");
    return item;
  }
  if (!(known > 0)) {
    item.sentence =
        QStringLiteral("Thermal state unknown for all ") + dur(thermal.unknown) + QStringLiteral(" of readings.");
    return item;
  }
  // Fair is left out of the figure and of the level; it is only mentioned in the sentence.
  const double hot = thermal.serious + thermal.critical;
  if (hot > 0) {
    item.figure = dur(hot);
    item.sentence =
        QStringLiteral("Serious or critical in total, of ") + dur(known) + QStringLiteral(" with a known state");
    if (thermal.critical > 0) item.sentence += QStringLiteral("; critical for ") + dur(thermal.critical);
  } else {
    item.figure = QStringLiteral("None");
    item.sentence =
        QStringLiteral("No serious or critical state in ") + dur(known) + QStringLiteral(" with a known state");
  }
  if (thermal.fair > 0) item.sentence += QStringLiteral("; fair for ") + dur(thermal.fair);
  if (thermal.unknown > 0)
    item.sentence += QStringLiteral("; ") + dur(thermal.unknown) + QStringLiteral(" unknown, not counted");
  item.sentence += QLatin1Char('.');
  if (previous && comparable(known, previous->known())) {
    item.previous = label + QStringLiteral(": ") +
                    bounded((previous->serious + previous->critical) / previous->known()) +
                    QStringLiteral(" serious or critical");
  }
  // Unlike RAM pressure there is no minimum share: any serious time is notable and any critical
  // time severe.
  item.level = thermal.critical > 0 ? Level::severe : thermal.serious > 0 ? Level::notable : Level::quiet;
  return item;
}

}  // namespace tw::HistoryOverview
