#include "history/reading/HistoryReport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace tw {

namespace {

// A minute's average load counts only when it rests on at least 30 s of readings.
constexpr double minimumLoadSeconds = 30;

std::optional<LoadMinute> loadMinute(Date start, const LoadSummary& load) {
  if (load.seconds < minimumLoadSeconds || load.seconds <= 0) return std::nullopt;
  return LoadMinute{start, load.weightedSum / load.seconds, load.seconds};
}

// Only a strictly higher mean replaces: rows are visited in time order, so of equally busy
// minutes the earliest stays, and a summary's minute stays against a minute row's.
void keepBusier(std::optional<LoadMinute>& current, const std::optional<LoadMinute>& candidate) {
  if (candidate && (!current || candidate->mean > current->mean)) current = candidate;
}

void keepMoreSwapped(std::optional<SwapMinute>& current, const SwapMinute& candidate) {
  if (candidate.bytes > (current ? current->bytes : 0)) current = candidate;
}

void keepEarlier(std::optional<Date>& current, Date candidate) {
  if (!current || candidate < *current) current = candidate;
}

void keepLater(std::optional<Date>& current, Date candidate) {
  if (!current || candidate > *current) current = candidate;
}

template <typename Row, typename Key>
std::vector<const Row*> sortedBy(const std::vector<Row>& rows, Key key) {
  std::vector<const Row*> sorted;
  sorted.reserve(rows.size());
  for (const Row& row : rows) sorted.push_back(&row);
  std::stable_sort(sorted.begin(), sorted.end(), [key](const Row* a, const Row* b) { return key(*a) < key(*b); });
  return sorted;
}

}  // namespace

HistoryReport::HistoryReport(const std::vector<MinuteSummary>& minutes, const std::vector<DaySummary>& daySummaries,
                             const HistoryWindow& window, Date through, std::optional<Date> frontier,
                             const HistoryRange& range)
    : window(window), range(range), through(through) {
  days.reserve(window.days.size());
  for (const DateInterval& interval : window.days) {
    Day day;
    day.interval = interval;
    day.isPartial = interval.end > through;
    days.push_back(day);
  }

  // The running minute has just been written, partial, and counts, unless history is recorded
  // beyond `through`: then the clock was set back and the running minute was recorded before.
  std::int64_t lastMinute = through.minuteFloor();
  if (frontier && *frontier > through) --lastMinute;

  // Summaries before minute rows, so a summary's busiest minute wins a tie against a row's.
  for (const DaySummary* summary : sortedBy(daySummaries, [](const DaySummary& s) { return s.startMinute; })) {
    const std::optional<Date> placed = summary->placedAt();
    if (!placed || summary->lastMinute > lastMinute) continue;
    const std::optional<std::size_t> index = window.dayIndex(*placed);
    if (!index) continue;
    const Date start = Date::fromMinute(summary->startMinute);

    Day& day = days[*index];
    day.totals.merge(summary->totals);
    day.isSummarized = true;
    if (start != day.interval.start || Date::fromMinute(summary->endMinute) != day.interval.end) {
      day.isApproximate = true;
    }
    totals.merge(summary->totals);
    keepEarlier(firstRecorded, Date::fromMinute(summary->firstMinute));
    keepLater(lastRecorded, Date::fromMinute(summary->lastMinute) + 60);
    keepBusier(day.busiestCPUMinute, summary->busiestCPU);
    keepBusier(day.busiestGPUMinute, summary->busiestGPU);
    keepBusier(busiestCPUMinute, summary->busiestCPU);
    keepBusier(busiestGPUMinute, summary->busiestGPU);
    if (summary->busiestSwap) keepMoreSwapped(busiestSwapMinute, *summary->busiestSwap);
  }

  // Rows in time order with a day cursor that only moves forward.
  std::size_t dayIndex = 0;
  for (const MinuteSummary* row : sortedBy(minutes, [](const MinuteSummary& m) { return m.minute; })) {
    const Date start = Date::fromMinute(row->minute);
    if (start < window.start || row->minute > lastMinute) continue;
    while (dayIndex < days.size() && start >= days[dayIndex].interval.end) ++dayIndex;
    if (dayIndex == days.size()) break;  // every later row lies past the last day too
    if (!(row->totals.observedSeconds > 0)) continue;

    Day& day = days[dayIndex];
    day.totals.merge(row->totals);
    totals.merge(row->totals);
    keepEarlier(firstRecorded, start);
    keepLater(lastRecorded, start + 60);

    const std::optional<LoadMinute> cpu = loadMinute(start, row->totals.cpu);
    keepBusier(day.busiestCPUMinute, cpu);
    keepBusier(busiestCPUMinute, cpu);
    const std::optional<LoadMinute> gpu = loadMinute(start, row->totals.gpu);
    keepBusier(day.busiestGPUMinute, gpu);
    keepBusier(busiestGPUMinute, gpu);

    // Wraps like every sum of swap bytes. Days keep no swap minute.
    const SwapSummary& swap = row->totals.swap;
    keepMoreSwapped(busiestSwapMinute, SwapMinute{start, swap.swappedIn + swap.swappedOut, swap.counterSeconds});
  }
}

std::span<const HistoryReport::Day> HistoryReport::recordedDays() const {
  const auto first =
      std::find_if(days.begin(), days.end(), [](const Day& day) { return day.totals.observedSeconds > 0; });
  return {first, days.end()};
}

int HistoryReport::recordedDayCount() const {
  return static_cast<int>(
      std::count_if(days.begin(), days.end(), [](const Day& day) { return day.totals.observedSeconds > 0; }));
}

std::optional<Date> HistoryReport::recordedDayStart(std::optional<Date> selected,
                                                    const std::optional<HistoryReport>& report) {
  if (!selected || !report) return std::nullopt;
  const std::span<const Day> recorded = report->recordedDays();
  const bool isDayStart =
      std::any_of(recorded.begin(), recorded.end(), [&](const Day& day) { return day.interval.start == *selected; });
  return isDayStart ? selected : std::nullopt;
}

bool HistoryReport::hasShiftedDays() const {
  return apps.hasShiftedDays || std::any_of(days.begin(), days.end(), [](const Day& day) { return day.isApproximate; });
}

}  // namespace tw
