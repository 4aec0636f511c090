/*
 * Divides the logical CPUs into named clusters, numbering them from the last core type to the
 * first.
 */
#include "sampling/CoreCluster.h"

#include <algorithm>

namespace tw {

std::vector<CoreCluster> CoreCluster::layout(const std::vector<CoreType>& coreTypes, int logicalCores) {
  if (logicalCores <= 0) return {};
  long long counted = 0;
  for (const CoreType& type : coreTypes) counted += type.count;
  if (coreTypes.empty() || counted != logicalCores) {
    return {CoreCluster{QStringLiteral("Cores"), CoreRange{0, logicalCores}}};
  }
  std::vector<CoreCluster> clusters;
  int next = 0;
  // For A (4 cores, cluster size 2) before B (4 cores, size 3), B takes 0..4 whole and A takes
  // 4..6 and 6..8.
  for (auto type = coreTypes.rbegin(); type != coreTypes.rend(); ++type) {
    // Skipping empty types also keeps `size` above zero for the division below.
    if (type->count <= 0) continue;
    const bool divides = type->clusterSize > 0 && type->count % type->clusterSize == 0;
    const int size = divides ? type->clusterSize : type->count;
    for (int cluster = 0; cluster < type->count / size; ++cluster) {
      clusters.push_back(CoreCluster{type->name, CoreRange{next, next + size}});
      next += size;
    }
  }
  std::reverse(clusters.begin(), clusters.end());
  return clusters;
}

}  // namespace tw
