/*
 * Pins down how UsageTotals::merge combines two totals field by field: sums add, peaks keep the
 * larger value, and byte counts wrap. Temperature has a rule of its own, since its peak counts
 * only when the other side has readings. Expected values are written out by hand, so the tests do
 * not repeat the arithmetic they check.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "history/values/UsageTotals.h"

namespace tw {
namespace {

// Every figure distinct, so a figure merged into the wrong field shows.
UsageTotals numbered(double base) {
  UsageTotals t;
  t.observedSeconds = base + 1;
  // Peaks do not depend on base, because they are compared and not added; a test overrides those
  // it wants to differ.
  t.cpu = {base + 2, base + 3, base + 4, 0.5};
  t.gpu = {base + 6, base + 7, base + 8, 0.25};
  t.memory.pressure = {base + 10, base + 11, base + 12, base + 13};
  t.memory.usedWeightedSum = base + 14;
  t.memory.usedPeak = 0.75;
  t.memory.compressedWeightedSum = base + 16;
  // The plain literals are the two byte counts and the peak, which are integers; base is a double
  // and would be a narrowing error inside the braces.
  t.swap = {base + 17, 18, 19, base + 20, base + 21, base + 22, 23};
  t.thermal = {base + 24, base + 25, base + 26, base + 27, base + 28};
  t.temperature = {base + 29, base + 30, 31};
  return t;
}

TEST(UsageTotalsTest, MergeAddsSumsAndKeepsLargerPeaks) {
  UsageTotals self = numbered(0);
  UsageTotals other = numbered(100);
  other.cpu.peak = 0.9;         // larger
  other.gpu.peak = 0.1;         // smaller
  other.memory.usedPeak = 1.2;  // larger, never clamped
  other.swap.occupiedPeak = 5;  // smaller
  other.temperature.peak = 60;  // larger, with readings

  self.merge(other);

  UsageTotals expected;
  // Each sum is the figure from base 0 plus the one from base 100, here 1 + 101. The byte counts
  // ignore base, so 18 + 18 gives 36. All sums are whole numbers, so exact comparison holds.
  expected.observedSeconds = 102;
  expected.cpu = {104, 106, 108, 0.9};
  expected.gpu = {112, 114, 116, 0.25};
  expected.memory.pressure = {120, 122, 124, 126};
  expected.memory.usedWeightedSum = 128;
  expected.memory.usedPeak = 1.2;
  expected.memory.compressedWeightedSum = 132;
  expected.swap = {134, 36, 38, 140, 142, 144, 23};
  expected.thermal = {148, 150, 152, 154, 156};
  expected.temperature = {158, 160, 60};
  EXPECT_EQ(self, expected);
}

TEST(UsageTotalsTest, MergeWithZeroIsIdentity) {
  UsageTotals self = numbered(0);
  self.merge(UsageTotals{});
  EXPECT_EQ(self, numbered(0));

  // The other direction matters too: an empty total must take over the peaks as well as the sums.
  UsageTotals zero;
  zero.merge(numbered(0));
  EXPECT_EQ(zero, numbered(0));
}

TEST(UsageTotalsTest, SwapBytesWrapInsteadOfFailing) {
  UsageTotals self;
  self.swap.swappedIn = std::numeric_limits<std::uint64_t>::max();
  self.swap.swappedOut = 7;
  UsageTotals other;
  other.swap.swappedIn = 2;
  other.swap.swappedOut = 3;
  self.merge(other);
  // Unsigned addition works modulo 2^64, so the maximum plus 2 gives 1.
  EXPECT_EQ(self.swap.swappedIn, 1U);
  EXPECT_EQ(self.swap.swappedOut, 10U);
}

TEST(UsageTotalsTest, TemperaturePeakMovesOnlyWithReadings) {
  struct Case {
    const char* name;
    double selfPeak;
    double otherSeconds;
    double otherPeak;
    double expectedPeak;
  };
  // In the first case the other peak of 90 is higher but comes with 0 seconds of readings, so 40
  // stays.
  const Case cases[] = {
      {"other without readings leaves the peak", 40, 0, 90, 40},
      {"other with readings and a higher peak", 40, 5, 90, 90},
      {"other with readings and a lower peak", 40, 5, 30, 40},
      {"empty self takes a reading's peak", 0, 5, 30, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UsageTotals self;
    self.temperature = {10, 400, c.selfPeak};
    UsageTotals other;
    other.temperature = {c.otherSeconds, c.otherSeconds * 50, c.otherPeak};
    self.merge(other);
    EXPECT_EQ(self.temperature.peak, c.expectedPeak);
    EXPECT_EQ(self.temperature.seconds, 10 + c.otherSeconds);
  }
}

}  // namespace
}  // namespace tw
