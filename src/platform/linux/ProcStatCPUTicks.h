#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/CPUTicksSource.h"
#include "platform/linux/KernelFiles.h"

namespace tw {

// Scheduler ticks from /proc/stat: the `cpu` line for the whole machine, the `cpuN` lines for each
// online CPU. The CPUs of the first reading are the logical CPUs, in order, as the core grid laid
// them out at start: an offline CPU has no line, so it keeps its place as a missing entry, and a
// CPU that comes on line later has no place. The kernel's ten
// columns fold into the four the system counts: user; nice; system = system + irq + softirq + steal
// (time the CPU was not ours to idle in); idle = idle + iowait (a CPU waiting for I/O is free to
// run other work). guest and guest_nice are already inside user and nice.
//
// The kernel keeps 64-bit counters, of which the system keeps the low 32 bits and treats a smaller
// value as a wrap. Since idle and iowait can step back a little on some kernels, each folded counter
// is held at the highest value seen, so that only true wraps reach the system.
class ProcStatCPUTicks final : public CPUTicksSource {
 public:
  explicit ProcStatCPUTicks(const QString& procRoot);

  CPUTicksReading read() override;
  // A reading from the text of /proc/stat, as `read` takes it.
  CPUTicksReading readText(std::string_view text);

 private:
  using Counters = std::array<std::uint64_t, 4>;  // user, system, idle, nice

  kernelfiles::KeptOpenFile stat_;
  Counters machineHighest_{};
  std::map<int, Counters> cpuHighest_;
  std::vector<int> places_;  // the CPU numbers of the first per-CPU reading
};

}  // namespace tw
