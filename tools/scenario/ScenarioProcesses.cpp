/*
 * Builds the fake process list from a script's processes, converting times and carrying over the
 * CPU time of those that go on.
 */
#include "ScenarioProcesses.h"

#include <cmath>

namespace tw::scenario {

void holdProcesses(FakeProcessSource& source, const std::vector<Process>& processes, Date scriptStart) {
  std::vector<FakeProcess> list;
  list.reserve(processes.size());
  for (const Process& process : processes) {
    // Microseconds since 1970: a script start of 1000 s and started -2.5 give 997500000.
    const auto start = std::uint64_t(std::llround((scriptStart.secondsSince1970 + process.started) * 1e6));
    double cpuSeconds = 0;
    // Reads the old list, so this must come before setProcesses replaces it.
    for (const FakeProcess& listed : source.processes()) {
      if (listed.pid == process.pid && listed.start == start) cpuSeconds = source.cpuSeconds(listed).value_or(0);
    }
    list.push_back(FakeProcess{process.pid, start, process.executable, process.app, process.memory, cpuSeconds,
                               process.cpuRate, std::nullopt});
  }
  source.setProcesses(std::move(list));
}

}  // namespace tw::scenario
