// /proc/stat: its CPU lines read one after another by one source (form feeds cut the input into
// readings), and its btime line.
#include "FuzzInput.h"
#include "platform/linux/ProcParsers.h"
#include "platform/linux/ProcStatCPUTicks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = tw::fuzz::text(data, size);
  tw::ProcStatCPUTicks source(QStringLiteral("/nonexistent"));
  for (const std::string_view reading : tw::fuzz::parts(input, 4)) source.readText(reading);
  tw::parseBootTime(input);
  return 0;
}
