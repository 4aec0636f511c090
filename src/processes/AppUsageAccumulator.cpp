/*
 * Turns a stream of process samples into per-minute totals for each program. add() checks whether
 * the new sample and the stored one form a usable pair, groups both by program id, has
 * pairTotals() reduce each group to one set of totals, and lets distribute() split those over
 * wall-clock minutes. The stored sample, the frontier and the buckets carry over between calls, so
 * samples have to arrive in the order they were taken.
 */
#include "processes/AppUsageAccumulator.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace tw {
namespace {

using Readings = std::vector<const AppProcessReading*>;

// The groups hold pointers into the sample's own map, so they are valid only while that sample
// stays alive and unchanged.
std::map<QString, Readings> byProgram(const AppUsageSample& sample) {
  std::map<QString, Readings> groups;
  for (const auto& [identity, reading] : sample.processes) groups[reading.app.id].push_back(&reading);
  return groups;
}

const AppProcessReading* find(const Readings* readings, const AppProcessIdentity& identity) {
  if (!readings) return nullptr;
  for (const AppProcessReading* reading : *readings) {
    if (reading->identity == identity) return reading;
  }
  return nullptr;
}

// One program's totals over one pair: a trapezoid of its summed footprints and the CPU time its
// processes used, over the processes that were followed through the pair under the same attribution.
AppUsageTotals pairTotals(const Readings* before, const Readings* after, double dt, bool incomplete) {
  // The union of both sides is the yardstick for completeness: a process that started or ended
  // between the samples adds nothing to the sums but still makes the totals partial.
  std::set<AppProcessIdentity> processes;
  for (const Readings* group : {before, after}) {
    if (!group) continue;
    for (const AppProcessReading* reading : *group) processes.insert(reading->identity);
  }
  int memoryCount = 0;
  int cpuCount = 0;
  double oldSum = 0;
  double newSum = 0;
  double cpu = 0;
  for (const AppProcessIdentity& identity : processes) {
    const AppProcessReading* p = find(before, identity);
    const AppProcessReading* s = find(after, identity);
    // A changed ownership generation means the process was attributed anew, so its usage over the
    // pair cannot be credited to one program.
    if (!p || !s || p->ownershipGeneration != s->ownershipGeneration) continue;
    if (p->footprint && s->footprint) {
      ++memoryCount;
      oldSum += double(*p->footprint);
      newSum += double(*s->footprint);
    }
    // A CPU counter that is negative, not finite or running backwards is left out, so no program
    // is credited with negative time.
    if (p->cpuSeconds && s->cpuSeconds && std::isfinite(*p->cpuSeconds) && std::isfinite(*s->cpuSeconds) &&
        *p->cpuSeconds >= 0 && *p->cpuSeconds <= *s->cpuSeconds) {
      ++cpuCount;
      cpu += *s->cpuSeconds - *p->cpuSeconds;
    }
  }
  const int count = int(processes.size());
  AppUsageTotals totals;
  totals.observedSeconds = dt;
  if (memoryCount > 0) {
    // Mean of the two sums times the length: 100 MB before and 300 MB after over 15 s give 3000
    // MB-seconds. The peak is the larger sum, here 300 MB, not the largest single process.
    totals.memoryByteSeconds = dt * (0.5 * newSum + 0.5 * oldSum);
    totals.memoryPeak = std::max(oldSum, newSum);
    totals.memorySeconds = dt;
    totals.memoryPartialSeconds = memoryCount < count || incomplete ? dt : 0;
  } else {
    // With no process measurable on both sides the time counts as unavailable, which keeps it
    // apart from a measured zero.
    totals.memoryUnavailableSeconds = dt;
  }
  if (cpuCount > 0) {
    totals.cpuSeconds = cpu;
    totals.cpuObservedSeconds = dt;
    totals.cpuPartialSeconds = cpuCount < count || incomplete ? dt : 0;
  } else {
    totals.cpuUnavailableSeconds = dt;
  }
  return totals;
}

const AppProcessReading* anyReading(const Readings* readings) {
  return readings && !readings->empty() ? readings->front() : nullptr;
}

}  // namespace

