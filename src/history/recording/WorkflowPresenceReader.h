#pragma once

#include "history/recording/WorkflowPresence.h"
#include "platform/PresenceSource.h"
#include "processes/AppUsageSample.h"

namespace tw {

// The presence at a sample's date. The desktop names the process whose window is in front (or only
// its app); the sample's own readings say which program that process belongs to, so a process (or
// an app) the sample does not hold leaves no program in front. Main thread only.
WorkflowPresence readWorkflowPresence(PresenceSource& source, const AppUsageSample& sample);

}  // namespace tw
