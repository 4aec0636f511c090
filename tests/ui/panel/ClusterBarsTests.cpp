/*
 * Pins down the arithmetic of the bars: where tracks and fills lie, how a load becomes a level,
 * and when and for how long a height glides. Static functions are tested on plain numbers first.
 * The last test drives one shown widget through successive loads, where a step starts from the
 * heights the step before left.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui/panel/ClusterBars.h"

namespace tw {
namespace {

const Style::AdaptiveColor kTint = Style::alertColor(AlertLevel::none);

TEST(ClusterBarsTest, BarsAreTwoApartAndShareTheRest) {
  // Seven gaps of 2 leave 86 for eight bars: 10.75 each, and 12.75 from one bar to the next, so
  // the last one ends exactly at 100.
  EXPECT_DOUBLE_EQ(ClusterBars::barWidth(100, 8), 10.75);
  EXPECT_EQ(ClusterBars::trackFrame(0, 8, {100, 26}), QRectF(0, 0, 10.75, 26));
  EXPECT_EQ(ClusterBars::trackFrame(7, 8, {100, 26}), QRectF(7 * 12.75, 0, 10.75, 26));
  EXPECT_DOUBLE_EQ(ClusterBars::trackFrame(7, 8, {100, 26}).right(), 100);
  EXPECT_EQ(ClusterBars::fillFrame(1, 8, {100, 26}, 13), QRectF(12.75, 13, 10.75, 13)) << "grows from the bottom";
  // 40 bars need 78 for their gaps alone, more than the 50 there are.
  EXPECT_DOUBLE_EQ(ClusterBars::trackFrame(3, 40, {50, 26}).width(), 0) << "never a negative width";
}

TEST(ClusterBarsTest, LevelsClampAndMissingReadingsAreEmpty) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  // Infinity counts as unreadable and gives 0, unlike 1.7, which is cut to 1.
  const std::vector<std::pair<std::optional<double>, double>> cases{
      {std::nullopt, 0}, {-0.5, 0}, {0, 0}, {0.3, 0.3}, {1, 1}, {1.7, 1}, {std::nan(""), 0}, {inf, 0}};
  for (const auto& [load, level] : cases) EXPECT_DOUBLE_EQ(ClusterBars::level(load), level) << load.value_or(-99);
}

TEST(ClusterBarsTest, GlideTiming) {
  // A change of exactly a quarter is still set at once; a glide needs more than that.
  EXPECT_FALSE(ClusterBars::glides(10, 10.25));
  EXPECT_FALSE(ClusterBars::glides(10, 9.75));
  EXPECT_TRUE(ClusterBars::glides(10, 10.26));
  EXPECT_DOUBLE_EQ(ClusterBars::glideSeconds(2), 2);
  EXPECT_DOUBLE_EQ(ClusterBars::glideSeconds(0.1), 0.4);
  // A bar holds its old height until its turn, then eases to the new one.
  EXPECT_DOUBLE_EQ(ClusterBars::heightAt(4, 20, 0.024, 2, 0.01), 4);
  // After the 0.024 s wait the bar is 1 s into its 2 s glide, halfway from 4 to 20.
  EXPECT_NEAR(ClusterBars::heightAt(4, 20, 0.024, 2, 1.024), 12, 1e-3);
  EXPECT_DOUBLE_EQ(ClusterBars::heightAt(4, 20, 0.024, 2, 2.5), 20);
}

std::vector<std::optional<double>> loads(std::initializer_list<double> values) {
  return {values.begin(), values.end()};
}

TEST(ClusterBarsTest, NewLoadsGlideOnlyWhenVisibleAnimatedAndLargeEnough) {
  ClusterBars bars(nullptr);
  bars.resize(100, 26);
  bars.show();
  // The first loads build the bars at their heights.
  bars.setInputs(loads({0.5, 0.25}), kTint, 2, true);
  EXPECT_FALSE(bars.isGliding());
  EXPECT_EQ(bars.shownHeights(), (std::vector<double>{13, 6.5}));
  bars.setInputs(loads({0.505, 0.25}), kTint, 2, true);
  EXPECT_FALSE(bars.isGliding()) << "0.13 high is set at once";
  EXPECT_EQ(bars.shownHeights(), (std::vector<double>{0.505 * 26, 6.5}));
  bars.setInputs(loads({1, 0}), kTint, 2, true);
  EXPECT_TRUE(bars.isGliding());
  EXPECT_DOUBLE_EQ(bars.shownHeights()[0], 0.505 * 26) << "starts where it was";
  // This arrives during a glide, so it has to end that glide as well as set the heights.
  bars.setInputs(loads({0.2, 0.2}), kTint, 2, false);
  EXPECT_FALSE(bars.isGliding()) << "reduced motion jumps";
  EXPECT_EQ(bars.shownHeights(), (std::vector<double>{0.2 * 26, 0.2 * 26}));
  bars.setInputs(loads({0.8, 0.8, 0.8}), kTint, 2, true);
  EXPECT_FALSE(bars.isGliding()) << "a new core count is rebuilt in place";
  EXPECT_EQ(bars.shownHeights().size(), 3u);
  bars.setInputs(loads({0.1, 0.1, 0.1}), kTint, 2, true);
  EXPECT_TRUE(bars.isGliding());
  bars.hide();
  EXPECT_FALSE(bars.isGliding()) << "a hidden panel ends the glide";
  // 0.1 * 26 is 2.6: hiding takes the bars to their targets instead of freezing them partway.
  EXPECT_NEAR(bars.shownHeights()[2], 2.6, 1e-9);
}

}  // namespace
}  // namespace tw
