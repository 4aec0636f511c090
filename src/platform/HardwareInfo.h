#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace tw {

// A performance level of the processor: its logical CPUs and how many of them share one
// second-level cache (0 when unknown).
struct CoreType {
  QString name;
  int count = 0;
  int clusterSize = 0;

  friend bool operator==(const CoreType&, const CoreType&) = default;
};

// The processor, described once at start. `coreTypes` is empty when the processor has a single
// kind of core or its kinds cannot be told apart. When it is not empty, the last type owns the
// lowest CPU numbers and each type's CPUs follow one another.
struct HardwareInfo {
  std::optional<QString> chip;
  std::optional<int> logicalCores;
  std::vector<CoreType> coreTypes;

  friend bool operator==(const HardwareInfo&, const HardwareInfo&) = default;
};

class HardwareSource {
 public:
  virtual ~HardwareSource() = default;
  virtual HardwareInfo hardwareInfo() = 0;
};

}  // namespace tw
