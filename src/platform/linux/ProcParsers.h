#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/ProcessSource.h"

namespace tw {

// The figures of /proc/PID/stat the process sampler reads, in clock ticks.
struct ProcStat {
  std::int32_t parentPid = 0;     // field 4, ppid: 0 for the first process and kernel threads
  std::uint64_t userTicks = 0;    // field 14, utime
  std::uint64_t systemTicks = 0;  // field 15, stime
  std::uint64_t startTicks = 0;   // field 22, starttime: ticks after boot
};

// The command name may hold spaces and parentheses, so the fields are counted from the last ')'.
std::optional<ProcStat> parseProcStat(std::string_view text);

// /proc/PID/status: the footprint is RssAnon + RssShmem + VmSwap, what the process alone holds,
// and the part in RAM is RssAnon + RssShmem. Kernel threads and zombies have none of these lines.
std::optional<ProcessMemory> parseProcStatus(std::string_view text);

// The `btime` line of /proc/stat: the boot time in seconds since 1970.
std::optional<std::uint64_t> parseBootTime(std::string_view text);

}  // namespace tw
