/*
 * Finds runs of consecutive busy minutes, counts minutes with too few readings to judge, and ranks
 * minutes by mean CPU. The runs and the count share one judgement per minute, made separately for
 * CPU and memory pressure, and either is enough to qualify. The ranking applies only the 30-second
 * minimum, so it can list minutes that aren't busy. The rule text takes its CPU percentage from
 * the constant but spells out the 30 seconds and the half, so those must be changed in both
 * places.
 */
#include "analysis/BusyPeriods.h"

#include <algorithm>

#include "sampling/Format.h"

namespace tw::BusyPeriods {

namespace {

// A minute is judged only on this many seconds of the deciding readings.
constexpr double decidingSeconds = 30;
constexpr double busyCPU = 0.9;

struct Judgement {
  bool byCPU = false;
  bool byPressure = false;
  bool undecided = false;  // would qualify by its values, but had too few readings
  double cpuMean = 0;

  bool qualifies() const { return byCPU || byPressure; }
};

Judgement judge(const UsageTotals& totals) {
  Judgement result;
  const double cpuSeconds = totals.cpu.seconds;
  if (cpuSeconds > 0) {
    result.cpuMean = totals.cpu.weightedSum / cpuSeconds;
    const bool busy = result.cpuMean >= busyCPU;
    result.byCPU = busy && cpuSeconds >= decidingSeconds;
    result.undecided = busy && cpuSeconds < decidingSeconds;
  }
  const double known = totals.memory.pressure.known();
  if (known > 0) {
    // At least half of the known time elevated.
    const bool elevated = 2 * totals.memory.pressure.elevated() >= known;
    result.byPressure = elevated && known >= decidingSeconds;
    // Keeps a doubt already raised by CPU. It can be set while the other reading qualifies the
    // minute, so users of it must check qualifies() too.
    result.undecided = result.undecided || (elevated && known < decidingSeconds);
  }
  return result;
}

}  // namespace

// Takes its own copy because the run detection below needs ascending minutes.
std::vector<Span> spans(std::vector<MinuteSummary> minutes) {
  MinuteSummary::sortByMinute(minutes);
  std::vector<Span> result;
  std::optional<Span> open;
  const auto close = [&] {
    if (open) result.push_back(*open);
    open.reset();
  };
  for (const MinuteSummary& row : minutes) {
    const Judgement judgement = judge(row.totals);
    if (!judgement.qualifies()) {
      close();
      continue;
    }
    // The end is exclusive, so a run continues only if this minute equals it: qualifying minutes
    // 10, 11 and 13 give 10 to 12 and 13 to 14.
    if (!open || row.minute != open->end) {
      close();
      open = Span{row.minute, row.minute, 0, 0, std::nullopt, 0};
    }
    open->end = row.minute + 1;
    if (judgement.byCPU) {
      ++open->cpuMinutes;
      // Stays empty for a run that qualified by pressure alone.
      open->peakCPU = std::max(open->peakCPU.value_or(0), judgement.cpuMean);
    }
    if (judgement.byPressure) ++open->pressureMinutes;
    open->recordedSeconds += row.totals.observedSeconds;
  }
  // A run reaching the last row has no later minute to end it.
  close();
  return result;
}

int undecidedMinutes(const std::vector<MinuteSummary>& minutes) {
  return static_cast<int>(std::count_if(minutes.begin(), minutes.end(), [](const MinuteSummary& row) {
    const Judgement judgement = judge(row.totals);
    return !judgement.qualifies() && judgement.undecided;
  }));
}

std::vector<LoadMinute> busiestCPUMinutes(const std::vector<MinuteSummary>& minutes, int limit) {
  std::vector<LoadMinute> candidates;
  for (const MinuteSummary& row : minutes) {
    const LoadSummary& cpu = row.totals.cpu;
    // Also rules out a division by zero in the mean.
    if (cpu.seconds >= decidingSeconds) {
      candidates.push_back({Date::fromMinute(row.minute), cpu.weightedSum / cpu.seconds, cpu.seconds});
    }
  }
  std::stable_sort(candidates.begin(), candidates.end(), [](const LoadMinute& a, const LoadMinute& b) {
    // Equal means fall back to the earlier minute, so the order doesn't depend on the input's.
    if (a.mean != b.mean) return a.mean > b.mean;
    return a.start < b.start;
  });
  // A negative limit counts as 0, as the cast would otherwise make it huge and keep every
  // candidate.
  candidates.resize(std::min(candidates.size(), static_cast<std::size_t>(std::max(limit, 0))));
  return candidates;
}

const QString& ruleText() {
  static const QString text =
      QStringLiteral("A busy period is consecutive recorded minutes that each qualify: CPU averaged at least ") +
      Format::percent(busyCPU) +
      QStringLiteral(
          " over at least 30 s of CPU readings, or RAM pressure was warning or critical for at least half of at "
          "least 30 s of known pressure. Minutes with less coverage don't count. A minute without readings ends a "
          "period, so gaps are never bridged. Counts are qualifying minutes, not continuous time in that state; when "
          "within a minute something happened isn't known.");
  return text;
}

}  // namespace tw::BusyPeriods
