/*
 * Spreads the CPU time and memory of successive usage samples over wall-clock minutes, names a
 * kind of work for finished minutes and joins minutes of one kind into sessions. Samples fill open
 * buckets; once a sample reaches a later minute, the earlier ones close, and closing combines
 * their totals with what the presence readings left. Those readings must arrive before the sample
 * that closes their minute, because the frontier then moves past it and later ones are ignored. A
 * break in the samples clears the work in progress but keeps the output and the frontier.
 */
#include "history/recording/WorkflowTracker.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace tw {
namespace {

// Continuity holds while samples are at most this far apart in uptime and the wall clock agrees.
constexpr double maxUptimeStep = 180;
constexpr double maxClockDisagreement = 30;
// A minute needs this much coverage to be recorded at all, and this much to be classified.
constexpr double minRecordedCoverage = 30;
constexpr double minClassifiedCoverage = 57;
// Sessions start after this many minutes of a kind and end at this many minutes of other kinds.
constexpr std::size_t sessionStartMinutes = 3;
constexpr int sessionEndMinutes = 6;
// The user is present for a minute with input from this long before its start until its end.
constexpr double presenceSeconds = 300;
// Unattended work counts from half a core, or for games and local models from a share of RAM.
constexpr double heavyCPUShare = 0.5;
constexpr std::uint64_t heavyFootprintFloor = 2'147'483'648ull;
constexpr double heavyFootprintShare = 0.2;
// Bounds of what is kept: open minutes, minutes of front-app counts, identities seen in front.
constexpr std::size_t maxOpenBuckets = 9;
constexpr std::int64_t keptOpenMinutes = 8;
constexpr std::int64_t keptPresenceMinutes = 12;
constexpr std::size_t maxFrontmostApps = 32;

std::int64_t minuteOf(double seconds) { return static_cast<std::int64_t>(std::floor(seconds / 60.0)); }

}  // namespace

WorkflowTracker::WorkflowTracker(std::uint64_t installedRAM) : installedRAM_(installedRAM) {}

