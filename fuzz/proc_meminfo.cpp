// /proc/meminfo and /proc/vmstat: the input is read as either, with a small and a large page size.
#include "FuzzInput.h"
#include "platform/linux/ProcMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = tw::fuzz::text(data, size);
  for (const std::uint32_t pageSize : {4096u, 65536u}) {
    tw::ProcMemory::readingOf(input, input, std::nullopt, pageSize);
  }
  return 0;
}
