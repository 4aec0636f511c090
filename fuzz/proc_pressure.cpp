// /proc/pressure/memory (the cpu and io files have the same form).
#include "FuzzInput.h"
#include "platform/linux/ProcMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tw::ProcMemory::readingOf(std::nullopt, std::nullopt, tw::fuzz::text(data, size), 4096);
  return 0;
}