void WorkflowTracker::observe(const AppUsageSample& sample, const WorkflowClassifier& classify) {
  if (last_) {
    const double uptimeStep = sample.uptime - last_->uptime;
    const double wallStep = sample.date - last_->date;
    // The negated form makes a NaN step a break too. With 60 seconds of uptime against 95 of wall
    // clock, the difference of 35 exceeds the 30 allowed, so the two samples are not paired.
    if (!(uptimeStep > 0 && uptimeStep <= maxUptimeStep && std::abs(uptimeStep - wallStep) <= maxClockDisagreement))
      breakContinuity();
  }
  if (!sample.inventoryComplete) {
    // This sample is not kept as a base either, so the next complete one starts from nothing.
    breakContinuity();
    return;
  }

  // A wall clock that slipped back within the allowance adds no time, but the sample still becomes
  // the base for the next one.
  if (last_ && sample.date > last_->date) {
    const double t0 = last_->date.secondsSince1970;
    const double t1 = sample.date.secondsSince1970;
    std::map<QString, double> cpu;
    std::map<QString, std::uint64_t> footprint;
    std::map<QString, AppEntry> apps;
    for (const auto& [identity, reading] : sample.processes) {
      if (reading.app.id.isEmpty()) continue;
      // A WebKit process with a known host counts toward the app that presents it.
      const bool hosted = reading.presentation == AppProcessReading::Presentation::webKitHost && reading.presentedHost;
      const AppIdentity& effective = hosted ? *reading.presentedHost : reading.app;
      if (effective.id == reading.app.id) {
        apps[effective.id] = AppEntry{reading.app, reading.hint};
      } else {
        // An entry already there stays, and the app's own process overwrites one made here, so its
        // hint survives in whichever order the processes come.
        apps.try_emplace(effective.id, AppEntry{effective, std::nullopt});
      }
      const auto previous = previous_.find(identity);
      // CPU and memory count only for a process the last sample held with the same generation and
      // app; a new one has still listed its app above.
      if (previous == previous_.end() || previous->second.generation != reading.ownershipGeneration ||
          previous->second.appID != reading.app.id)
        continue;
      if (reading.footprint) footprint[effective.id] += *reading.footprint;
      // A counter that went down adds nothing rather than a negative amount.
      if (previous->second.cpu && reading.cpuSeconds && *reading.cpuSeconds >= *previous->second.cpu)
        cpu[effective.id] += *reading.cpuSeconds - *previous->second.cpu;
    }

    for (std::int64_t m = minuteOf(t0); static_cast<double>(m) * 60 < t1; ++m) {
      // CPU is shared out by overlap: from second 50 to 70, minutes 0 and 1 cover 10 seconds each,
      // so 4 CPU seconds give 2 to each.
      const double overlap = std::min(t1, static_cast<double>(m + 1) * 60) - std::max(t0, static_cast<double>(m) * 60);
      if (overlap <= 0) continue;
      Bucket& bucket = buckets_[m];
      bucket.coverage += overlap;
      for (const auto& [id, seconds] : cpu) bucket.cpu[id] += overlap * seconds / (t1 - t0);
      for (const auto& [id, bytes] : footprint) bucket.footprint[id] = std::max(bucket.footprint[id], bytes);
      for (const auto& [id, entry] : apps) bucket.apps[id] = entry;
    }

    const std::int64_t end = minuteOf(t1);
    // The minute that holds the sample's date stays open. At exactly 120 seconds that is minute 2,
    // so minute 1 closes.
    while (!buckets_.empty() && buckets_.begin()->first < end) {
      // The binding is a copy, which must outlive the erase on the next line.
      const auto [minute, bucket] = *buckets_.begin();
      buckets_.erase(buckets_.begin());
      closeMinute(minute, bucket, classify);
    }
    if (buckets_.size() >= maxOpenBuckets)
      buckets_.erase(buckets_.begin(), buckets_.lower_bound(end - keptOpenMinutes));
  }

  last_ = Last{sample.uptime, sample.date};
  previous_.clear();
  for (const auto& [identity, reading] : sample.processes)
    previous_[identity] = Previous{reading.ownershipGeneration, reading.app.id, reading.cpuSeconds};
}

void WorkflowTracker::closeMinute(std::int64_t minute, const Bucket& bucket, const WorkflowClassifier& classify) {
  const Date start = Date::fromMinute(minute);
  if (frontier_ && start < *frontier_) return;
  // The frontier moves before the checks below, so a minute they leave out is also finished and
  // cannot be recorded later.
  advanceFrontier(Date::fromMinute(minute + 1));
  if (bucket.coverage < minRecordedCoverage) return;
  const bool classified = bucket.coverage >= minClassifiedCoverage;
  // An untellable minute returns before the session loop, so it neither extends a session nor
  // counts toward ending one.
  if (classified && !kindTellable(minute)) {
    frontmost_.erase(minute);
    told_.erase(minute);
    return;
  }
  // The kind is read from the front-app counts, so they may be erased only afterwards. A minute
  // covered for 30 to 57 seconds becomes none, which does count against sessions.
  const WorkflowCategory kind = classified ? kindOf(minute, bucket, classify) : WorkflowCategory::none;
  frontmost_.erase(minute);
  told_.erase(minute);

  // Sessions of several kinds can be alive at once, and each ages by every recorded minute of
  // another kind. The fifth such minute in a row leaves idle at 5; the sixth ends the session and
  // releases its pending minutes with session 0.
  for (auto it = sessions_.begin(); it != sessions_.end();) {
    if (it->first == kind) {
      ++it;
    } else if (it->second.idle + 1 < sessionEndMinutes) {
      ++it->second.idle;
      ++it;
    } else {
      emitPending(it->first, it->second);
      it = sessions_.erase(it);
    }
  }

  if (kind == WorkflowCategory::none) {
    output_.push_back(WorkflowMinute{minute, kind, 0});
    return;
  }
  Session& session = sessions_[kind];
  session.idle = 0;
  if (session.start) {
    output_.push_back(WorkflowMinute{minute, kind, *session.start});
    return;
  }
  session.pending.push_back(minute);
  // Minutes 100, 101 and 103 of one kind start session 100, even if 102 was of another kind. All
  // three are put out now, after 102, so the output is not in minute order.
  if (session.pending.size() == sessionStartMinutes) {
    session.start = session.pending.front();
    for (std::int64_t pending : session.pending) output_.push_back(WorkflowMinute{pending, kind, *session.start});
    session.pending.clear();
  }
}

