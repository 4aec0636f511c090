/*
 * Pins down how strictly short kernel texts are parsed: CPU lists, whole numbers and "key : value"
 * lines. Results are optionals, so malformed text gives nullopt and stays distinct from a valid
 * empty list or a zero.
 */
#include "platform/linux/KernelFiles.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(KernelFilesTest, ParsesCPULists) {
  struct Case {
    const char* text;
    std::optional<std::vector<int>> expected;
  };
  // Ranges must ascend without overlap: 0-3,2-5 would name CPUs 2 and 3 twice, so the whole list
  // is refused rather than merged.
  const std::vector<Case> cases = {
      {"0-7\n", std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}},
      {"0-1,3\n", std::vector<int>{0, 1, 3}},
      {"0,8", std::vector<int>{0, 8}},
      {"5", std::vector<int>{5}},
      {"\n", std::vector<int>{}},  // an empty `offline` list
      {"3-1", std::nullopt},
      {"0-3,2-5", std::nullopt},
      {"0-x", std::nullopt},
      {"0,,1", std::nullopt},
      {"0-4294967295", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(kernelfiles::parseCPUList(c.text), c.expected);
  }
}

TEST(KernelFilesTest, NumbersMustBeWholeAndInRange) {
  // This is the largest 64-bit value, 2^64 - 1. One more must be refused, not wrapped round to 0.
  EXPECT_EQ(kernelfiles::parseUnsigned(" 18446744073709551615\n"), 18446744073709551615u);
  EXPECT_EQ(kernelfiles::parseUnsigned("18446744073709551616"), std::nullopt);
  EXPECT_EQ(kernelfiles::parseUnsigned("12 kB"), std::nullopt);
  EXPECT_EQ(kernelfiles::parseUnsigned(""), std::nullopt);
  EXPECT_EQ(kernelfiles::parseSigned("-44000\n"), -44000);
  EXPECT_EQ(kernelfiles::parseSigned("4.5"), std::nullopt);
}

TEST(KernelFilesTest, KeysArePaddedOnBothSidesOfTheColon) {
  const std::string_view cpuinfo = "processor\t: 0\nCPU architecture: 8\nmodel name\t: AMD Ryzen 7 5800X   \n";
  EXPECT_EQ(kernelfiles::valueOfKey(cpuinfo, "model name"), "AMD Ryzen 7 5800X");
  EXPECT_EQ(kernelfiles::valueOfKey(cpuinfo, "CPU architecture"), "8");
  EXPECT_EQ(kernelfiles::valueOfKey(cpuinfo, "Hardware"), std::nullopt);
}

}  // namespace
}  // namespace tw
