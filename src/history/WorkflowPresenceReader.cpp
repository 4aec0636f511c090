/*
 * Pairs a presence reading with an app sample, matching the front process by pid; without a match
 * that has an app id, `frontmost` stays empty.
 */
#include "history/WorkflowPresenceReader.h"

namespace tw {

WorkflowPresence readWorkflowPresence(PresenceSource& source, const AppUsageSample& sample) {
  const PresenceReading reading = source.read();
  WorkflowPresence presence{sample.date, std::nullopt, reading.idleSeconds, reading.frontKnown};
  if (!reading.frontPid) return presence;
  for (const auto& [identity, process] : sample.processes) {
    if (identity.pid == *reading.frontPid && !process.app.id.isEmpty()) {
      presence.frontmost = process.app;
      break;
    }
  }
  return presence;
}

}  // namespace tw
