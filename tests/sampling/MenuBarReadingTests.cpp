/*
 * Checks the text spoken for the menu bar, first for one reading at a time and then for the whole
 * label. A block is built from the metric, its share as a whole percentage, the alert wording and
 * the attention mark, in that order. The label joins the blocks with commas and puts the heat text
 * last.
 */
#include <gtest/gtest.h>

#include "sampling/MenuBarReading.h"

namespace tw {
namespace {

// A missing value drops the alert wording but keeps the attention mark, while 0.0 is a real
// reading and is spoken as 0%. Halves round up: 0.125 is 12.5%, spoken as 13%.
TEST(MenuBarReadingTest, EachBlockSpeaksItsValueAlertAndAttention) {
  const std::vector<std::pair<MenuBarReading, QString>> cases{
      {{Metric::cpu, std::nullopt, AlertLevel::none, false}, "CPU unavailable"},
      {{Metric::gpu, std::nullopt, AlertLevel::none, false}, "GPU unavailable"},
      {{Metric::ram, std::nullopt, AlertLevel::none, false}, "RAM unavailable"},
      {{Metric::cpu, std::nullopt, AlertLevel::warning, true}, "CPU unavailable, needs attention"},
      {{Metric::cpu, 0.42, AlertLevel::none, false}, "CPU 42%"},
      {{Metric::cpu, 0.0, AlertLevel::none, false}, "CPU 0%"},
      {{Metric::cpu, 0.9, AlertLevel::warning, false}, "CPU 90%, high"},
      {{Metric::cpu, 1.0, AlertLevel::critical, true}, "CPU 100%, very high, needs attention"},
      {{Metric::gpu, 0.125, AlertLevel::warning, false}, "GPU 13%, high"},
      {{Metric::ram, 0.8, AlertLevel::none, false}, "RAM 80% used"},
      {{Metric::ram, 0.8, AlertLevel::warning, false}, "RAM 80% used, memory pressure elevated"},
      {{Metric::ram, 0.95, AlertLevel::critical, true}, "RAM 95% used, memory pressure critical, needs attention"},
  };
  for (const auto& [reading, spoken] : cases) EXPECT_EQ(reading.accessibilityText(), spoken);
}

TEST(MenuBarReadingTest, TheLabelJoinsTheBlocksAndEndsWithTheHeat) {
  const std::vector<MenuBarReading> readings{{Metric::cpu, 0.5, AlertLevel::none, false},
                                             {Metric::ram, 0.25, AlertLevel::none, false}};
  EXPECT_EQ(menuBarAccessibilityLabel(readings, AlertLevel::none), "CPU 50%, RAM 25% used");
  EXPECT_EQ(menuBarAccessibilityLabel(readings, AlertLevel::warning), "CPU 50%, RAM 25% used, Computer is hot");
  EXPECT_EQ(menuBarAccessibilityLabel(readings, AlertLevel::critical), "CPU 50%, RAM 25% used, Computer is very hot");
  // Without blocks the heat text stands alone, with no leading comma.
  EXPECT_EQ(menuBarAccessibilityLabel({}, AlertLevel::critical), "Computer is very hot");
}

}  // namespace
}  // namespace tw
