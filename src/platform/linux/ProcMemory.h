#pragma once

#include <QString>

#include "platform/MemorySource.h"
#include "platform/linux/KernelFiles.h"

namespace tw {

// Memory figures from /proc, in the system's page accounting:
// - meminfo: free = MemFree; internal (app memory) = AnonPages + Shmem, as shared memory is
//   anonymous memory of the programs that made it; external (cached files) = Active(file) +
//   Inactive(file) + SReclaimable, the page cache and the file-system caches the kernel drops under
//   pressure; wired = SUnreclaim + KernelStack + PageTables, kernel memory that cannot be reclaimed;
//   compressor = Zswap (its content: Zswapped), 0 on kernels without zswap. Linux has no speculative
//   or purgeable pages and no reusable count. What is left of MemTotal (drivers, vmalloc, huge pages)
//   is what the system calls reserved. Physical memory is MemTotal, read once.
// - swap space: SwapTotal and SwapTotal - SwapFree (no swap is a reading of 0 of 0).
// - swap traffic: pswpin and pswpout of vmstat, pages moved to and from the swap devices (zram
//   included, zswap not: that traffic never leaves memory).
// - pressure: the kernel's stall figures (PSI, pressure/memory) over the last 10 seconds:
//   critical when every task stalled at least 5% of the time (full) or some task 40%; warning when
//   some task stalled 10%; else normal. Kernels without PSI, or with it switched off, give unknown.
class ProcMemory final : public MemorySource {
 public:
  ProcMemory(const QString& procRoot, std::optional<std::uint32_t> pageSize);

  std::optional<std::uint32_t> pageSize() const override { return pageSize_; }
  std::uint64_t physicalMemory() const override { return physicalMemory_; }
  MemoryReading read() override;

  // A reading from the texts of meminfo, vmstat and pressure/memory; absent text is an unreadable file.
  static MemoryReading readingOf(std::optional<std::string_view> meminfo, std::optional<std::string_view> vmstat,
                                 std::optional<std::string_view> pressure, std::optional<std::uint32_t> pageSize);

 private:
  kernelfiles::KeptOpenFile meminfo_;
  kernelfiles::KeptOpenFile vmstat_;
  kernelfiles::KeptOpenFile pressure_;
  std::optional<std::uint32_t> pageSize_;
  std::uint64_t physicalMemory_ = 0;
};

}  // namespace tw
