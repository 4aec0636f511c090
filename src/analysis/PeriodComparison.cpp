/*
 * Compares a report's period with the one before it and writes the result as Markdown. `of` builds
 * the headline, the label and note for the earlier period, up to three observations and the table
 * lines; `markdownLines` then only lays out those stored texts. An earlier period without recorded
 * time counts as absent: the note explains it, no table is made, and observations state current
 * figures alone. The helpers for averages divide without checking, so their callers test the
 * recorded seconds first.
 */
#include "analysis/PeriodComparison.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "sampling/Format.h"

namespace tw {

namespace {

// Changes are told only over at least an hour of readings in both periods, and only when large.
constexpr double comparableSeconds = 3600;
// Used both as a change of five percentage points and as the lowest share worth telling without a
// comparison.
constexpr double elevatedShareChange = 0.05;
// The larger of the two rates must reach this, so a jump from 1 to 10 MiB an hour isn't told
// although it's tenfold.
constexpr double swapRateFloor = 100.0 * 1024 * 1024;  // bytes per recorded hour
constexpr double swapRateFactor = 2;
constexpr double cpuLoadChange = 0.1;
constexpr int observationLimit = 3;
// Readings that begin this long after the period's start, covering under half of it, begin partway.
constexpr double lateStartSeconds = 172'800;
constexpr double lateStartCoverage = 0.5;
constexpr double lowCoverage = 0.1;

const QString noReadings = QStringLiteral("No readings");

QString dur(double seconds) { return Format::duration(seconds); }

double clamp01(double value) { return std::clamp(value, 0.0, 1.0); }

// Rates and averages are written as whole, non-negative byte counts.
std::uint64_t wholeBytes(double bytes) {
  // The negated test also catches NaN, which fails every ordering comparison. The next check
  // matters because converting a double of 2^64 or more to this type is undefined.
  if (!(bytes > 0)) return 0;
  if (bytes >= 0x1p64) return UINT64_MAX;
  return static_cast<std::uint64_t>(bytes);
}

QString dayCount(int days) {
  return days == 1 ? QStringLiteral("1 day") : QString::number(days) + QStringLiteral(" days");
}

// Needs known time above zero: `observationsOf` checks for an hour and `pressureCell` for any at
// all. The clamp keeps rounding or inconsistent totals from giving a share outside 0 to 1.
double elevatedShare(const UsageTotals& totals) {
  const PressureDurations& pressure = totals.memory.pressure;
  return clamp01(pressure.elevated() / pressure.known());
}

// Bytes swapped in and out per hour of readable counters.
double swapRate(const UsageTotals& totals) {
  const std::uint64_t traffic = totals.swap.swappedIn + totals.swap.swappedOut;  // wraps, as the totals do
  // Scaled to one hour so that periods of different length compare: 2 GiB over 7,200 counter
  // seconds is 1 GiB per hour. `counterSeconds` must be above zero.
  return static_cast<double>(traffic) / totals.swap.counterSeconds * 3600;
}

double averageLoad(const LoadSummary& load) { return load.weightedSum / load.seconds; }

// Adds the observations in order of priority, since the cut at the end keeps the first three.
// Critical pressure and thermal state need no minimum time; the comparing rules need an hour in
// both periods.
QStringList observationsOf(const UsageTotals& current, const std::optional<UsageTotals>& previous,
                           const QString& base) {
  QStringList result;
  const PressureDurations& pressure = current.memory.pressure;
  if (pressure.critical > 0) {
    result << QStringLiteral("Critical memory pressure for ") + dur(pressure.critical) + QStringLiteral(" in total.");
  }

  if (pressure.known() >= comparableSeconds) {
    const double now = elevatedShare(current);
    // A share of 12% after 5% is a change of 7 points and is told as up. A share of 6% after 4%
    // falls to the next branch, which tells 6% alone; 4% after 6% is told by neither.
    if (previous && previous->memory.pressure.known() >= comparableSeconds &&
        std::abs(now - elevatedShare(*previous)) >= elevatedShareChange) {
      const double before = elevatedShare(*previous);
      result << QStringLiteral("Elevated memory pressure ") + Format::percentBounded(now) +
                    QStringLiteral(" of known time, ") +
                    (before < now ? QStringLiteral("up") : QStringLiteral("down")) + QStringLiteral(" from ") +
                    Format::percentBounded(before) + QStringLiteral(" in the ") + base + QLatin1Char('.');
    } else if (now >= elevatedShareChange) {
      result << QStringLiteral("Elevated memory pressure ") + Format::percentBounded(now) +
                    QStringLiteral(" of known time.");
    }
  }

  if (previous && current.swap.counterSeconds >= comparableSeconds &&
      previous->swap.counterSeconds >= comparableSeconds) {
    const double now = swapRate(current);
    const double before = swapRate(*previous);
    // The ratio is tested by multiplying, so an earlier rate of zero needs no special case: 200
    // MiB after 0 passes as at least twice. 150 MiB after 100 is neither twice nor half and isn't
    // told.
    if (std::max(now, before) >= swapRateFloor && (now >= swapRateFactor * before || now <= before / swapRateFactor)) {
      result << QStringLiteral("Swap traffic ") + Format::memory(wholeBytes(now)) +
                    QStringLiteral(" per recorded hour, ") +
                    (before < now ? QStringLiteral("more") : QStringLiteral("less")) + QStringLiteral(" than ") +
                    Format::memory(wholeBytes(before)) + QStringLiteral(" in the ") + base + QLatin1Char('.');
    }
  }

  if (previous && current.cpu.seconds >= comparableSeconds && previous->cpu.seconds >= comparableSeconds) {
    const double now = averageLoad(current.cpu);
    const double before = averageLoad(previous->cpu);
    // Compares points of load, not a ratio: 0.35 after 0.2 is told, 0.04 after 0.02 isn't, though
    // it doubled.
    if (std::abs(now - before) >= cpuLoadChange) {
      result << QStringLiteral("Average CPU load ") + Format::percent(now) + QStringLiteral(", ") +
                    (before < now ? QStringLiteral("up") : QStringLiteral("down")) + QStringLiteral(" from ") +
                    Format::percent(before) + QStringLiteral(". Busy isn't harmful in itself.");
    }
  }

  const double hot = current.thermal.serious + current.thermal.critical;
  if (hot > 0) {
    result << QStringLiteral("Serious or critical thermal state for ") + dur(hot) + QStringLiteral(" in total.");
  }
  // The later rules are the first to drop out.
  return result.mid(0, observationLimit);
}

QString recordedCell(const UsageTotals& totals, int recordedDays) {
  return dur(totals.observedSeconds) + QStringLiteral(" on ") + dayCount(recordedDays);
}

QString pressureCell(const UsageTotals& totals) {
  const double known = totals.memory.pressure.known();
  if (!(known > 0)) return noReadings;
  return Format::percentBounded(elevatedShare(totals)) + QStringLiteral(" of ") + dur(known) + QStringLiteral(" known");
}

QString compressedCell(const UsageTotals& totals) {
  const PressureDurations& pressure = totals.memory.pressure;
  // Unknown pressure time belongs in the divisor as well, so a period whose pressure was never
  // known can still show an average of compressed memory.
  const double seconds = pressure.known() + pressure.unknown;
  if (!(seconds > 0)) return noReadings;
  return Format::memory(wholeBytes(totals.memory.compressedWeightedSum / seconds));
}

QString swapCell(const UsageTotals& totals) {
  if (!(totals.swap.counterSeconds > 0)) return noReadings;
  return Format::memory(wholeBytes(swapRate(totals))) + QStringLiteral(" per hour");
}

QString loadCell(const LoadSummary& load) {
  if (!(load.seconds > 0)) return noReadings;
  return Format::percent(averageLoad(load)) + QStringLiteral(" over ") + dur(load.seconds);
}

QString thermalCell(const UsageTotals& totals) {
  const ThermalDurations& thermal = totals.thermal;
  const double known = thermal.known();
  if (!(known > 0)) return noReadings;
  return Format::percentBounded(clamp01((thermal.serious + thermal.critical) / known)) + QStringLiteral(" of ") +
         dur(known) + QStringLiteral(" known");
}

std::vector<PeriodComparison::Line> linesOf(const UsageTotals& current, int currentDays, const UsageTotals& previous,
                                            int previousDays) {
  return {
      {QStringLiteral("Recorded"), recordedCell(current, currentDays), recordedCell(previous, previousDays)},
      {QStringLiteral("Elevated memory pressure"), pressureCell(current), pressureCell(previous)},
      {QStringLiteral("Compressed memory, average"), compressedCell(current), compressedCell(previous)},
      {QStringLiteral("Swap reads and writes"), swapCell(current), swapCell(previous)},
      {QStringLiteral("Average CPU load"), loadCell(current.cpu), loadCell(previous.cpu)},
      {QStringLiteral("Average GPU load"), loadCell(current.gpu), loadCell(previous.gpu)},
      {QStringLiteral("Serious or critical thermal"), thermalCell(current), thermalCell(previous)},
  };
}

int yearOf(Date date, const QTimeZone& timeZone) {
  // Rounds down rather than towards zero, so a moment half a second before 1970 becomes -1 and
  // stays in 1969 in UTC; a plain cast would give 0.
  const auto seconds = static_cast<qint64>(std::floor(date.secondsSince1970));
  return QDateTime::fromSecsSinceEpoch(seconds, timeZone).date().year();
}

// "previous 30 days · Feb 1 – Mar 2", with years when the span and the report don't share one.
QString previousLabelOf(const HistoryReport& report, const QString& base, const Format::ReportDates& dates) {
  if (!report.previous || report.previous->window.days.empty()) return base;
  const Date start = report.previous->window.start;
  // Takes the start of the last day, not the window's end, so the label names a day inside the
  // period.
  const Date last = report.previous->window.days.back().start;
  const Date reportLast = report.window.days.empty() ? last : report.window.days.back().start;
  const int year = yearOf(start, dates.timeZone);
  // An earlier period from December 2 to 31, followed by a report ending on January 30, gets years
  // although its own two days share one.
  const bool oneYear = yearOf(last, dates.timeZone) == year && yearOf(reportLast, dates.timeZone) == year;
  const QString from = oneYear ? dates.day(start) : dates.year(start);
  const QString through = oneYear ? dates.day(last) : dates.year(last);
  return base + QStringLiteral(" \u00B7 ") + from + QStringLiteral(" \u2013 ") + through;
}

}  // namespace

std::optional<PeriodComparison> PeriodComparison::of(const HistoryReport& report, const Format::ReportDates& dates) {
  const UsageTotals& totals = report.totals;
  if (!(totals.observedSeconds > 0)) return std::nullopt;

  PeriodComparison result;
  const int days = static_cast<int>(report.window.days.size());
  result.headline = report.range.title().value_or(QStringLiteral("Selected period")) + QStringLiteral(": ") +
                    dur(totals.observedSeconds) + QStringLiteral(" recorded on ") +
                    QString::number(report.recordedDayCount()) + QStringLiteral(" of ") + QString::number(days) +
                    (days == 1 ? QStringLiteral(" day") : QStringLiteral(" days")) +
                    QStringLiteral(", including idle time.");
  if (const std::optional<QString> note = coverageNote(report)) result.headline += QLatin1Char(' ') + *note;

  std::optional<UsageTotals> previousTotals;
  // An empty earlier period is dropped here, while `beyondRetention` is still read from it, so the
  // note can give the retention limit as the reason.
  if (report.previous && report.previous->totals.observedSeconds > 0) previousTotals = report.previous->totals;
  const bool beyondRetention = report.previous && report.previous->extendsBeyondRetention;

  const QString base = days == 1 ? QStringLiteral("previous day")
                                 : QStringLiteral("previous ") + QString::number(days) + QStringLiteral(" days");
  result.previousLabel = previousLabelOf(report, base, dates);

  if (!previousTotals) {
    result.previousNote = beyondRetention
                              ? QStringLiteral("No readings to compare with: history is kept for one year, and the ") +
                                    base + QStringLiteral(" have no retained readings.")
                              : QStringLiteral("No readings in the ") + base + QStringLiteral(" to compare with.");
  } else if (beyondRetention) {
    result.previousNote = QStringLiteral("Part of the ") + base +
                          QStringLiteral(" is older than the one-year history, so it has fewer readings.");
  }

  result.observations = observationsOf(totals, previousTotals, base);
  // `previousTotals` is set only when `report.previous` exists, which makes the access to
  // `recordedDays` below valid.
  if (previousTotals) {
    result.lines = linesOf(totals, report.recordedDayCount(), *previousTotals, report.previous->recordedDays);
  }
  return result;
}

std::optional<QString> PeriodComparison::coverageNote(const HistoryReport& report) {
  // A running period is measured only up to `report.through`: two days into a seven-day window,
  // `elapsed` is 172,800 seconds, so the days to come don't lower the coverage.
  const Date end = std::min(report.through, report.window.end);
  const double elapsed = end - report.window.start;
  if (!(elapsed > 0)) return std::nullopt;
  const double coverage = report.totals.observedSeconds / elapsed;
  // Tested before low coverage, since a late start explains the gap better. Both parts are needed:
  // in a ten-day window, readings that begin after three days and fill six give 0.6 and get no
  // note.
  if (report.firstRecorded && *report.firstRecorded - report.window.start > lateStartSeconds &&
      coverage < lateStartCoverage) {
    return QStringLiteral("Readings begin partway through this period, so earlier days are gaps, not idle time.");
  }
  // 17,280 recorded seconds in 172,800 give exactly 0.1 and no note; fewer do.
  if (coverage < lowCoverage) {
    return QStringLiteral("Readings cover ") + Format::percentBounded(coverage) +
           QStringLiteral(" of the elapsed time, so the figures describe only the recorded hours.");
  }
  return std::nullopt;
}

QStringList PeriodComparison::markdownLines() const {
  QStringList result{QString(), QStringLiteral("## Selected period"), QString(), headline};
  if (!observations.isEmpty()) {
    result << QString();
    for (const QString& observation : observations) result << QStringLiteral("- ") + observation;
  }
  result << QString() << QStringLiteral("### Compared with the ") + previousLabel << QString();
  if (previousNote) {
    result << *previousNote;
    // Both are present when only part of the earlier period is kept; the empty line then separates
    // the note from the table.
    if (!lines.empty()) result << QString();
  }
  if (!lines.empty()) {
    result << QStringLiteral("| Measure | This period | Previous period |") << QStringLiteral("|---|---|---|");
    for (const Line& line : lines) {
      result << QStringLiteral("| ") + line.label + QStringLiteral(" | ") + line.current + QStringLiteral(" | ") +
                    line.previous + QStringLiteral(" |");
    }
    // An empty line ends the table; without it Markdown would take this text as one more row.
    result << QString()
           << QStringLiteral(
                  "Average CPU load is the share of all cores' capacity in use while recorded; it isn't total CPU "
                  "time. The app lists show CPU time, which adds up time on every core.");
  }
  return result;
}

}  // namespace tw