void AppUsageAccumulator::add(const AppUsageSample& sample) {
  if (previous) {
    const AppUsageSample& before = *previous;
    const double dt = sample.uptime - before.uptime;
    const double wall = sample.date - before.date;
    // A pair counts only when both clocks moved forward, agree within 1.5 s and span at most 38.5
    // s, which drops pairs across long gaps or clock changes. Starting exactly at the frontier is
    // allowed, since that is where the previous accepted pair ended.
    const bool accepted = dt > 0 && dt <= maxPairSeconds && wall > 0 && std::abs(wall - dt) <= maxClockDisagreement &&
                          (!frontier || !(before.date < *frontier));
    if (accepted) {
      // Minutes are wall-clock minutes: when the wall clock ran behind uptime, the earlier pair
      // already holds the repeated wall time, so only the wall span counts and no minute holds
      // more than 60 s.
      const double seconds = std::min(dt, wall);
      AppUsageTotals coverage;
      coverage.observedSeconds = seconds;
      distribute(coverage, AppIdentity{}, before, sample);

      const bool incomplete = !before.inventoryComplete || !sample.inventoryComplete;
      const auto beforeGroups = byProgram(before);
      const auto afterGroups = byProgram(sample);
      std::set<QString> ids;
      for (const auto& [id, readings] : beforeGroups) ids.insert(id);
      for (const auto& [id, readings] : afterGroups) ids.insert(id);
      for (const QString& id : ids) {
        const auto b = beforeGroups.find(id);
        const auto a = afterGroups.find(id);
        const Readings* beforeReadings = b == beforeGroups.end() ? nullptr : &b->second;
        const Readings* afterReadings = a == afterGroups.end() ? nullptr : &a->second;
        // The later sample's identity wins, so a program that changed its name is passed on under
        // the newer one; the earlier sample serves only when the program is gone.
        const AppProcessReading* named = anyReading(afterReadings);
        if (!named) named = anyReading(beforeReadings);
        distribute(pairTotals(beforeReadings, afterReadings, seconds, incomplete), named->app, before, sample);
      }
      frontier = sample.date;
    }
  }
  // Replaced even after a rejected pair, so one gap costs one pair and the next sample has a fresh
  // partner. It comes last because the groups above point into the old sample.
  previous = sample;
}

void AppUsageAccumulator::advanceFrontier(std::optional<Date> date) {
  if (!date) return;
  frontier = frontier ? std::max(*frontier, *date) : *date;
}

void AppUsageAccumulator::distribute(const AppUsageTotals& totals, const AppIdentity& app, const AppUsageSample& from,
                                     const AppUsageSample& to) {
  const std::int64_t first = from.date.minuteFloor();
  // The end is exclusive: a pair ending exactly on a minute boundary must not open an empty bucket
  // for the next minute.
  const std::int64_t last = (to.date - 0.000001).minuteFloor();
  // Divides below, so `to` must be later than `from`; add() ensures this by requiring a positive
  // wall span.
  const double span = to.date - from.date;
  for (std::int64_t minute = first; minute <= last; ++minute) {
    const Date start = std::max(Date::fromMinute(minute), from.date);
    const Date end = std::min(Date::fromMinute(minute + 1), to.date);
    // A pair from second 50 to second 65 gives 10/15 of its totals to the first minute and 5/15 to
    // the next.
    const double fraction = (end - start) / span;
    // An existing bucket keeps the app name it was created with; later pairs add only to its
    // totals.
    AppUsageTotals& bucket =
        buckets.try_emplace(AppUsageKey{minute, app.id}, AppUsageMinute{minute, app, {}}).first->second.totals;
    bucket.observedSeconds += totals.observedSeconds * fraction;
    bucket.memoryByteSeconds += totals.memoryByteSeconds * fraction;
    bucket.memorySeconds += totals.memorySeconds * fraction;
    bucket.memoryPartialSeconds += totals.memoryPartialSeconds * fraction;
    bucket.memoryUnavailableSeconds += totals.memoryUnavailableSeconds * fraction;
    // A peak is a level, not an amount, so it is neither scaled nor added up; each minute touched
    // gets the pair's full peak.
    bucket.memoryPeak = std::max(bucket.memoryPeak, totals.memoryPeak);
    bucket.cpuSeconds += totals.cpuSeconds * fraction;
    bucket.cpuObservedSeconds += totals.cpuObservedSeconds * fraction;
    bucket.cpuPartialSeconds += totals.cpuPartialSeconds * fraction;
    bucket.cpuUnavailableSeconds += totals.cpuUnavailableSeconds * fraction;
  }
}

}  // namespace tw
