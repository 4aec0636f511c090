/*
 * Sums app usage per program for a whole period and for each day, and ranks the result. Stored
 * rows go into tables as they are added; raw minutes are weighed by their overlap with the scope
 * when asked for. `scopes` must be set before the first add, or the day tables miss those rows,
 * and without it the queries use raw minutes alone. The row with the empty id carries the covered
 * time: recordedSeconds reads it and rows drops it.
 */
#include "history/values/AppUsageReport.h"

#include <algorithm>
#include <cmath>

namespace tw {

namespace {

// A figure that is not a number ranks as 0, so the order stays strict.
double rankingFigure(const AppUsageTotals& totals, AppUsageMetric metric) {
  const double figure = metric == AppUsageMetric::memory ? totals.memoryByteSeconds : totals.cpuSeconds;
  return std::isnan(figure) ? 0 : figure;
}

void addTo(AppUsageReport::Table& table, const AppIdentity& app, const AppUsageTotals& totals) {
  // An existing row is returned untouched by try_emplace, so a program's later rows change its
  // totals and not its identity.
  table.try_emplace(app.id, AppUsageRow{app, {}}).first->second.totals.add(totals);
}

}  // namespace

void AppUsageReport::add(const AppIdentity& app, const AppUsageTotals& totals, const DateInterval& scope, Date date) {
  ++storedMinuteCount;
  if (!storedFirst || date < *storedFirst) storedFirst = date;
  addTo(whole, app, totals);
  // The subscript creates a day's table with its first row, so days without rows have none.
  if (scopes) addTo((*scopes)[scope], app, totals);
}

void AppUsageReport::addSummarizedDay(const AppDaySummary& day, const HistoryWindow& window) {
  const Date start = Date::fromMinute(day.startMinute);
  // Half the length in seconds is minutes * 30: a day of 1440 minutes has its midpoint 43200 s, or
  // 12 hours, after its start. Filing by midpoint keeps a day shifted by a few hours under the
  // local day it mostly overlaps, where its start might fall in the day before.
  const Date midpoint = start + static_cast<double>(day.endMinute - day.startMinute) * 30;
  const std::optional<std::size_t> index = window.dayIndex(midpoint);
  if (!index) return;
  const DateInterval& scope = window.days[*index];
  add(day.app, day.totals, scope, start);
  hasSummarizedDays = true;
  // A day folded under another time zone does not match the local day it is filed under.
  if (start != scope.start || Date::fromMinute(day.endMinute) != scope.end) hasShiftedDays = true;
}

// The test for day tables comes first, so `whole` is not handed out without them even if rows were
// added. The shared empty table lets callers search a day without rows as they would any other.
const AppUsageReport::Table* AppUsageReport::table(std::optional<DateInterval> scope) const {
  static const Table empty;
  if (!scopes) return nullptr;
  if (!scope) return &whole;
  const auto found = scopes->find(*scope);
  return found == scopes->end() ? &empty : &found->second;
}

std::vector<AppUsageRow> AppUsageReport::rows(AppUsageMetric metric, std::optional<DateInterval> scope) const {
  Table byID;
  // A copy, because the raw minutes are merged into it below. A report holding both forms of the
  // same usage would count it twice.
  if (const Table* stored = table(scope)) byID = *stored;
  byID.erase(QString());
  for (const AppUsageMinute& minute : minutes) {
    if (minute.app.id.isEmpty()) continue;
    const double weight = minuteFraction(minute.minute, scope);
    // Written this way round, the test also skips a weight that is not a number.
    if (!(weight > 0)) continue;
    AppUsageRow& row = byID.try_emplace(minute.app.id, AppUsageRow{minute.app, {}}).first->second;
    const AppUsageTotals& part = minute.totals;
    AppUsageTotals& sum = row.totals;
    sum.observedSeconds += part.observedSeconds * weight;
    sum.memoryByteSeconds += part.memoryByteSeconds * weight;
    sum.memorySeconds += part.memorySeconds * weight;
    sum.memoryPartialSeconds += part.memoryPartialSeconds * weight;
    sum.memoryUnavailableSeconds += part.memoryUnavailableSeconds * weight;
    sum.cpuSeconds += part.cpuSeconds * weight;
    sum.cpuObservedSeconds += part.cpuObservedSeconds * weight;
    sum.cpuPartialSeconds += part.cpuPartialSeconds * weight;
    sum.cpuUnavailableSeconds += part.cpuUnavailableSeconds * weight;
    // A peak is one moment's footprint, so a partial overlap does not shrink it.
    sum.memoryPeak = std::max(sum.memoryPeak, part.memoryPeak);
  }
  std::vector<AppUsageRow> result;
  result.reserve(byID.size());
  for (auto& entry : byID) result.push_back(std::move(entry.second));
  return sortedAppRows(std::move(result), metric);
}

// Covered time comes from the coverage row, not from summing apps: two apps seen in the same 60 s
// would make 120. With day tables the raw minutes are not consulted, and `table` cannot return
// null here.
double AppUsageReport::recordedSeconds(std::optional<DateInterval> scope) const {
  if (scopes) {
    const Table* stored = table(scope);
    const auto coverage = stored->find(QString());
    return coverage == stored->end() ? 0 : coverage->second.totals.observedSeconds;
  }
  double seconds = 0;
  for (const AppUsageMinute& minute : minutes) {
    if (minute.app.id.isEmpty()) seconds += minute.totals.observedSeconds * minuteFraction(minute.minute, scope);
  }
  return seconds;
}

std::vector<AppUsageRow> AppUsageReport::sortedAppRows(std::vector<AppUsageRow> rows, AppUsageMetric metric) {
  std::erase_if(rows, [](const AppUsageRow& row) { return row.app.id.isEmpty(); });
  std::sort(rows.begin(), rows.end(), [metric](const AppUsageRow& a, const AppUsageRow& b) {
    const bool aHas = hasReadings(a.totals, metric);
    const bool bHas = hasReadings(b.totals, metric);
    // An app without readings goes below one measured at 0, since its 0 says nothing. The id
    // settles ties, so equal figures list in the same order each time.
    if (aHas != bHas) return aHas;
    const double aFigure = rankingFigure(a.totals, metric);
    const double bFigure = rankingFigure(b.totals, metric);
    if (aFigure != bFigure) return aFigure > bFigure;
    return a.app.id < b.app.id;
  });
  return rows;
}

double AppUsageReport::minuteFraction(std::int64_t minute, std::optional<DateInterval> scope) {
  if (!scope) return 1;
  const Date start = Date::fromMinute(minute);
  const Date end = start + 60;
  // For a minute starting at 6000 s and a scope starting at 6030 s the overlap is 30 s, giving
  // 0.5. It is negative when the two do not touch, hence the floor at 0.
  const double overlap = std::min(scope->end, end) - std::max(scope->start, start);
  return std::max(overlap, 0.0) / 60;
}

}  // namespace tw
