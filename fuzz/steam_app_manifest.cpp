// A Steam library's appmanifest_<id>.acf, as a game found in the library is named by it.
#include "FuzzInput.h"
#include "platform/linux/SteamAppManifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tw::parseSteamAppManifest(tw::fuzz::bytes(data, size));
  return 0;
}
