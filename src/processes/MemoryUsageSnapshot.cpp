/*
 * Builds a picture of memory and CPU use per program from two passes over the processes, then
 * answers the questions a list asks of it. The constructor does all the gathering: it groups
 * readings by program, sums what could be read and sorts the groups by footprint. The other
 * methods leave the snapshot as it is and work on copies or counts, and several rely on that
 * stored order. CPU figures exist only when both passes measured a process across a usable
 * interval, so absent values are carried through to the sorting and the texts instead of being
 * taken as zero.
 */
#include "processes/MemoryUsageSnapshot.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "processes/NameSearch.h"
#include "processes/ProgramFilter.h"
#include "sampling/Format.h"

namespace tw {
namespace {

constexpr double minCPUInterval = 1;
constexpr double maxCPUInterval = 38.5;
constexpr double maxClockDisagreement = 1.5;

bool hasSystemLocation(const std::optional<ProgramHint>& hint) {
  return hint && hint->location == ProgramHint::Location::systemVolume;
}

// The simulator group is tested first, so it gets its own kind whatever its id starts with. An id
// with neither prefix falls through to `host`.
MemoryUsageSnapshot::Kind kindOf(const AppIdentity& app) {
  if (app.isSimulatorGroup()) return MemoryUsageSnapshot::Kind::simulatorSystem;
  if (app.id.startsWith(u"process:")) return MemoryUsageSnapshot::Kind::background;
  if (app.id.startsWith(u"simulator:")) return MemoryUsageSnapshot::Kind::simulatorApp;
  return MemoryUsageSnapshot::Kind::host;
}

// Cores used on average over the interval: 10 CPU seconds before and 16 now, 4 s apart, give 1.5.
// There is no figure for a process absent from the previous pass, for one whose program or
// ownership generation changed in between, since its earlier use belongs to the old attribution,
// or for a counter that is missing, not finite, negative or running backwards.
std::optional<double> memberCPU(const std::optional<AppUsageSample>& previous, std::optional<double> interval,
                                const AppProcessReading& reading) {
  if (!interval || !previous) return std::nullopt;
  const auto before = previous->processes.find(reading.identity);
  if (before == previous->processes.end()) return std::nullopt;
  const AppProcessReading& earlier = before->second;
  if (earlier.app.id != reading.app.id || earlier.ownershipGeneration != reading.ownershipGeneration)
    return std::nullopt;
  if (!earlier.cpuSeconds || !reading.cpuSeconds) return std::nullopt;
  const double from = *earlier.cpuSeconds;
  const double to = *reading.cpuSeconds;
  if (!std::isfinite(from) || !std::isfinite(to) || from < 0 || from > to) return std::nullopt;
  return (to - from) / *interval;
}

// Groups without a footprint go last. The id settles ties, and as each group has its own id, the
// order is the same on every run.
bool ramOrder(const MemoryUsageSnapshot::Group& a, const MemoryUsageSnapshot::Group& b) {
  if (a.footprint.has_value() != b.footprint.has_value()) return a.footprint.has_value();
  if (a.footprint && *a.footprint != *b.footprint) return *a.footprint > *b.footprint;
  return a.app.id < b.app.id;
}

// Unmeasured groups go last, even behind one measured at 0. Equal loads fall back to the
// footprint, where an absent one counts as 0, and then to the id.
bool cpuOrder(const MemoryUsageSnapshot::Group& a, const MemoryUsageSnapshot::Group& b) {
  if (a.cpu.has_value() != b.cpu.has_value()) return a.cpu.has_value();
  if (a.cpu && *a.cpu != *b.cpu) return *a.cpu > *b.cpu;
  const std::uint64_t left = a.footprint.value_or(0);
  const std::uint64_t right = b.footprint.value_or(0);
  if (left != right) return left > right;
  return a.app.id < b.app.id;
}

bool showsSomeCPU(const MemoryUsageSnapshot::Group& group) {
  return group.cpu && MemoryUsageSnapshot::cpuPercentText(*group.cpu) != u"0%";
}

// One matching member, by its executable name or its own program's name, keeps the whole group, so
// a process shown under another program can still be found.
bool matchesSearch(const MemoryUsageSnapshot::Group& group, const NameSearch& search) {
  if (search.isEmpty() || search.matches(group.app.name)) return true;
  return std::any_of(group.members.begin(), group.members.end(), [&](const MemoryUsageSnapshot::Member& member) {
    return (member.name && search.matches(*member.name)) || (member.app && search.matches(member.app->name));
  });
}

}  // namespace

QString MemoryUsageSnapshot::Member::id() const {
  return QString::number(identity.pid) + u'-' + QString::number(identity.start) + u'-' + QString::number(generation);
}

MemoryUsageSnapshot::MemoryUsageSnapshot(const std::optional<AppUsageSample>& previous, const AppUsageSample& current)
    : date(current.date), inventoryComplete(current.inventoryComplete) {
  if (previous) cpuInterval = measurableInterval(*previous, current);

  struct Building {
    Group group;
    bool allOnSystemVolume = true;
    std::uint64_t iconBytes = 0;
  };
  std::map<QString, Building> building;
  for (const auto& [identity, reading] : current.processes) {
    if (reading.app.id.isEmpty()) continue;
    const AppIdentity& grouping = reading.presentedHost ? *reading.presentedHost : reading.app;
    // A process shown under a host describes itself, not the host, so it must supply neither the
    // group's hint nor its icon. Groups whose id starts with "process:webkit:" are the exception:
    // there the presented processes may supply both.
    const bool own = !reading.presentedHost || grouping.id.startsWith(u"process:webkit:");

    auto [entry, inserted] = building.try_emplace(grouping.id);
    Building& built = entry->second;
    Group& group = built.group;
    if (inserted) {
      group.app = grouping;
      group.kind = kindOf(grouping);
    }
    ++group.processes;
    if (own && !group.hint) group.hint = reading.hint;
    // A member without a hint counts as not on the system volume, so a single one clears the flag
    // for the whole group.
    built.allOnSystemVolume = built.allOnSystemVolume && hasSystemLocation(reading.hint);

    const std::optional<double> cpu = memberCPU(previous, cpuInterval, reading);
    if (cpu)
      group.cpu = group.cpu.value_or(0) + *cpu;
    else
      ++group.cpuUnmeasured;

    Member member;
    member.identity = identity;
    member.generation = reading.ownershipGeneration;
    member.name = reading.executableName;
    member.footprint = reading.footprint;
    member.cpu = cpu;
    if (reading.presentedHost) member.app = reading.app;
    member.presentation = reading.presentation;
    group.members.push_back(std::move(member));

    // By now the process is counted, its CPU added and its member stored, so an unreadable
    // footprint only keeps it out of the sums below.
    if (!reading.footprint) {
      ++group.unreadable;
      continue;
    }
    const std::uint64_t footprint = *reading.footprint;
    // The strict comparison keeps the first of equally large members and never picks one with a
    // footprint of 0.
    if (group.kind == Kind::background && own && footprint > built.iconBytes) {
      built.iconBytes = footprint;
      group.iconProcess = identity;
    }
    group.footprint = group.footprint.value_or(0) + footprint;
    footprintTotal += footprint;
    // Resident memory is capped at the footprint, and a missing figure counts as the full
    // footprint, so `residentTotal` never exceeds `footprintTotal`.
    residentTotal += std::min(footprint, reading.resident.value_or(footprint));
  }

  int dropped = 0;
  for (auto& [id, built] : building) {
    Group& group = built.group;
    // A program only partly installed with the system is not filed under it by its first process.
    if (!built.allOnSystemVolume && hasSystemLocation(group.hint)) group.hint->location.reset();
    // A bare executable with no readable footprint is not listed; its processes move to the
    // unattributed count. Other kinds stay listed without a footprint.
    if (group.kind == Kind::background && !group.footprint) {
      dropped += group.processes;
      continue;
    }
    groups.push_back(std::move(group));
  }
  std::sort(groups.begin(), groups.end(), ramOrder);

  // With 3 unidentified and 2 dropped processes, `unattributed` is 5; 40 processes in listed
  // groups then bring `processCount` to 45.
  unattributed = current.unidentifiedCount + dropped;
  processCount = unattributed;
  for (const Group& group : groups) processCount += group.processes;
}

// Both ends of the range are included. An uptime step of 5 s against a wall step of 7 s gives
// none, as they differ by 2 s. The lower bound also keeps `memberCPU` from dividing by zero.
std::optional<double> MemoryUsageSnapshot::measurableInterval(const AppUsageSample& previous,
                                                              const AppUsageSample& current) {
  const double uptimeStep = current.uptime - previous.uptime;
  const double wallStep = current.date - previous.date;
  if (uptimeStep < minCPUInterval || uptimeStep > maxCPUInterval || wallStep <= 0 ||
      std::abs(wallStep - uptimeStep) > maxClockDisagreement)
    return std::nullopt;
  return uptimeStep;
}

// For `Sort::ram` the list comes back untouched, so it has to arrive in the footprint order the
// constructor gave `groups`.
std::vector<MemoryUsageSnapshot::Group> MemoryUsageSnapshot::sorted(std::vector<Group> list, Sort sort) {
  if (sort == Sort::cpu) std::stable_sort(list.begin(), list.end(), cpuOrder);
  return list;
}

MemoryUsageSnapshot::List MemoryUsageSnapshot::consumerList(bool showTiny, bool showUnavailable, const QLocale& locale,
                                                            Sort sort, const QString& search) const {
  List list;
  const QString zero = Format::gigabytes(0, locale);
  const NameSearch names(search, locale);
  // `sorted` works on a copy, so moving groups out of it below leaves the snapshot whole.
  for (Group& group : sorted(groups, sort)) {
    if (!showUnavailable && !group.footprint && !showsSomeCPU(group)) {
      ++list.hiddenUnavailable;
      continue;
    }
    // Comparing formatted texts hides just those footprints that would read as zero in this
    // locale. Both hiding rules spare a group with visible CPU load, and both run before the
    // search, so the hidden counts do not depend on what is typed.
    if (!showTiny && group.footprint && !showsSomeCPU(group) && Format::gigabytes(*group.footprint, locale) == zero) {
      ++list.hiddenTiny;
      continue;
    }
    if (matchesSearch(group, names)) list.groups.push_back(std::move(group));
  }
  return list;
}

MemoryUsageSnapshot::List MemoryUsageSnapshot::programList(bool showTiny, bool showUnavailable, const QLocale& locale,
                                                           Sort sort, const QString& search, ProgramFilter filter,
                                                           const ProgramOverrideMap& overrides) const {
  List list = consumerList(showTiny, showUnavailable, locale, sort, search);
  // The filter runs last and leaves the hidden counts as `consumerList` made them, so they may
  // include groups the filter would have removed.
  std::erase_if(list.groups, [&](const Group& group) { return !filter.matches(group, overrides); });
  return list;
}

std::vector<MemoryUsageSnapshot::Group> MemoryUsageSnapshot::backgroundGroups() const {
  std::vector<Group> found;
  std::copy_if(groups.begin(), groups.end(), std::back_inserter(found),
               [](const Group& group) { return group.kind == Kind::background; });
  return found;
}

int MemoryUsageSnapshot::attributedProcessCount() const {
  int count = 0;
  for (const Group& group : groups) {
    if (group.kind != Kind::background) count += group.processes;
  }
  return count;
}

int MemoryUsageSnapshot::backgroundProcessCount() const {
  int count = 0;
  for (const Group& group : backgroundGroups()) count += group.processes;
  return count;
}

// The three counts add up to `processCount`: of 45 processes, 30 attributed, 10 in the background
// and 5 unattributed. The last two sentences appear only when their count is above zero.
QString MemoryUsageSnapshot::footnote() const {
  QString text = QStringLiteral("Attributed %1 of %2 processes.").arg(attributedProcessCount()).arg(processCount);
  const int background = backgroundProcessCount();
  if (background > 0) {
    text += QStringLiteral(
                " %1 more %2 listed by executable as background processes, measured but not attributed "
                "to any app.")
                .arg(background)
                .arg(background == 1 ? QStringLiteral("is") : QStringLiteral("are"));
  }
  if (unattributed > 0) {
    text += QStringLiteral(
                " %1 couldn't be attributed to an app or read (system services, other users' processes "
                "or processes that ended); their memory isn't listed.")
                .arg(unattributed);
  }
  if (!inventoryComplete) text += QStringLiteral(" The process list couldn't be read completely.");
  return text;
}

// A process shown under a host is found among the host's members, so its notice opens the host's
// group. The fallback id may match no group in this snapshot.
QString MemoryUsageSnapshot::groupID(const AttentionNotice& notice) const {
  if (notice.generation) {
    for (const Group& group : groups) {
      for (const Member& member : group.members) {
        if (member.identity == notice.process && member.generation == *notice.generation) return group.app.id;
      }
    }
  }
  return notice.app.id;
}

QString MemoryUsageSnapshot::cpuPercentText(double cores) {
  // This must come before the conversion to an integer, which is undefined for infinity and NaN.
  if (!std::isfinite(cores)) return QStringLiteral("\u2013");
  return QString::number(static_cast<long long>(std::round(std::max(cores, 0.0) * 100.0))) + u'%';
}

QString MemoryUsageSnapshot::Group::processText() const {
  QString text = processes == 1 ? QStringLiteral("1 process") : QStringLiteral("%1 processes").arg(processes);
  if (unreadable >= 1) {
    if (!footprint)
      text += QStringLiteral(" · none readable");
    else
      text += QStringLiteral(" · %1 unreadable").arg(unreadable);
  }
  return text;
}

// The sum lacks the unmeasured members, so it is only a lower bound: 0.3 and 0.2 cores plus one
// unmeasured process read "at least 50%".
QString MemoryUsageSnapshot::Group::cpuText(bool measuring) const {
  if (!cpu) return measuring ? QStringLiteral("CPU not measured yet") : QStringLiteral("CPU unavailable");
  if (cpuUnmeasured < 1) return QStringLiteral("CPU ") + cpuPercentText(*cpu) + QStringLiteral(" of one core");
  return QStringLiteral("CPU at least ") + cpuPercentText(*cpu) +
         QStringLiteral(" of one core, some processes not measured");
}

}  // namespace tw
