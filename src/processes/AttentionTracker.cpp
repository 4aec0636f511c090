/*
 * Follows processes from sample to sample and turns long CPU runs and steady footprint growth into
 * notices. ingest() first checks that a sample continues the last one, then carries each State
 * forward through update(), drops snoozes that are over and rebuilds the notices from the states.
 * Durations are measured in uptime; the date serves only to detect a break between samples. An
 * episode's id is built from where it began, so it stays the same while the episode lasts and can
 * serve as the snooze key.
 */
#include "processes/AttentionTracker.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace tw {
namespace {

constexpr double activeRun = 600;     // seconds at 0.9 cores before a run is reported
constexpr double highShare = 0.9;     // cores that start or extend a run
constexpr double lowShare = 0.5;      // below this, an active run is fading
constexpr double peakPatience = 900;  // no new peak for this long ends a growth episode
// Samples further apart than this, or whose date and uptime moved on by amounts more than
// maxClockSkew apart, do not form one stretch.
constexpr double maxContinuousGap = 180;
constexpr double maxClockSkew = 30;
constexpr double minGap = 5;
constexpr std::uint64_t oneGiB = 1ull << 30;
constexpr std::uint64_t fourGiB = 1ull << 32;

QString number(double value) { return QString::number(static_cast<long long>(std::trunc(value))); }

// Kind "cpu-", pid 812, start 5000, generation 3 and a run from uptime 1234.9 give
// "cpu-812-5000-3-1234". A second episode of the same process differs in the last part.
QString episodeID(const char* kind, const AppProcessIdentity& identity, std::uint64_t generation, double start) {
  return QLatin1StringView(kind) + QString::number(identity.pid) + u'-' + QString::number(identity.start) + u'-' +
         QString::number(generation) + u'-' + number(start);
}

// Reads runStart without a test, so callers check it first; memoryEpisode relies on growthStart in
// the same way.
QString cpuEpisode(const AppProcessIdentity& identity, const AttentionTracker::State& state) {
  return episodeID("cpu-", identity, state.generation, *state.runStart);
}

QString memoryEpisode(const AppProcessIdentity& identity, const AttentionTracker::State& state) {
  return episodeID("memory-", identity, state.generation, state.growthStart->uptime);
}

// Leaves cpuSeconds alone, so the next interval can still be measured and may begin a new run.
void endRun(AttentionTracker::State& state) {
  state.runStart.reset();
  state.runCPU = 0;
  state.lowIntervals = 0;
  state.cpuActive = false;
}

// The points go too, so a new episode has to be shown by readings taken after this one.
void endGrowth(AttentionTracker::State& state) {
  state.growthStart.reset();
  state.peak.reset();
  state.growthActive = false;
  state.points.clear();
}

}  // namespace

// Snoozes are not cleared here: the next complete sample finds no active episode and removes them.
void AttentionTracker::reset() {
  states.clear();
  last.reset();
  notices.clear();
  ++resets;
}

void AttentionTracker::snooze(const QString& id) {
  if (!last) return;
  // Counted from the last sample's uptime. The notice is also removed at once, without waiting for
  // the next sample.
  snoozed[id] = last->uptime + snoozeSeconds;
  std::erase_if(notices, [&](const AttentionNotice& notice) { return notice.id == id; });
}

void AttentionTracker::ingest(const AppUsageSample& sample) {
  bool continuous = false;
  if (last) {
    const double gap = sample.uptime - last->uptime;
    // If uptime and date both move on by about 60 s, the sample continues the last. A date 3600 s
    // on against 60 s of uptime gives a skew of 3540 and breaks the stretch.
    const double skew = std::abs((sample.date - last->date) - gap);
    continuous = gap >= 0 && gap <= maxContinuousGap && skew <= maxClockSkew;
    // `last` stays put, so short gaps add up: after a sample at 0 s, those at 2 s and 4 s are
    // passed over and one at 6 s is taken.
    if (continuous && sample.inventoryComplete && gap < minGap) return;
  }
  if (!sample.inventoryComplete) {
    // An incomplete list says nothing about the processes missing from it.
    if (last && !continuous) reset();
    return;
  }
  if (last && !continuous) reset();

  last = Last{sample.uptime, sample.date};
  ++ingested;

  std::map<QString, int> processesPerProgram;
  for (const auto& [identity, reading] : sample.processes) ++processesPerProgram[reading.app.id];

  std::map<AppProcessIdentity, State> next;
  for (const auto& [identity, reading] : sample.processes) {
    // The map is ordered by identity, so beyond the cap it is the later identities that go
    // unfollowed.
    if (next.size() >= maxStates) break;
    const auto known = states.find(identity);
    // History carries over only under the same attribution; a rebuilt one starts afresh, as the
    // process may be running another program.
    if (known != states.end() && known->second.generation == reading.ownershipGeneration &&
        known->second.app == reading.app) {
      State state = known->second;
      update(state, reading, sample.uptime);
      // Moved on only after update(), which takes the old value as the start of the interval.
      state.uptime = sample.uptime;
      next.emplace(identity, std::move(state));
      continue;
    }
    State state;
    state.generation = reading.ownershipGeneration;
    state.app = reading.app;
    state.name = reading.processName.value_or(reading.app.name);
    state.uptime = sample.uptime;
    // A total since the process started, so the first sample is only a baseline; a share of CPU
    // needs a second one.
    state.cpuSeconds = reading.cpuSeconds;
    if (reading.footprint && *reading.footprint >= followedBytes)
      state.points.push_back(Point{sample.uptime, *reading.footprint});
    next.emplace(identity, std::move(state));
  }
  // Processes missing from a complete sample are dropped here, and their episodes end with them.
  states = std::move(next);

  std::set<QString> episodes;
  for (const auto& [identity, state] : states) {
    if (state.cpuActive && state.runStart) episodes.insert(cpuEpisode(identity, state));
    if (state.growthActive && state.growthStart) episodes.insert(memoryEpisode(identity, state));
  }
  // This has to come before buildNotices, which tests only whether an id is present, not whether
  // its time is up.
  std::erase_if(snoozed,
                [&](const auto& entry) { return !(entry.second > sample.uptime && episodes.contains(entry.first)); });

  notices = buildNotices(processesPerProgram);
}

