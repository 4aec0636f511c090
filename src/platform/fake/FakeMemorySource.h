#pragma once

#include "platform/MemorySource.h"

namespace tw {

// Memory figures the test sets. Page size and physical memory are read once by the sampler, so
// they are set before it is made.
class FakeMemorySource final : public MemorySource {
 public:
  std::optional<std::uint32_t> pageSize() const override { return pageSize_; }
  std::uint64_t physicalMemory() const override { return physicalMemory_; }
  MemoryReading read() override { return reading_; }

  void setPageSize(std::optional<std::uint32_t> pageSize) { pageSize_ = pageSize; }
  void setPhysicalMemory(std::uint64_t bytes) { physicalMemory_ = bytes; }
  void setReading(MemoryReading reading) { reading_ = std::move(reading); }

 private:
  std::optional<std::uint32_t> pageSize_ = 4096;
  std::uint64_t physicalMemory_ = 0;
  MemoryReading reading_;
};

}  // namespace tw
