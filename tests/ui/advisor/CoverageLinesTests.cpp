/*
 * Checks the lines that tell how much of the recorded time a figure rests on, and when no such
 * line is needed.
 */
#include <gtest/gtest.h>

#include "ui/advisor/CoverageLines.h"

namespace tw {
namespace {

TEST(CoverageLinesTest, StateLines) {
  struct Case {
    double known, unknown, recorded;
    std::optional<QString> line;
  };
  // Half a second short of the recorded time is ignored, two seconds are not. Any unknown time
  // shown here brings the line back, with 30 s written as 1 min. With nothing recorded there is no
  // line, whatever the other numbers.
  const std::vector<Case> cases{
      {3599.5, 0, 3600, std::nullopt},
      {3598, 0, 3600, "Shares of 1 h with known pressure, of 1 h recorded"},
      {3599.5, 30, 3600, "Shares of 1 h with known pressure, of 1 h recorded; 1 min unknown"},
      {1800, 1800, 3600, "Shares of 30 min with known pressure, of 1 h recorded; 30 min unknown"},
      {0, 0, 3600, "No known pressure in the recorded time"},
      {0, 3600, 3600, "No known pressure in the recorded time"},
      {0, 0, 0, std::nullopt},
      {10, 5, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.known << " known, " << c.unknown << " unknown of " << c.recorded);
    EXPECT_EQ(stateCoverageLine("pressure", c.known, c.unknown, c.recorded), c.line);
  }
  EXPECT_EQ(stateCoverageLine("thermal state", 0, 0, 600), "No known thermal state in the recorded time");
}

TEST(CoverageLinesTest, ReadingLines) {
  struct Case {
    double covered, recorded;
    std::optional<QString> line;
  };
  // The same tolerance as for states: 3599.5 s of 3600 s counts as full cover, 3598 s does not.
  const std::vector<Case> cases{
      {3599.5, 3600, std::nullopt},
      {3598, 3600, "Over 1 h with swap counters, of 1 h recorded"},
      {0, 3600, "No swap counters in the recorded time"},
      {0, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.covered << " covered of " << c.recorded);
    EXPECT_EQ(readingCoverageLine("swap counters", c.covered, c.recorded), c.line);
  }
}

}  // namespace
}  // namespace tw
