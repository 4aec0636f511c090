// sway's answer to a tree request, as its front scans it for the focused window.
#include "FuzzInput.h"
#include "platform/linux/SwayFront.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tw::SwayFront::focusOf(tw::fuzz::bytes(data, size));
  return 0;
}
