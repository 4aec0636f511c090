// The stored program overrides, as a hand edit or another version may leave them. What one load
// keeps must come back the same from its own save: nothing kept is lost or altered by a save. (An
// entry whose only alias was blank is kept by a load but holds nothing, and the next load drops it.)
#include <cstdlib>

#include "FuzzInput.h"
#include "settings/StoredProgramOverrides.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const tw::StoredProgramOverrides stored = tw::StoredProgramOverrides::decode(tw::fuzz::bytes(data, size));
  const tw::StoredProgramOverrides again = tw::StoredProgramOverrides::decode(stored.encode());
  tw::ProgramOverrideMap holdingAChoice = stored.overrides;
  std::erase_if(holdingAChoice, [](const auto& entry) { return entry.second == tw::ProgramOverride{}; });
  if (again.overrides != holdingAChoice || again.unreadable != stored.unreadable) std::abort();
  return 0;
}
