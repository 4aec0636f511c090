#pragma once

#include <map>
#include <set>

#include "platform/Clock.h"
#include "platform/ProcessSource.h"
#include "processes/AppUsageSample.h"

namespace tw {

// Reads every process it may inspect in one pass. Attributions (app, hint, web engine role, the
// app a web engine helper works for) are worked out once per process instance and kept between
// passes. Belongs to the process worker: one pass at a time, never on the main thread.
class AppUsageSampler {
 public:
  using Readings = std::map<AppProcessIdentity, AppProcessReading>;

  // The verified link of a web engine helper to the app process that uses it.
  struct HostLink {
    AppProcessIdentity identity;
    std::uint64_t generation = 0;  // the host reading's ownership generation when linked
    QString appID;                 // the host reading's program when linked

    friend bool operator==(const HostLink&, const HostLink&) = default;
  };

  // The attribution of one process instance, kept while it keeps its executable.
  struct Owner {
    QString executable;
    AppIdentity app;
    std::uint64_t generation = 0;  // unique in the life of the sampler
    std::optional<ProgramHint> hint;
    std::optional<QString> webKitRole;  // set only for web engine helpers of the system
    std::optional<HostLink> host;
    bool hostRejected = false;  // a link failed verification: none is sought again

    friend bool operator==(const Owner&, const Owner&) = default;
  };

  AppUsageSampler(ProcessSource& source, const Clock& clock);

  // A live pass also lists processes outside any app (each under its own "process:" identity) and
  // simulator system processes (as one group); otherwise those are left out and counted as
  // unidentified, except the web engine's helpers.
  AppUsageSample sample(bool live);

  const std::map<AppProcessIdentity, Owner>& owners() const { return owners_; }

  // Shows each web engine helper of the pass under the app it works for when that link holds,
  // else under its role. There is no system record of which process a helper serves here, so the
  // link is guessed from the app names the desktop gives the processes (ResponsibleProcessGuess).
  void linkWebKitHosts(Readings& processes);
  // Returns the helpers whose link no longer holds.
  static std::set<AppProcessIdentity> presentWebKitHelpers(Readings& processes,
                                                           const std::map<AppProcessIdentity, QString>& roles,
                                                           const std::map<AppProcessIdentity, HostLink>& links);

 private:
  std::optional<AppProcessReading> processReading(const AppProcessIdentity& identity, OpenedProcess& process,
                                                  bool live);
  std::optional<AppIdentity> appIdentity(const QString& path, const std::optional<DesktopApp>& bundle, bool live) const;
  static bool isIncluded(const AppIdentity& app, bool live);

  ProcessSource& source_;
  const Clock& clock_;
  std::map<AppProcessIdentity, Owner> owners_;
  std::uint64_t nextOwnershipGeneration_ = 0;
};

}  // namespace tw
