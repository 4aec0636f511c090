/*
 * Runs the CPU, core, cluster and memory code on the live kernel files and compares the results
 * with sysconf or with bounds, since exact figures can't be known beforehand. Both CPU samplers
 * get a first reading, which gives nothing, then a second that they measure against it. The
 * outcome therefore depends on the machine running the test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDeadlineTimer>

#include "platform/linux/LinuxHardware.h"
#include "platform/linux/ProcMemory.h"
#include "platform/linux/ProcStatCPUTicks.h"
#include "sampling/CPUSampler.h"
#include "sampling/CoreCluster.h"
#include "sampling/CoreSampler.h"
#include "sampling/MemorySampler.h"

namespace tw {
namespace {

// The samplers over this machine's own /proc and /sys: every figure is there and makes sense.
TEST(LinuxMachineSamplingTest, ReadsPlausibleFiguresFromThisMachine) {
  const int onlineCPUs = static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
  const auto pageSize = static_cast<std::uint32_t>(sysconf(_SC_PAGESIZE));
  const std::uint64_t physical = static_cast<std::uint64_t>(sysconf(_SC_PHYS_PAGES)) * pageSize;

  ProcStatCPUTicks ticks(QStringLiteral("/proc"));
  CPUSampler cpu;
  CoreSampler cores;
  const CPUTicksReading first = ticks.read();
  EXPECT_EQ(cpu.sample(first.machine), std::nullopt);
  EXPECT_EQ(cores.sample(first.perCPU), std::nullopt);
  ASSERT_TRUE(cpu.lastTicks());

  // Wait, busy, until the kernel has counted a tick.
  CPUTicksReading second = ticks.read();
  // Equal readings give no usage, which would fail the ASSERT below, so the loop needs at least
  // one new tick. The five seconds keep it from spinning forever if the counters stand still.
  const QDeadlineTimer deadline(5000);
  while (second.machine == first.machine && !deadline.hasExpired()) second = ticks.read();
  const auto usage = cpu.sample(second.machine);
  ASSERT_TRUE(usage);
  EXPECT_GE(usage->user, 0.0);
  EXPECT_GE(usage->system, 0.0);
  // The shares are rounded doubles, so their sum may land slightly above 1.
  EXPECT_LE(usage->user + usage->system, 1.0 + 1e-9);

  const auto loads = cores.sample(second.perCPU);
  ASSERT_TRUE(loads);
  EXPECT_EQ(static_cast<int>(loads->size()), onlineCPUs);
  for (const std::optional<double>& load : *loads) {
    // A CPU missing from either reading has an empty load; this stops the test before it is
    // dereferenced.
    ASSERT_TRUE(load);
    EXPECT_GE(*load, 0.0);
    EXPECT_LE(*load, 1.0);
  }

  const HardwareInfo hardware = LinuxHardware(QStringLiteral("/proc"), QStringLiteral("/sys")).hardwareInfo();
  EXPECT_EQ(hardware.logicalCores, onlineCPUs);
  const auto clusters = CoreCluster::layout(hardware.coreTypes, hardware.logicalCores.value_or(0));
  ASSERT_FALSE(clusters.empty());
  // Clusters are listed from the highest CPU down, so the first one ends at the CPU count, as does
  // the single "Cores" cluster used when the levels don't add up.
  EXPECT_EQ(clusters.front().cores.upperBound, onlineCPUs);

  ProcMemory memorySource(QStringLiteral("/proc"), pageSize);
  EXPECT_EQ(memorySource.physicalMemory(), physical);
  const auto memory = MemorySampler(memorySource).sample();
  ASSERT_TRUE(memory);
  EXPECT_EQ(memory->total, physical);
  EXPECT_GT(memory->breakdown.app, 0u);
  EXPECT_GT(memory->breakdown.wired, 0u);
  EXPECT_GT(memory->usedFraction(), 0.0);
  EXPECT_LT(memory->usedFraction(), 1.0);
  EXPECT_LE(memory->usedBytes() + memory->breakdown.cachedFiles, memory->total);
  ASSERT_TRUE(memory->swap);
  EXPECT_LE(memory->swap->used, memory->swap->total);
  EXPECT_TRUE(memory->swapCounters);
}

}  // namespace
}  // namespace tw
