/*
 * Combines one desktop reading with a usage sample to tell which of the sample's apps is in front.
 */
#include "history/recording/WorkflowPresenceReader.h"

namespace tw {

WorkflowPresence readWorkflowPresence(PresenceSource& source, const AppUsageSample& sample) {
  const PresenceReading reading = source.read();
  WorkflowPresence presence{sample.date, std::nullopt, reading.idleSeconds, reading.frontKnown};
  if (!reading.frontPid && !reading.frontAppId) return presence;
  for (const auto& [identity, process] : sample.processes) {
    // A known pid decides alone, even when it matches nothing; the app id is compared only without
    // one.
    const bool front = reading.frontPid ? identity.pid == *reading.frontPid : process.app.id == *reading.frontAppId;
    if (front && !process.app.id.isEmpty()) {
      presence.frontmost = process.app;
      break;
    }
  }
  return presence;
}

}  // namespace tw
