#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "history/recording/WorkflowPresence.h"
#include "history/values/WorkflowMinute.h"
#include "platform/Date.h"
#include "processes/AppIdentity.h"
#include "processes/AppProcessIdentity.h"
#include "processes/AppUsageSample.h"
#include "processes/ProgramHint.h"
#include "processes/WorkflowCategory.h"

namespace tw {

// The kind of work of a program, asked when a minute closes, so a kind the user changes applies to
// minutes closed from then on.
using WorkflowClassifier = std::function<WorkflowCategory(const AppIdentity&, const std::optional<ProgramHint>&)>;

// Decides minute by minute which kind of work the user was doing and groups repeated minutes of
// one kind into sessions. A minute belongs to the program in front while the user is at the
// computer (input within the last 5 minutes); while the user is away only heavy unattended work
// counts. A session starts after 3 minutes of its kind and survives up to 5 minutes of other kinds.
// A minute whose presence readings cannot tell its kind (no idle time, or input near and no word of
// the window in front) is not recorded at all rather than guessed.
// Fed live samples and presence readings; finished minutes wait in the output until the app-usage
// recorder takes them. Main thread only; nothing of it is kept across a restart.
class WorkflowTracker {
 public:
  // `installedRAM`: physical memory in bytes.
  explicit WorkflowTracker(std::uint64_t installedRAM);

  // One live sample; closes the minutes it finishes.
  void observe(const AppUsageSample& sample, const WorkflowClassifier& classify);
  // At most one per sample date.
  void notePresence(const WorkflowPresence& presence);
  // Nothing before the frontier is recorded again; it only moves forward.
  void advanceFrontier(std::optional<Date> frontier);
  // After the clock was set back, the store drops every minute from the one holding `frontier` on:
  // those minutes are recorded again.
  void pullFrontierBack(Date frontier);
  // Ends everything in progress: forming sessions go to the output without a session, open minutes
  // are dropped, and nothing pairs across the break.
  void breakContinuity();

  const std::vector<WorkflowMinute>& output() const { return output_; }
  // The finished minutes, leaving none.
  std::vector<WorkflowMinute> takeOutput();
  int breaks() const { return breaks_; }
  std::optional<Date> frontier() const { return frontier_; }

 private:
  struct Last {
    double uptime = 0;
    Date date;
  };
  struct Previous {
    std::uint64_t generation = 0;
    QString appID;
    std::optional<double> cpu;
  };
  struct AppEntry {
    AppIdentity identity;
    std::optional<ProgramHint> hint;
  };
  struct Bucket {
    double coverage = 0;                         // seconds of the minute covered by sample intervals
    std::map<QString, double> cpu;               // CPU seconds per app id
    std::map<QString, std::uint64_t> footprint;  // largest summed footprint per app id
    std::map<QString, AppEntry> apps;
  };
  // What the presence readings of one minute could tell.
  struct Told {
    int readings = 0;
    int idle = 0;         // readings with an idle time
    int frontUntold = 0;  // readings that did not say which window was in front
  };
  struct Session {
    std::optional<std::int64_t> start;  // the session number once started
    std::vector<std::int64_t> pending;  // minutes waiting for the session to start
    int idle = 0;                       // minutes of other kinds since this kind was last seen
  };

  void closeMinute(std::int64_t minute, const Bucket& bucket, const WorkflowClassifier& classify);
  WorkflowCategory kindOf(std::int64_t minute, const Bucket& bucket, const WorkflowClassifier& classify) const;
  std::optional<AppIdentity> frontmostOf(std::int64_t minute) const;
  bool inputNear(std::int64_t minute) const;
  bool kindTellable(std::int64_t minute) const;
  void emitPending(WorkflowCategory kind, const Session& session);

  std::uint64_t installedRAM_;
  std::optional<Last> last_;
  std::map<AppProcessIdentity, Previous> previous_;
  std::map<std::int64_t, Bucket> buckets_;
  std::map<WorkflowCategory, Session> sessions_;
  std::map<std::int64_t, std::map<QString, int>> frontmost_;  // per minute, readings that saw each app id in front
  std::map<QString, AppIdentity> frontmostApps_;              // the identity last seen in front per app id
  std::map<std::int64_t, Told> told_;                         // per minute
  std::vector<double> inputs_;                                // recent input times, seconds since 1970
  std::vector<WorkflowMinute> output_;
  int breaks_ = 0;
  std::optional<Date> frontier_;
};

}  // namespace tw
