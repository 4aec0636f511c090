#pragma once

#include "platform/GPUSource.h"
#include "platform/fake/ReadGate.h"

namespace tw {

// Graphics devices and client times the test sets; none at first. Every client read counts, and
// each search too. A read of the devices waits while `devicesGate` is closed.
class FakeGPUSource final : public GPUSource {
 public:
  std::vector<GPUStatistics> devices() override {
    devicesGate.pass();
    return deviceStatistics;
  }
  ClientGPUTimes clientTimes(bool search) override {
    ++clientReads;
    if (search) ++searches;
    return times;
  }

  std::vector<GPUStatistics> deviceStatistics;
  ClientGPUTimes times;
  int clientReads = 0;
  int searches = 0;
  ReadGate devicesGate;
};

}  // namespace tw
