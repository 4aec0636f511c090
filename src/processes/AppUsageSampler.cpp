/*
 * Reads the listed processes one by one into a sample and keeps in owners_ what was worked out
 * about each process instance. sample() fills the readings through processReading, then forgets
 * owners that are no longer listed, then links web engine helpers to their hosts. That order
 * matters, since linking looks up both the finished readings and the owner records. Linking
 * changes only how a helper is presented: its app and figures stay its own.
 */
#include "processes/AppUsageSampler.h"

#include "processes/ProgramCatalogue.h"
#include "processes/ResponsibleProcessGuess.h"

namespace tw {

AppUsageSampler::AppUsageSampler(ProcessSource& source, const Clock& clock) : source_(source), clock_(clock) {}

AppUsageSample AppUsageSampler::sample(bool live) {
  AppUsageSample sample;
  // The clocks are read before the process list, so the times stand for the start of the pass
  // however long the reads take.
  sample.date = clock_.now();
  sample.continuous = clock_.continuous();
  sample.uptime = clock_.uptime();
  const ProcessTable table = source_.processIDs();
  sample.inventoryComplete = table.complete;

  std::set<AppProcessIdentity> listed;
  for (const std::int32_t pid : table.pids) {
    const std::unique_ptr<OpenedProcess> process = source_.open(pid);
    const std::optional<AppProcessIdentity> identity =
        process ? processIdentity(pid, process->startTime()) : std::nullopt;
    if (!identity) {
      ++sample.unidentifiedCount;
      continue;
    }
    // Noted even when no reading results, so a record built in a live pass survives the passes
    // that leave its process out.
    listed.insert(*identity);
    std::optional<AppProcessReading> reading = processReading(*identity, *process, live);
    if (reading)
      sample.processes.insert_or_assign(*identity, std::move(*reading));
    else
      ++sample.unidentifiedCount;
  }
  // The key holds the start time as well as the pid, so a reused pid never inherits the record of
  // the process before it.
  std::erase_if(owners_, [&](const auto& entry) { return !listed.contains(entry.first); });
  linkWebKitHosts(sample.processes);
  return sample;
}

void AppUsageSampler::linkWebKitHosts(Readings& processes) {
  std::map<AppProcessIdentity, QString> roles;
  std::map<AppProcessIdentity, HostLink> links;
  // Made for the first helper only: most passes have none.
  std::optional<ResponsibleProcessGuess> guess;
  const auto responsibleFor = [&](std::int32_t pid) {
    if (!guess) guess.emplace(processes, source_);
    return guess->guessResponsibleProcess(pid);
  };
  for (const auto& [identity, reading] : processes) {
    const auto owner = owners_.find(identity);
    if (owner == owners_.end() || !owner->second.webKitRole) continue;
    Owner& record = owner->second;
    roles.emplace(identity, *record.webKitRole);
    if (record.hostRejected) continue;

    if (record.host) {
      // Without a system answer a link stands unless the guess now names another process.
      const std::optional<std::int32_t> answer = responsibleFor(identity.pid);
      // With a link to pid 500, no answer or 500 keeps it. An answer of 620 drops it, and
      // hostRejected then bars any new search while this record lasts.
      if (!answer || *answer == record.host->identity.pid) {
        links.emplace(identity, *record.host);
      } else {
        record.host.reset();
        record.hostRejected = true;
      }
      continue;
    }

    const std::optional<std::int32_t> responsible = responsibleFor(identity.pid);
    // Nothing is noted here, so the helper stays under its role and the next pass tries again. The
    // same goes for the other early exits below.
    if (!responsible || *responsible < 1 || *responsible == identity.pid) continue;
    const std::optional<AppProcessIdentity> host = currentProcessIdentity(source_, *responsible);
    if (!host || host->start > identity.start) continue;
    // Pids can change hands between calls, so the guess and both identities are asked for again
    // and must come out the same before a link is made.
    if (responsibleFor(identity.pid) != responsible || currentProcessIdentity(source_, *responsible) != host ||
        currentProcessIdentity(source_, identity.pid) != identity)
      continue;
    const auto hostReading = processes.find(*host);
    if (hostReading == processes.end()) continue;
    // A helper never hosts a helper.
    const auto hostOwner = owners_.find(*host);
    if (hostOwner != owners_.end() && hostOwner->second.webKitRole) continue;
    // The host's generation and program are stored so that a later pass can tell whether the host
    // was attributed anew in between.
    record.host = HostLink{*host, hostReading->second.ownershipGeneration, hostReading->second.app.id};
    links.emplace(identity, *record.host);
  }
  for (const AppProcessIdentity& rejected : presentWebKitHelpers(processes, roles, links)) {
    // The rejected helpers come from roles, which was filled only with keys found in owners_, so
    // the lookup cannot fail.
    Owner& record = owners_.at(rejected);
    record.host.reset();
    record.hostRejected = true;
  }
}

// Puts each helper under its role first and replaces that with the host only when the link holds.
// It touches nothing but the readings, so the caller has to clear the rejected links from its
// records.
std::set<AppProcessIdentity> AppUsageSampler::presentWebKitHelpers(
    Readings& processes, const std::map<AppProcessIdentity, QString>& roles,
    const std::map<AppProcessIdentity, HostLink>& links) {
  std::set<AppProcessIdentity> rejected;
  for (const auto& [identity, role] : roles) {
    const auto helper = processes.find(identity);
    if (helper == processes.end()) continue;
    AppProcessReading& reading = helper->second;
    // The role "WebKit Web Content" gives the id "process:webkit:webkit-web-content".
    reading.presentedHost = AppIdentity{QStringLiteral("process:webkit:") + role.toLower().replace(u' ', u'-'), role};
    reading.presentation = AppProcessReading::Presentation::webKitRole;

    const auto link = links.find(identity);
    if (link == links.end() || link->second.identity == identity || roles.contains(link->second.identity)) continue;
    const auto host = processes.find(link->second.identity);
    // A host missing from this pass leaves the helper under its role, and the link in place.
    if (host == processes.end()) continue;
    const AppProcessReading& hostReading = host->second;
    // A link made at generation 7 fails once the host reads 9: the host's attribution was rebuilt,
    // so it may now run another program.
    if (link->second.generation == hostReading.ownershipGeneration && link->second.appID == hostReading.app.id &&
        !link->second.appID.isEmpty()) {
      reading.presentedHost = hostReading.app;
      reading.presentation = AppProcessReading::Presentation::webKitHost;
    } else {
      rejected.insert(identity);
    }
  }
  return rejected;
}

// Takes the attribution from the owner record while the path is unchanged, but reads the figures
// anew in each pass. Without a result, sample() counts the process as unidentified.
std::optional<AppProcessReading> AppUsageSampler::processReading(const AppProcessIdentity& identity,
                                                                 OpenedProcess& process, bool live) {
  const std::optional<QString> path = process.executablePath();
  if (!path || path->isEmpty()) {
    owners_.erase(identity);
    return std::nullopt;
  }

  auto owner = owners_.find(identity);
  // A process can replace its executable and keep its pid and start time, so the path is compared
  // too. A rebuild also forgets the host link and any rejection.
  if (owner == owners_.end() || owner->second.executable != *path) {
    owners_.erase(identity);
    const std::optional<DesktopApp> bundle = process.app(*path);
    // Checked after the app lookup, so an answer obtained while the process was ending is not
    // kept.
    if (process.ended()) return std::nullopt;
    const std::optional<AppIdentity> app = appIdentity(*path, bundle, live);
    // No record is left behind, so a live pass can still accept a process that an earlier pass
    // refused.
    if (!app || app->id.isEmpty()) return std::nullopt;
    Owner built;
    built.executable = *path;
    built.app = *app;
    // The first number given is 1, so the default 0 never matches a real attribution.
    built.generation = ++nextOwnershipGeneration_;
    // A game is known by where it runs, in any library, also one whose path does not say so.
    built.hint = app->isGame() ? ProgramHint{std::nullopt, ProgramHint::Location::gameLibrary}
                               : ProgramHint::make(*path, bundle ? bundle->declaredCategory : std::nullopt,
                                                   source_.onSystemVolume(*path));
    // A process with an app id of its own, or one outside the system volume, gets no role and is
    // handled like any other.
    if (app->id.startsWith(u"process:") && built.hint && built.hint->location == ProgramHint::Location::systemVolume)
      built.webKitRole = ProgramCatalogue::webKitHelperName(*path);
    owner = owners_.insert_or_assign(identity, std::move(built)).first;
  }

  const Owner& record = owner->second;
  // Helpers get through in both kinds of pass, because normalized() may still count them under
  // their host.
  if (!record.webKitRole && !isIncluded(record.app, live)) return std::nullopt;

  // Every figure is of the process opened, or absent: one that ended meanwhile is left out.
  const std::optional<ProcessMemory> memory = process.memory();
  const std::optional<double> cpuSeconds = process.cpuSeconds();
  if (process.ended()) {
    owners_.erase(owner);
    return std::nullopt;
  }

  AppProcessReading reading;
  reading.identity = identity;
  reading.app = record.app;
  reading.hint = record.hint;
  reading.ownershipGeneration = record.generation;
  if (memory) {
    reading.footprint = memory->footprint;
    reading.resident = memory->resident;
  }
  reading.cpuSeconds = cpuSeconds;
  const QString name = lastPathComponent(*path);
  if (!name.isEmpty()) reading.executableName = name;
  if (record.app.isSimulatorGroup() && !name.isEmpty()) reading.processName = name;
  return reading;
}

// The desktop app decides first and the path only after it: an app "ex.notes" under a simulator
// path becomes "simulator:ex.notes", while a simulator process without an app falls into the
// group, in live passes only.
std::optional<AppIdentity> AppUsageSampler::appIdentity(const QString& path, const std::optional<DesktopApp>& bundle,
                                                        bool live) const {
  if (bundle && !bundle->id.isEmpty()) {
    if (AppIdentity::isSimulatorPath(path))
      return AppIdentity{QStringLiteral("simulator:") + bundle->id, bundle->name + QStringLiteral(" (Simulator)")};
    return AppIdentity{bundle->id, bundle->name};
  }
  if (AppIdentity::isSimulatorPath(path)) {
    if (live) return AppIdentity::simulatorGroup();
    return std::nullopt;
  }
  // Helpers need an identity outside live passes too, or there would be no record to hold their
  // role and link.
  if (!live && !ProgramCatalogue::webKitHelperName(path)) return std::nullopt;
  return AppIdentity::ofExecutable(path);
}

// Asked in each pass and not just when a record is built, since a record from a live pass may be
// met again in one that is not live.
bool AppUsageSampler::isIncluded(const AppIdentity& app, bool live) {
  if (app.isSimulatorGroup()) return live;
  return live || !app.id.startsWith(u"process:");
}

}  // namespace tw