void AttentionTracker::update(State& state, const AppProcessReading& reading, double uptime) {
  // CPU: a run starts with the first interval at 0.9 cores and is reported after ten minutes.
  const double dt = uptime - state.uptime;
  // Without two totals in a row, or with a falling total or no time passed, there is no share to
  // judge, so the run counts as broken.
  if (reading.cpuSeconds && state.cpuSeconds && *reading.cpuSeconds >= *state.cpuSeconds && dt > 0) {
    const double delta = *reading.cpuSeconds - *state.cpuSeconds;
    const double share = delta / dt;
    // An active run is harder to end than to start. With 60 s intervals, 57 CPU seconds (0.95)
    // start a run and 36 (0.6) keep an active one going; below 0.5 a single interval is forgiven,
    // but a second in a row ends it.
    if (state.cpuActive) {
      state.runCPU += delta;
      if (share < lowShare) {
        if (++state.lowIntervals >= 2) endRun(state);
      } else {
        state.lowIntervals = 0;
      }
    } else if (share >= highShare) {
      if (!state.runStart) {
        // The run began with the interval, at the previous sample: one that starts at 1000 s
        // becomes active with the sample at 1600 s.
        state.runStart = state.uptime;
        state.runCPU = delta;
      } else {
        state.runCPU += delta;
      }
      if (uptime - *state.runStart >= activeRun) state.cpuActive = true;
    } else {
      endRun(state);
    }
  } else {
    endRun(state);
  }
  // Stored even when absent, so the interval after a missing reading is not measured either.
  state.cpuSeconds = reading.cpuSeconds;

  // Footprint: only processes that reached 512 MiB are followed.
  if (!reading.footprint) {
    endGrowth(state);
    return;
  }
  const std::uint64_t footprint = *reading.footprint;
  // Once a process has points, smaller readings are recorded too, so that a drop shows in its
  // history.
  if (footprint < followedBytes && state.points.empty()) return;
  state.points.push_back(Point{uptime, footprint});
  std::erase_if(state.points, [&](const Point& point) { return uptime - point.uptime > pointWindow; });
  if (state.points.size() > maxPoints)
    state.points.erase(state.points.begin(), state.points.end() - static_cast<std::ptrdiff_t>(maxPoints));

  if (!state.growthActive || !state.growthStart || !state.peak) {
    if (const std::optional<Point> start = growth(state.points)) {
      state.growthStart = start;
      state.peak = Point{uptime, footprint};
      state.growthActive = true;
    }
    // When no kept point reaches the mark any more, the process is unfollowed until it reaches it
    // again.
    if (std::all_of(state.points.begin(), state.points.end(),
                    [](const Point& point) { return point.bytes < followedBytes; }))
      state.points.clear();
    return;
  }
  // With growth from 2 GB to a peak of 6 GB, the midpoint is 4 GB and a reading of 3.9 GB ends the
  // episode. A new peak always lies above the midpoint of the old one.
  const double oldPeak = static_cast<double>(state.peak->bytes);
  if (footprint > state.peak->bytes) state.peak = Point{uptime, footprint};
  // Half of the growth lost again, or no new peak for 15 minutes, ends the episode.
  const double midpoint = oldPeak - 0.5 * (oldPeak - static_cast<double>(state.growthStart->bytes));
  if (static_cast<double>(footprint) < midpoint || uptime - state.peak->uptime >= peakPatience) endGrowth(state);
}

