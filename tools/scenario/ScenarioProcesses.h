#pragma once

#include <vector>

#include "ScenarioScript.h"
#include "platform/Date.h"
#include "platform/fake/FakeProcessSource.h"

namespace tw::scenario {

// Makes `processes` the machine's process list. A process that was already listed (same pid and
// start) goes on from the CPU time it has used so far; a new one starts from none.
void holdProcesses(FakeProcessSource& source, const std::vector<Process>& processes, Date scriptStart);

}  // namespace tw::scenario
