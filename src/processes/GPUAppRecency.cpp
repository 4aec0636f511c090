/*
 * Charges GPU shares, known only by pid, to apps in three steps. `owningApplications` maps the
 * process identities of a usage pass to apps, `lineage` turns a pid into its own identity and its
 * ancestors', and `apps` joins the two and sums the shares, so both maps must exist before it
 * runs. `merge` then places its result ahead of apps seen earlier. The only state kept between
 * calls is the caller's `Entries`, which `merge` alone changes.
 */
#include "processes/GPUAppRecency.h"

#include <algorithm>
#include <set>

namespace tw::GPUAppRecency {
namespace {

constexpr std::size_t kMostAncestors = 3;

// Ids starting with "process:" stand for bare executables, so they never become owners and
// `owningApplication` goes on to the parent instead.
bool isApp(const AppIdentity& program) {
  return !program.id.isEmpty() && !program.id.startsWith(u"process:") && !program.isSimulatorGroup();
}

}  // namespace

Owners owningApplications(const AppUsageSample& sample) {
  Owners owners;
  for (const auto& [identity, reading] : sample.processes) {
    const bool worksForHost =
        reading.presentation == AppProcessReading::Presentation::webKitHost && reading.presentedHost;
    const AppIdentity& program = worksForHost ? *reading.presentedHost : reading.app;
    if (isApp(program)) owners[identity] = program;
  }
  return owners;
}

// The process itself comes first and is not counted as an ancestor, so the result holds at most
// four identities. If a parent cannot be read, what was gathered so far is still returned.
Lineage lineage(ProcessSource& processes, std::int32_t pid) {
  Lineage lineage;
  std::optional<std::int32_t> next = pid;
  while (next && lineage.size() <= kMostAncestors) {
    const std::optional<AppProcessIdentity> process = currentProcessIdentity(processes, *next);
    if (!process) break;
    lineage.push_back(*process);
    next = processes.parentPid(*next);
    if (next && *next < 2) break;
  }
  return lineage;
}

std::optional<AppIdentity> owningApplication(const Lineage& lineage, const Owners& owners) {
  for (const AppProcessIdentity& process : lineage)
    if (const auto owner = owners.find(process); owner != owners.end()) return owner->second;
  return std::nullopt;
}

std::vector<AppGPUUsage> apps(const std::map<std::int32_t, double>& shares, const Lineages& lineages,
                              const Owners& owners, std::size_t limit, double minimumShare) {
  // Per app, the owner met first names it; the shares of all its processes add up.
  std::map<QString, AppGPUUsage> byID;
  for (const auto& [pid, share] : shares) {
    const auto found = lineages.find(pid);
    const std::optional<AppIdentity> owner =
        found == lineages.end() ? std::nullopt : owningApplication(found->second, owners);
    // Without a lineage or an owner the share is dropped, not added to some other row.
    if (!owner) continue;
    const AppIdentity& app = *owner;
    const auto row = byID.try_emplace(app.id, AppGPUUsage{app.id, app.name.isEmpty() ? app.id : app.name, 0, false});
    row.first->second.share += share;
  }
  std::vector<AppGPUUsage> rows;
  // The minimum applies to the sum: two processes at 0.03 and 0.04 pass a minimum of 0.05
  // together, though neither would alone.
  for (auto& [id, row] : byID)
    if (row.share >= minimumShare) rows.push_back(std::move(row));
  // Equal shares go by name, so the list does not shuffle between ticks.
  std::sort(rows.begin(), rows.end(), [](const AppGPUUsage& a, const AppGPUUsage& b) {
    if (a.share != b.share) return a.share > b.share;
    return a.name < b.name;
  });
  if (rows.size() > limit) rows.resize(limit);
  return rows;
}

std::vector<AppGPUUsage> merge(const std::vector<AppGPUUsage>& current, Entries& entries, std::size_t limit, double now,
                               double window) {
  std::set<QString> measured;
  for (const AppGPUUsage& row : current) {
    entries[row.id] = Entry{row, now};
    measured.insert(row.id);
  }
  // An entry exactly `window` seconds old stays.
  std::erase_if(entries, [&](const auto& entry) { return now - entry.second.lastSeen > window; });
  // These pointers lead into `entries`, so expired entries must be erased before they are
  // collected.
  std::vector<const Entry*> recent;
  for (const auto& [id, entry] : entries)
    if (!measured.contains(id)) recent.push_back(&entry);
  std::sort(recent.begin(), recent.end(), [](const Entry* a, const Entry* b) {
    if (a->lastSeen != b->lastSeen) return a->lastSeen > b->lastSeen;
    return a->app.name < b->app.name;
  });
  std::vector<AppGPUUsage> list = current;
  for (const Entry* entry : recent) {
    AppGPUUsage app = entry->app;
    // Only the copy is marked recent; the stored entry stays as measured.
    app.isRecent = true;
    list.push_back(std::move(app));
  }
  // Measured apps come first, so the cut takes recent ones before them. Apps cut here stay in
  // `entries` and can show up again until they expire.
  if (list.size() > limit) list.resize(limit);
  return list;
}

}  // namespace tw::GPUAppRecency