WorkflowCategory WorkflowTracker::kindOf(std::int64_t minute, const Bucket& bucket,
                                         const WorkflowClassifier& classify) const {
  if (const std::optional<AppIdentity> front = frontmostOf(minute)) {
    const auto entry = bucket.apps.find(front->id);
    const WorkflowCategory category = entry != bucket.apps.end() ? classify(entry->second.identity, entry->second.hint)
                                                                 : classify(*front, std::nullopt);
    // Without input nearby, or with a front app of no single kind, the decision falls to the heavy
    // work below. An everyday app counts only here.
    if (category != WorkflowCategory::mixed && category != WorkflowCategory::none && inputNear(minute)) return category;
  }

  // With 8 GiB installed a fifth is 1.6 GiB, so the floor of 2 GiB applies; with 16 GiB the
  // threshold is about 3.2 GiB.
  const auto footprintThreshold = std::max(
      heavyFootprintFloor, static_cast<std::uint64_t>(heavyFootprintShare * static_cast<double>(installedRAM_)));
  std::set<WorkflowCategory> counted;
  for (const auto& [id, entry] : bucket.apps) {
    const WorkflowCategory category = classify(entry.identity, entry.hint);
    if (category == WorkflowCategory::everyday || category == WorkflowCategory::mixed ||
        category == WorkflowCategory::none)
      continue;
    const auto cpu = bucket.cpu.find(id);
    // CPU seconds per covered second is the average number of cores in use: 30 over a full minute
    // gives 0.5, just enough.
    const double share = (cpu != bucket.cpu.end() ? cpu->second : 0) / std::max(bucket.coverage, 1.0);
    bool heavy = share >= heavyCPUShare;
    if (category == WorkflowCategory::gaming || category == WorkflowCategory::localAI) {
      const auto footprint = bucket.footprint.find(id);
      heavy = heavy || (footprint != bucket.footprint.end() && footprint->second >= footprintThreshold);
    }
    if (heavy) counted.insert(category);
  }
  // The set holds kinds, not apps, so two heavy games are still gaming, while a game and a local
  // model make the minute mixed.
  if (counted.size() >= 2) return WorkflowCategory::mixed;
  return counted.empty() ? WorkflowCategory::none : *counted.begin();
}

// The app id most often seen in front during the minute; a tie goes to the id that sorts first.
std::optional<AppIdentity> WorkflowTracker::frontmostOf(std::int64_t minute) const {
  const auto counts = frontmost_.find(minute);
  if (counts == frontmost_.end()) return std::nullopt;
  const QString* best = nullptr;
  int bestCount = 0;
  for (const auto& [id, count] : counts->second) {
    if (count > bestCount) {
      best = &id;
      bestCount = count;
    }
  }
  if (!best) return std::nullopt;
  const auto identity = frontmostApps_.find(*best);
  if (identity == frontmostApps_.end()) return std::nullopt;
  return identity->second;
}

bool WorkflowTracker::inputNear(std::int64_t minute) const {
  // Minute 10 runs from second 600 to 660, so input from 300 up to but not including 660 counts.
  const double from = static_cast<double>(minute) * 60 - presenceSeconds;
  const double to = static_cast<double>(minute + 1) * 60;
  return std::any_of(inputs_.begin(), inputs_.end(), [&](double input) { return input >= from && input < to; });
}