// Tries each point as the start, oldest first, and returns the first from which the climb to the
// latest point is large, long and steady enough. The points must be in time order.
std::optional<AttentionTracker::Point> AttentionTracker::growth(const std::vector<Point>& points) {
  const std::size_t n = points.size();
  if (n < 4) return std::nullopt;
  const Point& latest = points.back();
  const auto smallest =
      std::min_element(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.bytes < b.bytes; });
  // If even the climb from the lowest point is too small, no start can pass. The latest point is
  // among those compared, so the unsigned difference cannot wrap.
  if (latest.bytes - smallest->bytes < oneGiB) return std::nullopt;

  // Leaves at least three steps after the start: with six points, i runs from 0 to 2.
  for (std::size_t i = 0; i + 4 <= n; ++i) {
    const Point& start = points[i];
    if (latest.uptime - start.uptime < activeRun) continue;
    // Has to come before the unsigned subtraction, which would wrap to a huge growth.
    if (latest.bytes < start.bytes) continue;
    const std::uint64_t grown = latest.bytes - start.bytes;
    if (grown < oneGiB) continue;
    // From 3 GiB to 4.2 GiB is refused, as half as much again would be 4.5 GiB; 2 GiB to 3.1 GiB
    // passes. Growth of 4 GiB or more needs no such share.
    if (grown<fourGiB&& static_cast<double>(start.bytes) * 1.5> static_cast<double>(latest.bytes)) continue;

    const std::size_t steps = n - 1 - i;
    std::size_t rising = 0;
    double largestStep = -INFINITY;
    std::uint64_t highest = 0;
    for (std::size_t k = i; k < n; ++k) {
      highest = std::max(highest, points[k].bytes);
      if (k + 1 == n) break;
      const double step = static_cast<double>(points[k + 1].bytes) - static_cast<double>(points[k].bytes);
      if (step >= 0) ++rising;
      largestStep = std::max(largestStep, step);
    }
    // A level step counts as rising. Of four steps, three (0.75) are enough and two are not.
    if (static_cast<double>(rising) / static_cast<double>(steps) < 0.7) continue;
    // With 2 GiB grown, a single step of 1.2 GiB is more than half of it and counts as a jump.
    if (largestStep > 0.5 * static_cast<double>(grown)) continue;
    if (static_cast<double>(latest.bytes) < 0.9 * static_cast<double>(highest)) continue;
    return start;
  }
  return std::nullopt;
}

// Gives at most one notice of each kind, for the process with the highest average CPU and the one
// with the largest growth, memory first. On a tie the earlier identity stays.
std::vector<AttentionNotice> AttentionTracker::buildNotices(const std::map<QString, int>& processesPerProgram) const {
  std::optional<AttentionNotice> cpu;
  std::optional<AttentionNotice> memory;
  for (const auto& [identity, state] : states) {
    const auto count = processesPerProgram.find(state.app.id);
    AttentionNotice base;
    base.process = identity;
    base.app = state.app;
    base.name = state.name;
    // The simulator group gathers different programs under one id, so its count says nothing about
    // the process named.
    base.oneOfSeveral = count != processesPerProgram.end() && count->second >= 2 && !state.app.isSimulatorGroup();
    base.generation = state.generation;

    if (state.cpuActive && state.runStart) {
      const QString id = cpuEpisode(identity, state);
      if (!snoozed.contains(id)) {
        AttentionNotice candidate = base;
        candidate.kind = AttentionNotice::Kind::cpu;
        candidate.id = id;
        candidate.duration = state.uptime - *state.runStart;
        // 840 CPU seconds over a run of 600 s give 1.4 cores.
        if (candidate.duration > 0) candidate.cores = state.runCPU / candidate.duration;
        // The -1 lets the first candidate in, whatever its figure.
        const double chosen = cpu && cpu->cores ? *cpu->cores : -1;
        if (candidate.cores.value_or(0) > chosen) cpu = std::move(candidate);
      }
    }
    if (state.growthActive && state.growthStart && !state.points.empty()) {
      const QString id = memoryEpisode(identity, state);
      if (!snoozed.contains(id)) {
        AttentionNotice candidate = base;
        candidate.kind = AttentionNotice::Kind::memory;
        candidate.id = id;
        candidate.duration = state.points.back().uptime - state.growthStart->uptime;
        candidate.fromBytes = state.growthStart->bytes;
        candidate.toBytes = state.points.back().bytes;
        // Both byte counts are set just above for each candidate, so they can be read without a
        // test.
        const auto grown = [](const AttentionNotice& notice) {
          return static_cast<std::int64_t>(*notice.toBytes) - static_cast<std::int64_t>(*notice.fromBytes);
        };
        if (!memory || grown(candidate) > grown(*memory)) memory = std::move(candidate);
      }
    }
  }
  std::vector<AttentionNotice> result;
  if (memory) result.push_back(std::move(*memory));
  if (cpu) result.push_back(std::move(*cpu));
  return result;
}

}  // namespace tw
