// /proc/PID/fdinfo/N of a DRM client: the driver writes it, for any process's descriptor.
#include "FuzzInput.h"
#include "platform/linux/DRMGPUSource.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tw::DRMGPUSource::parseClient(tw::fuzz::text(data, size));
  return 0;
}
