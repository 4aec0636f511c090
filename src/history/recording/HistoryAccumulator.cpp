#include "history/recording/HistoryAccumulator.h"

#include <algorithm>
#include <cmath>

namespace tw {

namespace {

// A pair spans at most two and a half sampling intervals plus a second: one missed tick is still
// recorded, a sleep or a stall is a gap.
constexpr double gapIntervals = 2.5;
constexpr double gapSlack = 1.0;
// Uptime and wall clock must agree this closely, or the wall clock was set during the interval.
constexpr double clockAgreement = 1.5;
// 32 GiB per second: more swap traffic than that is a counter that jumped, not traffic.
constexpr double maximumSwapBytesPerSecond = 34359738368.0;
// Keeps a sample that falls exactly on a minute boundary from opening an empty next minute.
constexpr double boundaryNudge = 0.000001;

double clamp01(double value) { return std::clamp(value, 0.0, 1.0); }

void addPressure(PressureDurations& pressure, MemoryPressure level, double seconds) {
  switch (level) {
    case MemoryPressure::normal: pressure.normal += seconds; return;
    case MemoryPressure::warning: pressure.warning += seconds; return;
    case MemoryPressure::critical: pressure.critical += seconds; return;
    case MemoryPressure::unknown: pressure.unknown += seconds; return;
  }
}

void addThermal(ThermalDurations& thermal, ThermalLevel level, double seconds) {
  switch (level) {
    case ThermalLevel::nominal: thermal.nominal += seconds; return;
    case ThermalLevel::fair: thermal.fair += seconds; return;
    case ThermalLevel::serious: thermal.serious += seconds; return;
    case ThermalLevel::critical: thermal.critical += seconds; return;
    case ThermalLevel::unknown: thermal.unknown += seconds; return;
  }
}

void recordLoad(LoadSummary& summary, double load, double seconds) {
  summary.seconds = seconds;
  summary.weightedSum = seconds * load;
  summary.highSeconds = load >= LoadSummary::highLoad ? seconds : 0;
  summary.peak = load;
}

void scaleLoad(LoadSummary& summary, double share) {
  summary.seconds *= share;
  summary.weightedSum *= share;
  summary.highSeconds *= share;
}

// Every Double sum scaled by the share; peaks and swap bytes are left to the caller.
UsageTotals scaledSums(const UsageTotals& totals, double share) {
  UsageTotals piece = totals;
  piece.observedSeconds *= share;
  scaleLoad(piece.cpu, share);
  scaleLoad(piece.gpu, share);
  piece.memory.pressure.normal *= share;
  piece.memory.pressure.warning *= share;
  piece.memory.pressure.critical *= share;
  piece.memory.pressure.unknown *= share;
  piece.memory.usedWeightedSum *= share;
  piece.memory.compressedWeightedSum *= share;
  piece.swap.counterSeconds *= share;
  piece.swap.activeSeconds *= share;
  piece.swap.occupiedSeconds *= share;
  piece.swap.occupiedWeightedSum *= share;
  piece.thermal.nominal *= share;
  piece.thermal.fair *= share;
  piece.thermal.serious *= share;
  piece.thermal.critical *= share;
  piece.thermal.unknown *= share;
  piece.temperature.seconds *= share;
  piece.temperature.weightedSum *= share;
  return piece;
}

// The whole bytes a minute before the last gets: trunc(share × total), at most what is left.
std::uint64_t bytesShare(std::uint64_t total, std::uint64_t unassigned, double share) {
  const double exact = std::trunc(share * static_cast<double>(total));
  if (!(exact > 0)) return 0;
  if (exact >= static_cast<double>(unassigned)) return unassigned;
  return static_cast<std::uint64_t>(exact);
}

}  // namespace

void HistoryAccumulator::add(const HistorySample& sample) {
  if (previous) {
    const HistorySample& earlier = *previous;
    const double dt = sample.uptime - earlier.uptime;
    const double wall = sample.date - earlier.date;
    const double limit = gapIntervals * std::max(earlier.interval, sample.interval) + gapSlack;
    const bool usable = dt > 0 && wall > 0 && dt <= limit && std::fabs(wall - dt) <= clockAgreement &&
                        (!frontier || !(earlier.date < *frontier));
    if (usable) {
      // Minutes are wall-clock minutes. When the wall clock ran behind uptime (set back by up to
      // the tolerated second and a half) the earlier interval already holds the repeated wall
      // time, so only the wall span is recorded: no minute holds more than 60 s.
      const double seconds = std::min(dt, wall);
      distribute(intervalTotals(earlier, sample, seconds), earlier, sample);
      frontier = sample.date;
    }
  }
  previous = sample;
}

void HistoryAccumulator::advanceFrontier(std::optional<Date> date) {
  if (!date) return;
  frontier = frontier ? std::max(*frontier, *date) : *date;
}

std::vector<MinuteSummary> HistoryAccumulator::drain(std::optional<std::int64_t> before) {
  std::vector<std::int64_t> closing;
  for (const auto& [minute, totals] : buckets) {
    if (!before || minute < *before) closing.push_back(minute);
  }
  std::sort(closing.begin(), closing.end());
  std::vector<MinuteSummary> drained;
  drained.reserve(closing.size());
  for (std::int64_t minute : closing) {
    auto found = buckets.find(minute);
    drained.push_back(MinuteSummary{minute, found->second});
    buckets.erase(found);
  }
  return drained;
}

UsageTotals HistoryAccumulator::intervalTotals(const HistorySample& from, const HistorySample& to, double seconds) {
  UsageTotals totals;
  totals.observedSeconds = seconds;

  if (from.cpuTicks && to.cpuTicks) {
    if (const std::optional<CPUUsage> usage = CPUUsage::between(*from.cpuTicks, *to.cpuTicks)) {
      recordLoad(totals.cpu, clamp01(usage->user + usage->system), seconds);
    }
  }

  if (to.gpuUtilization) recordLoad(totals.gpu, clamp01(*to.gpuUtilization), seconds);

  if (to.memory) {
    addPressure(totals.memory.pressure, to.memory->pressure, seconds);
    totals.memory.usedWeightedSum = seconds * to.memory->usedFraction;
    totals.memory.usedPeak = to.memory->usedFraction;
    totals.memory.compressedWeightedSum = seconds * static_cast<double>(to.memory->compressedBytes);
  }

  // A counter that went back (reset) or jumped implausibly costs this interval's swap coverage.
  if (from.swapCounters && to.swapCounters && to.swapCounters->swappedIn >= from.swapCounters->swappedIn &&
      to.swapCounters->swappedOut >= from.swapCounters->swappedOut) {
    const std::uint64_t in = to.swapCounters->swappedIn - from.swapCounters->swappedIn;
    const std::uint64_t out = to.swapCounters->swappedOut - from.swapCounters->swappedOut;
    if (static_cast<double>(in) + static_cast<double>(out) <= seconds * maximumSwapBytesPerSecond) {
      totals.swap.counterSeconds = seconds;
      totals.swap.swappedIn = in;
      totals.swap.swappedOut = out;
      totals.swap.activeSeconds = in != 0 || out != 0 ? seconds : 0;
    }
  }

  if (to.swapOccupied) {
    totals.swap.occupiedSeconds = seconds;
    totals.swap.occupiedWeightedSum = seconds * static_cast<double>(*to.swapOccupied);
    totals.swap.occupiedPeak = *to.swapOccupied;
  }

  // Unknown included, so the thermal figures always add up to the observed time.
  addThermal(totals.thermal, to.thermal, seconds);

  if (to.temperature && std::isfinite(*to.temperature)) {
    totals.temperature.seconds = seconds;
    totals.temperature.weightedSum = seconds * *to.temperature;
    totals.temperature.peak = std::max(0.0, *to.temperature);
  }
  return totals;
}

std::vector<MinuteSummary> HistoryAccumulator::split(const UsageTotals& totals, const HistorySample& from,
                                                     const HistorySample& to) {
  const double span = to.date - from.date;
  const std::int64_t first = from.date.minuteFloor();
  const std::int64_t last = (to.date - boundaryNudge).minuteFloor();
  if (!(span > 0) || last <= first) return {MinuteSummary{first, totals}};

  std::vector<MinuteSummary> pieces;
  pieces.reserve(static_cast<std::size_t>(last - first + 1));
  std::uint64_t unassignedIn = totals.swap.swappedIn;
  std::uint64_t unassignedOut = totals.swap.swappedOut;
  for (std::int64_t minute = first; minute <= last; ++minute) {
    const Date pieceStart = std::max(Date::fromMinute(minute), from.date);
    const Date pieceEnd = std::min(Date::fromMinute(minute + 1), to.date);
    const double share = (pieceEnd - pieceStart) / span;
    UsageTotals piece = scaledSums(totals, share);
    if (minute < last) {
      piece.swap.swappedIn = bytesShare(totals.swap.swappedIn, unassignedIn, share);
      piece.swap.swappedOut = bytesShare(totals.swap.swappedOut, unassignedOut, share);
    } else {
      piece.swap.swappedIn = unassignedIn;
      piece.swap.swappedOut = unassignedOut;
    }
    unassignedIn -= piece.swap.swappedIn;
    unassignedOut -= piece.swap.swappedOut;
    pieces.push_back(MinuteSummary{minute, piece});
  }
  return pieces;
}

void HistoryAccumulator::distribute(const UsageTotals& totals, const HistorySample& from, const HistorySample& to) {
  for (const MinuteSummary& piece : split(totals, from, to)) buckets[piece.minute].merge(piece.totals);
}

}  // namespace tw
