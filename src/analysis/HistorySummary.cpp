/*
 * Words a period's totals as text, both as short fragments that other code can place in its own
 * lines and as the full rows of a summary. rows() is the entry point for the latter: it returns
 * nothing without recorded time, and otherwise builds one row each for memory, swap, the two loads
 * together and thermal state. The row builders collect clauses and mostly pass them to sentence(),
 * which joins and finishes them. Shares are taken of known time, and unknown time is stated beside
 * them. Nothing here keeps state.
 */
#include "analysis/HistorySummary.h"

#include <algorithm>
#include <cmath>

#include "sampling/Format.h"

namespace tw::HistorySummary {

namespace {

QString dur(double seconds) { return Format::duration(seconds); }

QString dayCount(int days) {
  return days == 1 ? QStringLiteral("1 day") : QString::number(days) + QStringLiteral(" days");
}

}  // namespace

// Unknown time is named in addition to the known time, not taken out of it, so the two together
// may still fall short of the total.
QString recordedText(double known, double unknown, double total) {
  QString text = dur(known) + QStringLiteral(" of ") + dur(total) + QStringLiteral(" recorded");
  if (unknown > 0) text += QStringLiteral(" (") + dur(unknown) + QStringLiteral(" unknown)");
  return text;
}

// A zero total has no meaningful share, so a dash stands in its place while the duration is still
// shown.
QString durationWithShare(double part, double total) {
  const QString share =
      total > 0 ? Format::percentBounded(std::clamp(part / total, 0.0, 1.0)) : QStringLiteral("\u2013");
  return dur(part) + QStringLiteral(" (") + share + QLatin1Char(')');
}

QString pressureText(const PressureDurations& pressure) {
  const double known = pressure.known();
  // Three cases are kept apart: nothing read, read but never in a known state, and at least some
  // known time. Only the last has a divisor for the shares.
  if (!(known + pressure.unknown > 0)) return QStringLiteral("No readings");
  if (!(known > 0)) return QStringLiteral("Unknown for ") + dur(pressure.unknown);
  // With 60 min known, 20 min unknown and 6 min of warning, the warning share is 6 / 60 = 10%, not
  // a part of all 80 min.
  QString text = QStringLiteral("Warning ") + durationWithShare(pressure.warning, known) +
                 QStringLiteral(", critical ") + durationWithShare(pressure.critical, known) + QStringLiteral(" of ") +
                 dur(known) + QStringLiteral(" known");
  if (pressure.unknown > 0) text += QStringLiteral("; unknown ") + dur(pressure.unknown);
  return text;
}

QString thermalText(const ThermalDurations& thermal) {
  const double known = thermal.known();
  if (!(known + thermal.unknown > 0)) return QStringLiteral("No readings");
  if (!(known > 0)) return QStringLiteral("Unknown for ") + dur(thermal.unknown);
  // Nominal time gets no entry of its own; it is what the three listed states leave of the known
  // time.
  QString text = QStringLiteral("Fair ") + durationWithShare(thermal.fair, known) + QStringLiteral(", serious ") +
                 durationWithShare(thermal.serious, known) + QStringLiteral(", critical ") +
                 durationWithShare(thermal.critical, known) + QStringLiteral(" of ") + dur(known) +
                 QStringLiteral(" known");
  if (thermal.unknown > 0) text += QStringLiteral("; unknown ") + dur(thermal.unknown);
  return text;
}

QString loadText(const std::optional<LoadMinute>& busiest, const Format::ReportDates& dates, double seconds,
                 double weightedSum) {
  if (!(seconds > 0)) return QStringLiteral("No readings");
  // seconds is above zero here, so the division is defined. The average covers all readings,
  // including those of minutes too short to be named busiest, which is why the two figures can
  // disagree.
  QString text = QStringLiteral("Average ") + Format::percent(weightedSum / seconds);
  if (busiest) {
    text += QStringLiteral("; ") + busiestMinuteName(*busiest, seconds, weightedSum) + u' ' +
            Format::percent(busiest->mean) + QStringLiteral(" at ") + dates.time(busiest->start) +
            QStringLiteral(" (") + secondsText(busiest->seconds) + QStringLiteral(" of readings)");
  } else {
    // A busiest minute needs 30 s of readings, so a period of short minutes has none.
    text += QStringLiteral("; no minute with 30 s of readings");
  }
  return text;
}

// The average can exceed the busiest minute because short minutes count in one and not in the
// other. Take 20 s at 90% and 40 s at 30%: the average is (18 + 12) / 60 = 50%, but only the 30%
// minute has 30 s of readings. Calling that one the busiest recorded would contradict the average
// beside it, so the longer name states the condition.
QString busiestMinuteName(const LoadMinute& busiest, double seconds, double weightedSum) {
  // Compared as they read, in whole percent: an average shown no higher leaves it the busiest recorded.
  const auto shown = [](double fraction) { return std::round(std::clamp(fraction, 0.0, 1.0) * 100); };
  // Rounding first means 50.4% against 50.1% counts as equal, since both read 50%. The finiteness
  // test keeps a broken average from choosing the longer name.
  const bool belowTheAverage =
      seconds > 0 && std::isfinite(weightedSum / seconds) && shown(weightedSum / seconds) > shown(busiest.mean);
  return belowTheAverage ? QStringLiteral("busiest minute with at least 30 s of readings")
                         : QStringLiteral("busiest recorded minute");
}

QString secondsText(double seconds) {
  // Rounded down, so 59.9 s reads "59 s" and never claims more readings than there were. A value
  // that isn't finite becomes 0.
  const double whole = std::isfinite(seconds) ? std::floor(seconds) : 0;
  return QString::number(whole, 'f', 0) + QStringLiteral(" s");
}

QString shareText(std::uint64_t part, std::uint64_t total) {
  // Must come before the equality test, or zero of zero would read "all".
  if (total == 0) return QStringLiteral("\u2013");
  // "all" is kept for exact equality: 999 of 1000 gives 0.999 and reads "more than 99%". At the
  // other end 4 of 1000 reads "less than 1%", and so does a part of zero.
  if (part == total) return QStringLiteral("all");
  const double share = static_cast<double>(part) / static_cast<double>(total);
  if (share >= 0.995) return QStringLiteral("more than 99%");
  if (share < 0.005) return QStringLiteral("less than 1%");
  return QStringLiteral("about ") + Format::percent(share);
}

QString upperBoundText(double seconds) {
  if (!std::isfinite(seconds) || !(seconds > 0)) return QStringLiteral("none");
  if (seconds < 60) return QStringLiteral("less than 1 min");
  // An upper bound has to be rounded up; rounding down could state a limit below the real value.
  return QStringLiteral("at most ") + Format::durationRoundedUp(seconds);
}

std::optional<QString> temperatureText(TemperatureUnit unit, double seconds, double weightedSum, double peak) {
  // No text at all rather than a dash, so the caller can leave the temperature out. The peak is
  // then not looked at either.
  if (!(seconds > 0)) return std::nullopt;
  return QStringLiteral("average ") + Format::temperature(weightedSum / seconds, unit) +
         QStringLiteral(", highest sampled ") + Format::temperature(peak, unit) + QStringLiteral(" over ") +
         dur(seconds) + QStringLiteral(" of readings");
}

std::optional<QString> earlySampleNote(const HistoryReport& report) {
  // A week of recorded days is enough to stop calling it early.
  constexpr int earlyDays = 6;
  // Days with readings count, not the length of the period: six recorded days within a 30-day
  // period still bring the note, and the seventh ends it.
  const int days = report.recordedDayCount();
  if (!(report.totals.observedSeconds > 0) || days > earlyDays) return std::nullopt;
  return QStringLiteral("Early sample: readings on ") + dayCount(days) +
         QStringLiteral(" so far, which may not reflect how this computer is usually used.");
}

QString sentence(const QStringList& clauses) {
  QString text = clauses.join(QStringLiteral("; "));
  // The emptiness test protects the access to the first character. Clauses are therefore written
  // in lower case and without a full stop, so any of them may come first.
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  return text + QLatin1Char('.');
}

std::vector<Row> rows(const HistoryReport& report, const Format::ReportDates& dates) {
  const UsageTotals& totals = report.totals;
  if (!(totals.observedSeconds > 0)) return {};
  // CPU and GPU share one row, and highLoadText() covers a missing metric, so a computer without
  // GPU readings still gets a complete sentence.
  const Row loads{QStringLiteral("CPU / GPU"),
                  sentence({highLoadText(QStringLiteral("CPU"), totals.cpu.seconds, totals.cpu.highSeconds),
                            highLoadText(QStringLiteral("GPU"), totals.gpu.seconds, totals.gpu.highSeconds)}),
                  false};
  return {memoryRow(totals.memory.pressure), swapRow(report, dates), loads, thermalRow(totals.thermal)};
}

Row memoryRow(const PressureDurations& pressure) {
  // The flag is set from critical time alone; warning time appears in the text but does not raise
  // it.
  Row row{QStringLiteral("Memory"), {}, pressure.critical > 0};
  const double known = pressure.known();
  if (!(known + pressure.unknown > 0)) {
    row.text = QStringLiteral("No memory readings.");
    return row;
  }
  if (!(known > 0)) {
    row.text =
        QStringLiteral("Pressure unknown for all ") + dur(pressure.unknown) + QStringLiteral(" of memory readings.");
    return row;
  }
  const QString normalShare =
      Format::percentBounded(std::clamp(pressure.normal / known, 0.0, 1.0)) + QStringLiteral(" of known time");
  const QString warning = pressure.warning > 0
                              ? QStringLiteral("warning ") + dur(pressure.warning) + QStringLiteral(" in total")
                              : QStringLiteral("no warning readings recorded");
  QStringList clauses;
  // The worst state leads. With critical time the order is critical, warning, normal; without it
  // the normal share opens and the absence of critical readings closes the row.
  if (pressure.critical > 0) {
    clauses << QStringLiteral("critical pressure ") + dur(pressure.critical) + QStringLiteral(" in total") << warning
            << QStringLiteral("normal ") + normalShare;
  } else {
    clauses << QStringLiteral("normal pressure ") + normalShare << warning
            << QStringLiteral("no critical readings recorded");
  }
  if (pressure.unknown > 0) {
    clauses << QStringLiteral("unknown for ") + dur(pressure.unknown) + QStringLiteral(", not counted in the shares");
  }
  row.text = sentence(clauses);
  return row;
}

Row swapRow(const HistoryReport& report, const Format::ReportDates& dates) {
  const SwapSummary& swap = report.totals.swap;
  Row row{QStringLiteral("Swap"), {}, false};
  if (!(swap.counterSeconds > 0)) {
    row.text = QStringLiteral("Swap traffic couldn't be read.");
    return row;
  }
  const std::uint64_t traffic = swap.swappedIn + swap.swappedOut;  // wraps, as the totals do
  if (traffic > 0 && report.busiestSwapMinute) {
    // The minute's bytes are set against the whole traffic: 30 MB in the top minute out of 120 MB
    // is a share of 0.25.
    const SwapMinute& minute = *report.busiestSwapMinute;
    row.text = QStringLiteral("Most swap traffic in a minute: ") + Format::memory(minute.bytes) +
               QStringLiteral(" at ") + dates.dayAndTime(minute.start) + QStringLiteral(", ") +
               shareText(minute.bytes, traffic) + QStringLiteral(" of the recorded reads and writes.");
  } else {
    row.text =
        QStringLiteral("No swap traffic recorded in ") + dur(swap.counterSeconds) + QStringLiteral(" of readings.");
  }
  return row;
}

Row thermalRow(const ThermalDurations& thermal) {
  const double hot = thermal.serious + thermal.critical;
  // Serious time is enough to set the flag here, whereas the memory row waits for critical.
  Row row{QStringLiteral("Thermal"), {}, hot > 0};
  const double known = thermal.known();
  if (!(known + thermal.unknown > 0)) {
    row.text = QStringLiteral("No thermal readings.");
    return row;
  }
  if (!(known > 0)) {
    row.text =
        QStringLiteral("Thermal state unknown for all ") + dur(thermal.unknown) + QStringLiteral(" of readings.");
    return row;
  }
  QStringList clauses;
  if (hot > 0) {
    // States with no time are skipped, and at least one of critical and serious is present in this
    // branch, so the row never opens with fair.
    if (thermal.critical > 0)
      clauses << QStringLiteral("critical ") + dur(thermal.critical) + QStringLiteral(" in total");
    if (thermal.serious > 0) clauses << QStringLiteral("serious ") + dur(thermal.serious) + QStringLiteral(" in total");
    if (thermal.fair > 0) clauses << QStringLiteral("fair ") + dur(thermal.fair);
  } else {
    clauses << QStringLiteral("no serious or critical readings recorded");
    // Reached with known time but nothing serious or critical; if there was no fair time either,
    // all of the known time is left as nominal.
    clauses << (thermal.fair > 0 ? QStringLiteral("fair for ") + dur(thermal.fair)
                                 : QStringLiteral("nominal throughout the known time"));
  }
  if (thermal.unknown > 0)
    clauses << QStringLiteral("unknown for ") + dur(thermal.unknown) + QStringLiteral(", not counted");
  row.text = sentence(clauses);
  return row;
}

QString highLoadText(const QString& label, double seconds, double highSeconds) {
  // Keeps "no readings" apart from "none recorded", which means that the load was read and never
  // counted as high.
  if (!(seconds > 0)) return label + QStringLiteral(": no readings");
  const QString prefix =
      label + QStringLiteral(" \u2265") + Format::percent(LoadSummary::highLoad) + QStringLiteral(": ");
  if (highSeconds > 0) return prefix + dur(highSeconds) + QStringLiteral(" in total");
  return prefix + QStringLiteral("none recorded");
}

}  // namespace tw::HistorySummary
