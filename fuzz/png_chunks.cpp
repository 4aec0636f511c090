// The chunk filter that the report image passes through before it is copied. What it keeps must
// itself be a stream it keeps whole.
#include <cstdlib>

#include "FuzzInput.h"
#include "ui/advisor/ReportImageEncoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<QByteArray> kept = tw::ReportImageEncoding::filterPNGChunks(tw::fuzz::bytes(data, size));
  if (kept && tw::ReportImageEncoding::filterPNGChunks(*kept) != kept) std::abort();
  return 0;
}
