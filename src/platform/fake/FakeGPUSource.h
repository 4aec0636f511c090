#pragma once

#include "platform/GPUSource.h"

namespace tw {

// Graphics devices and client times the test sets; none at first.
class FakeGPUSource final : public GPUSource {
 public:
  std::vector<GPUStatistics> devices() override { return deviceStatistics; }
  ClientGPUTimes clientTimes() override {
    ++clientReads;
    return times;
  }

  std::vector<GPUStatistics> deviceStatistics;
  ClientGPUTimes times;
  int clientReads = 0;
};

}  // namespace tw
