// /proc/PID/status: its Name line is the process's own choice.
#include "FuzzInput.h"
#include "platform/linux/ProcParsers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tw::parseProcStatus(tw::fuzz::text(data, size));
  return 0;
}
