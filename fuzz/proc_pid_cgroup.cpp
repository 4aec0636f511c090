// /proc/PID/cgroup: unit names are chosen by whoever started the process.
#include "FuzzInput.h"
#include "platform/linux/SystemdAppScope.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tw::appIdsOfCgroup(tw::fuzz::text(data, size));
  return 0;
}