// A minute without readings is classified as it always was. With readings, it needs an idle time, and
// while the user is at the computer the window in front too: an app in front, or readings that mostly
// said which window was in front.
bool WorkflowTracker::kindTellable(std::int64_t minute) const {
  const auto told = told_.find(minute);
  if (told == told_.end()) return true;
  // Without one idle time, absent input would be mistaken for an absent user.
  if (told->second.idle == 0) return false;
  if (!inputNear(minute) || frontmostOf(minute)) return true;
  // Exactly half is not enough: with 4 readings, 1 untold passes and 2 do not.
  return told->second.frontUntold * 2 < told->second.readings;
}

void WorkflowTracker::emitPending(WorkflowCategory kind, const Session& session) {
  for (std::int64_t pending : session.pending) output_.push_back(WorkflowMinute{pending, kind, 0});
}

void WorkflowTracker::notePresence(const WorkflowPresence& presence) {
  // The minute of such a reading is already closed, so its counts would never be used.
  if (frontier_ && presence.date < *frontier_) return;
  const std::int64_t minute = presence.date.minuteFloor();
  const bool idleKnown = presence.idleSeconds && std::isfinite(*presence.idleSeconds) && *presence.idleSeconds >= 0;
  Told& told = told_[minute];
  ++told.readings;
  if (idleKnown) ++told.idle;
  if (!presence.frontKnown) ++told.frontUntold;
  if (presence.frontmost && !presence.frontmost->id.isEmpty()) {
    ++frontmost_[minute][presence.frontmost->id];
    frontmostApps_[presence.frontmost->id] = *presence.frontmost;
  }
  if (idleKnown) {
    const double input = presence.date.secondsSince1970 - *presence.idleSeconds;
    // Successive readings after one input event work out nearly the same time, so times less than
    // a second apart are stored once.
    const bool known =
        std::any_of(inputs_.begin(), inputs_.end(), [input](double stored) { return std::abs(stored - input) < 1; });
    if (!known) inputs_.push_back(input);
  }

  // Pruning here bounds the maps even when no sample closes a minute. The identities come last
  // because they are checked against the counts that remain.
  frontmost_.erase(frontmost_.begin(), frontmost_.lower_bound(minute - keptPresenceMinutes));
  told_.erase(told_.begin(), told_.lower_bound(minute - keptPresenceMinutes));
  // The oldest kept minute still looks 300 seconds back: at minute 100, minutes from 88 stay, and
  // so do inputs from second 4980.
  const double oldestInput = static_cast<double>(minute - keptPresenceMinutes) * 60 - presenceSeconds;
  std::erase_if(inputs_, [oldestInput](double input) { return input < oldestInput; });
  if (frontmostApps_.size() > maxFrontmostApps) {
    // An identity still counted in a kept minute stays even above the limit, since frontmostOf
    // needs it to return an app.
    std::erase_if(frontmostApps_, [this](const auto& entry) {
      return std::none_of(frontmost_.begin(), frontmost_.end(),
                          [&entry](const auto& counts) { return counts.second.contains(entry.first); });
    });
  }
}

void WorkflowTracker::advanceFrontier(std::optional<Date> frontier) {
  if (frontier && (!frontier_ || *frontier > *frontier_)) frontier_ = frontier;
}

void WorkflowTracker::pullFrontierBack(Date frontier) {
  // Rounding down to the minute's start lets the whole minute be recorded again. A later time, or
  // a frontier not yet set, changes nothing.
  const Date start = Date::fromMinute(frontier.minuteFloor());
  if (frontier_ && start < *frontier_) frontier_ = start;
}

void WorkflowTracker::breakContinuity() {
  // A started session has no pending minutes, so only forming ones put anything out; this must
  // come before the sessions are cleared.
  for (const auto& [kind, session] : sessions_) emitPending(kind, session);
  sessions_.clear();
  buckets_.clear();
  previous_.clear();
  frontmost_.clear();
  frontmostApps_.clear();
  told_.clear();
  inputs_.clear();
  last_.reset();
  ++breaks_;
}

std::vector<WorkflowMinute> WorkflowTracker::takeOutput() { return std::exchange(output_, {}); }

}  // namespace tw
