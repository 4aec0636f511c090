#pragma once

#include <QString>
#include <string>
#include <vector>

#include "platform/HardwareInfo.h"

namespace tw {

// The processor, from /proc and /sys:
// - chip: the first `model name` of /proc/cpuinfo; ARM kernels print none, so there the device
//   tree's model (the board, which names the chip's maker and kind) stands in.
// - logical cores: the CPUs listed in devices/system/cpu/online, the ones the scheduler uses.
// - core types: Intel hybrid parts list their kinds under devices/cpu_core, cpu_atom and
//   cpu_lowpower; ARM parts give each CPU a cpu_capacity, and equal capacities make one kind, the
//   smallest named "Efficiency" and the others "Performance". A single kind gives no types, as a
//   processor with one kind of core has no performance levels. The types are ordered so that the
//   last owns the lowest CPU numbers (Intel numbers its performance cores first, ARM its efficiency
//   cores), which is the order the core grid lays them out in; kinds whose CPUs interleave cannot
//   be drawn that way and give no types.
// - cluster size: the CPUs sharing the second-level cache of the kind's first CPU
//   (cache/indexK with level 2); 0 when the machine does not describe its caches.
class LinuxHardware final : public HardwareSource {
 public:
  LinuxHardware(const QString& procRoot, const QString& sysRoot);

  HardwareInfo hardwareInfo() override;

 private:
  struct Kind {
    QString name;
    std::vector<int> cpus;  // online CPUs of the kind, ascending
  };

  std::optional<QString> chip() const;
  std::vector<Kind> hybridKinds(const std::vector<int>& online) const;
  std::vector<Kind> capacityKinds(const std::vector<int>& online) const;
  int clusterSize(int cpu, const std::vector<int>& online) const;
  std::vector<CoreType> coreTypes(const std::vector<int>& online) const;

  std::string procRoot_;
  std::string sysRoot_;
};

}  // namespace tw
