#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/ProcessSource.h"
#include "processes/AppGPUUsage.h"
#include "processes/AppIdentity.h"
#include "processes/AppProcessIdentity.h"
#include "processes/AppUsageSample.h"

// Turns per-process GPU shares into the few apps that used the GPU most, and keeps the apps seen in
// the last half minute on the list as recent ones. Main thread only, but for `lineage`.
namespace tw::GPUAppRecency {

struct Entry {
  AppGPUUsage app;      // as last measured
  double lastSeen = 0;  // uptime, seconds

  friend bool operator==(const Entry&, const Entry&) = default;
};

// Keyed by app id.
using Entries = std::map<QString, Entry>;
// The app that owns each process of a pass.
using Owners = std::map<AppProcessIdentity, AppIdentity>;
// A process, then its parent, its parent's parent and so on: at most three ancestors.
using Lineage = std::vector<AppProcessIdentity>;
// The lineage of each process with a GPU share, by pid.
using Lineages = std::map<std::int32_t, Lineage>;

// The app each process of a pass belongs to: the program the pass counted it under (which already
// follows the process's app scope and parents), or the app a web engine helper works for. Processes
// outside any app (a bare executable, the simulator group) have no owner.
Owners owningApplications(const AppUsageSample& sample);

// The process with this pid and its ancestors up to the third, ending before a parent below 2 or
// one that cannot be read; empty when the process itself cannot be read. Reads /proc: off the main
// thread.
Lineage lineage(ProcessSource& processes, std::int32_t pid);

// The owner of the first process of the lineage that has one: a process outside any app, or one
// that started after the pass, works for the app of its nearest owned ancestor.
std::optional<AppIdentity> owningApplication(const Lineage& lineage, const Owners& owners);

// At most `limit` apps, largest summed share first, each at least `minimumShare`; processes
// without an owner are left out.
std::vector<AppGPUUsage> apps(const std::map<std::int32_t, double>& shares, const Lineages& lineages,
                              const Owners& owners, std::size_t limit, double minimumShare);

// Remembers `current` at `now`, forgets apps older than `window` seconds, and returns `current`
// followed by the remembered apps, most recently seen first, cut to `limit`.
std::vector<AppGPUUsage> merge(const std::vector<AppGPUUsage>& current, Entries& entries, std::size_t limit, double now,
                               double window);

}  // namespace tw::GPUAppRecency
