// /proc/PID/environ and /proc/PID/cmdline, as a game run through a compatibility tool is found by
// them: whoever started the process chose every byte.
#include "FuzzInput.h"
#include "platform/linux/SteamLaunch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tw::parseSteamLaunch(tw::fuzz::text(data, size));
  tw::pathsOfCommandLine(tw::fuzz::text(data, size));
  return 0;
}
