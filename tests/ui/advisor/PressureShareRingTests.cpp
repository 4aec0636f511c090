/*
 * Checks how pressure durations become the ring's slices, centre figure, legend and spoken label.
 * The functions are static and take the same PressureDurations: normal, warning, critical and
 * unknown, in seconds. Shares are parts of the known time, which is the first three added up;
 * unknown time gets a legend line but changes no share.
 */
#include <gtest/gtest.h>

#include "ui/advisor/PressureShareRing.h"

namespace tw {
namespace {

constexpr double kMinute = 60;
constexpr double kHour = 3600;

TEST(PressureShareRingTest, SlicesCentreLegendAndLabel) {
  struct Case {
    const char* name;
    PressureDurations pressure;
    QStringList slices;
    QString centre;
    QStringList legend;
    QString label;
  };
  // In the first case 4 h are known and 1 h is elevated, giving 25%; warning is 50 of 240 minutes,
  // 21%, and critical 10 of 240, 4%. "Elevated" in the centre means warning and critical together,
  // but as a slice or legend line it means warning alone. A state without time gets neither slice
  // nor line.
  const std::vector<Case> cases{
      {"the three states",
       {3 * kHour, 50 * kMinute, 10 * kMinute, 0},
       {"Normal", "Elevated", "Critical"},
       "25%",
       {"Elevated 50 min", "Critical 10 min"},
       "Memory pressure 25% elevated over 4 h of known time: warning 21%, critical 4%, normal 75%"},
      {"no known state, only unknown time",
       {0, 0, 0, 2 * kHour},
       {},
       "0%",
       {"2 h unknown"},
       "Memory pressure: no known state yet"},
      {"only normal time",
       {kHour, 0, 0, 0},
       {"Normal"},
       "0%",
       {},
       "Memory pressure 0% elevated over 1 h of known time: warning 0%, critical 0%, normal 100%"},
      {"only critical time counts as elevated without an elevated line",
       {0, 0, 20 * kMinute, 0},
       {"Critical"},
       "100%",
       {"Critical 20 min"},
       "Memory pressure 100% elevated over 20 min of known time: warning 0%, critical 100%, normal 0%"},
      {"unknown time changes no share",
       {3 * kHour, 50 * kMinute, 10 * kMinute, 5 * kHour},
       {"Normal", "Elevated", "Critical"},
       "25%",
       {"Elevated 50 min", "Critical 10 min", "5 h unknown"},
       "Memory pressure 25% elevated over 4 h of known time: warning 21%, critical 4%, normal 75%"},
      {"a tiny state keeps its sector", {10000, 0.01, 0, 0}, {"Normal", "Elevated"}, "<1%", {"Elevated <1 min"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList names;
    for (const PressureShareRing::Slice& slice : PressureShareRing::slices(c.pressure)) names << slice.name;
    EXPECT_EQ(names, c.slices);
    EXPECT_EQ(PressureShareRing::centreText(c.pressure), c.centre);
    QStringList legend;
    for (const PressureShareRing::LegendLine& line : PressureShareRing::legendLines(c.pressure)) legend << line.text;
    EXPECT_EQ(legend, c.legend);
    // An empty label means that the case leaves the label unchecked, as the tiny state does.
    if (!c.label.isEmpty()) {
      EXPECT_EQ(PressureShareRing::accessibleLabel(c.pressure), c.label);
      EXPECT_EQ(PressureShareRing(c.pressure, 104).accessibleName(), c.label);
    }
  }
}

TEST(PressureShareRingTest, SharesNeverClaimNoneOrAll) {
  struct Case {
    double normal;
    double warning;
    const char* centre;
  };
  // Of 1000 seconds, 3 are 0.3% and 997 are 99.7%; plain rounding would show 0% and 100%, so a
  // bound is shown instead. 994 gives 99.4% and rounds to 99% as usual.
  for (const Case& c : std::vector<Case>{{997, 3, "<1%"}, {3, 997, ">99%"}, {6, 994, "99%"}}) {
    SCOPED_TRACE(c.centre);
    EXPECT_EQ(PressureShareRing::centreText({c.normal, c.warning, 0, 0}), c.centre);
  }
  // 49 of 10000 is 0.49%, which plain rounding would turn into 0%.
  EXPECT_TRUE(PressureShareRing::accessibleLabel({49, 9951, 0, 0}).endsWith("normal <1%"));
}

TEST(PressureShareRingTest, SliceColoursAndLegendDots) {
  // Four equal durations make three slices, because unknown time has none.
  const std::vector<PressureShareRing::Slice> slices = PressureShareRing::slices({1, 1, 1, 1});
  ASSERT_EQ(slices.size(), 3u);
  EXPECT_EQ(slices[0].color, Style::NamedColor::green);
  EXPECT_DOUBLE_EQ(slices[0].opacity, 0.75);
  EXPECT_EQ(slices[1].color, Style::NamedColor::orange);
  EXPECT_EQ(slices[2].color, Style::NamedColor::red);
  // Normal time has no legend line. Unknown time has one, but without a dot, since no slice
  // carries a colour for it.
  const std::vector<PressureShareRing::LegendLine> legend = PressureShareRing::legendLines({1, 60, 60, 60});
  ASSERT_EQ(legend.size(), 3u);
  EXPECT_EQ(legend[0].dot, Style::NamedColor::orange);
  EXPECT_EQ(legend[1].dot, Style::NamedColor::red);
  EXPECT_FALSE(legend[2].dot);
}

}  // namespace
}  // namespace tw
