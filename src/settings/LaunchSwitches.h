#pragma once

#include "platform/Platform.h"

namespace tw {

// True when the process runs under a test or preview switch: such a run takes no instance lock
// and records no history.
bool runsUnderTestOrPreviewSwitch(const LaunchContext& launch);

}  // namespace tw
