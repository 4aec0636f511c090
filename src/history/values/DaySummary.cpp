/*
 * Condenses a day's minute rows into one summary and folds later summaries into it. Rows without
 * observed time are dropped and the rest sorted, then a single pass adds up the totals and keeps
 * the busiest CPU, GPU and swap minutes. Building and merging share one rule for load records, so
 * ties resolve alike on both paths.
 */
#include "history/values/DaySummary.h"

#include <algorithm>
#include <iterator>

namespace tw {

namespace {

// A minute's average load counts only when it rests on at least 30 s of readings.
constexpr double minimumLoadSeconds = 30;

// A minute with 20 s of readings yields nothing; one with 40 s and a weighted sum of 20 yields a
// mean of 0.5.
std::optional<LoadMinute> loadMinute(std::int64_t minute, const LoadSummary& load) {
  if (load.seconds < minimumLoadSeconds || load.seconds <= 0) return std::nullopt;
  return LoadMinute{Date::fromMinute(minute), load.weightedSum / load.seconds, load.seconds};
}

// The higher mean wins; of equal means the earlier minute.
bool busierLoad(const LoadMinute& candidate, const LoadMinute& current) {
  if (candidate.mean != current.mean) return candidate.mean > current.mean;
  return candidate.start < current.start;
}

void keepBusierLoad(std::optional<LoadMinute>& current, const std::optional<LoadMinute>& candidate) {
  if (!candidate) return;
  if (!current || busierLoad(*candidate, *current)) current = candidate;
}

}  // namespace

std::optional<DaySummary> DaySummary::fromMinutes(DateInterval day, const std::vector<MinuteSummary>& minutes) {
  std::vector<MinuteSummary> kept;
  std::copy_if(minutes.begin(), minutes.end(), std::back_inserter(kept),
               [](const MinuteSummary& row) { return row.totals.observedSeconds > 0; });
  if (kept.empty()) return std::nullopt;
  // The first and last minute are read off the ends, and the strict comparison for swap below
  // leaves a tie with the earlier minute only because rows come in ascending order.
  MinuteSummary::sortByMinute(kept);

  DaySummary summary;
  summary.startMinute = day.start.minuteFloor();
  summary.endMinute = day.end.minuteCeil();
  summary.firstMinute = kept.front().minute;
  summary.lastMinute = kept.back().minute;
  for (const MinuteSummary& row : kept) {
    summary.totals.merge(row.totals);
    keepBusierLoad(summary.busiestCPU, loadMinute(row.minute, row.totals.cpu));
    keepBusierLoad(summary.busiestGPU, loadMinute(row.minute, row.totals.gpu));
    // Wraps like every sum of swap bytes.
    const std::uint64_t bytes = row.totals.swap.swappedIn + row.totals.swap.swappedOut;
    if (bytes > 0 && (!summary.busiestSwap || bytes > summary.busiestSwap->bytes)) {
      summary.busiestSwap = SwapMinute{Date::fromMinute(row.minute), bytes, row.totals.swap.counterSeconds};
    }
  }
  return summary;
}

void DaySummary::merge(const DaySummary& other) {
  endMinute = std::max(endMinute, other.endMinute);
  firstMinute = std::min(firstMinute, other.firstMinute);
  lastMinute = std::max(lastMinute, other.lastMinute);
  totals.merge(other.totals);

  keepBusierLoad(busiestCPU, other.busiestCPU);
  keepBusierLoad(busiestGPU, other.busiestGPU);

  // Here the other side's minute may be the earlier one, so equal byte counts need an explicit
  // comparison of starts.
  if (other.busiestSwap) {
    const SwapMinute& candidate = *other.busiestSwap;
    if (!busiestSwap) {
      if (candidate.bytes > 0) busiestSwap = candidate;
    } else if (candidate.bytes > busiestSwap->bytes ||
               (candidate.bytes == busiestSwap->bytes && candidate.start < busiestSwap->start)) {
      busiestSwap = candidate;
    }
  }
}

std::optional<Date> DaySummary::placedAt() const {
  if (!(totals.observedSeconds > 0)) return std::nullopt;
  // Half the span in seconds is minutes times 30: a day of 1440 minutes is placed 43200 s, or 12
  // hours, after its start.
  return Date::fromMinute(startMinute) + static_cast<double>(endMinute - startMinute) * 30.0;
}

}  // namespace tw
