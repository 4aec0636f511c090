#pragma once

#include <QString>
#include <vector>

#include "platform/HardwareInfo.h"

namespace tw {

// A half-open range of logical CPU numbers.
struct CoreRange {
  int lowerBound = 0;
  int upperBound = 0;

  friend bool operator==(const CoreRange&, const CoreRange&) = default;
};

// A named group of logical CPUs drawn together in the core grid; identified by its first CPU.
struct CoreCluster {
  QString name;
  CoreRange cores;

  int id() const { return cores.lowerBound; }

  // The clusters of the core types when their counts add up to `logicalCores` (0 when unknown):
  // the last type takes CPU 0 upwards, each type is cut into clusters of its cluster size (the whole
  // type when that size does not divide its count), and the list starts with the first type's
  // clusters, highest CPUs first. Otherwise one cluster "Cores" covers every CPU.
  static std::vector<CoreCluster> layout(const std::vector<CoreType>& coreTypes, int logicalCores);

  friend bool operator==(const CoreCluster&, const CoreCluster&) = default;
};

}  // namespace tw
