/*
 * Checks how core types and a logical CPU count become a list of clusters, each with a half-open
 * range of CPU numbers. One loop runs a table of layouts and compares whole lists, so their order
 * counts too.
 */
#include <gtest/gtest.h>

#include "sampling/CoreCluster.h"

namespace tw {
namespace {

TEST(CoreClusterTest, Layouts) {
  struct Case {
    const char* name;
    std::vector<CoreType> types;
    int logicalCores;
    std::vector<CoreCluster> expected;
  };
  // In the first case the last level, E, takes CPUs 0 and 1, so P's eight start at 2 and split
  // into {6, 10} and {2, 6}, highest first.
  const std::vector<Case> cases = {
      {"two levels, the last owning CPU 0 upwards",
       {{"P", 8, 4}, {"E", 2, 2}},
       10,
       {{"P", {6, 10}}, {"P", {2, 6}}, {"E", {0, 2}}}},
      {"a cluster size that does not divide the level",
       {{"P", 6, 4}, {"E", 4, 4}},
       10,
       {{"P", {4, 10}}, {"E", {0, 4}}}},
      {"unknown cluster size",
       {{"Performance", 8, 0}, {"Efficiency", 4, -1}},
       12,
       {{"Performance", {4, 12}}, {"Efficiency", {0, 4}}}},
      {"a level without CPUs",
       {{"P", 4, 2}, {"X", 0, 2}, {"E", 2, 2}},
       6,
       {{"P", {4, 6}}, {"P", {2, 4}}, {"E", {0, 2}}}},
      {"levels that do not add up", {{"P", 6, 2}, {"E", 2, 2}}, 10, {{"Cores", {0, 10}}}},
      {"no levels", {}, 8, {{"Cores", {0, 8}}}},
      {"logical CPUs unknown", {{"P", 8, 4}}, 0, {}},
      {"logical CPUs negative", {}, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CoreCluster::layout(c.types, c.logicalCores), c.expected);
  }
}

TEST(CoreClusterTest, IsIdentifiedByItsFirstCPU) { EXPECT_EQ((CoreCluster{"E", {8, 12}}).id(), 8); }

}  // namespace
}  // namespace tw
