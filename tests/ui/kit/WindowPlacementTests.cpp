#include <gtest/gtest.h>

#include <optional>

#include "ui/kit/WindowPlacement.h"

namespace tw {
namespace {

struct Case {
  const char* name;
  std::optional<QRect> saved;
  QSize ideal;
  QSize minimum;
  QRect available;
  WindowPlacement expected;
};

// A 1280 x 720 screen whose top 30 hold a bar.
const QRect kScreen(0, 30, 1280, 690);

TEST(WindowPlacementTest, AWindowOpensInsideTheAvailableArea) {
  const Case cases[] = {
      {"no saved frame: centred at the ideal size", std::nullopt, QSize(760, 600), QSize(300, 200), kScreen,
       {QRect(260, 75, 760, 600), QSize(300, 200)}},
      {"a screen smaller than the ideal size: shrunk to fit, centred", std::nullopt, QSize(780, 900), QSize(300, 200),
       kScreen, {QRect(250, 30, 780, 690), QSize(300, 200)}},
      {"a saved frame inside: kept", QRect(100, 100, 700, 500), QSize(760, 780), QSize(300, 200), kScreen,
       {QRect(100, 100, 700, 500), QSize(300, 200)}},
      {"a saved frame off screen to the right: moved in", QRect(3000, 100, 700, 500), QSize(760, 780),
       QSize(300, 200), kScreen, {QRect(580, 100, 700, 500), QSize(300, 200)}},
      {"a saved frame above and left of the screen: moved in", QRect(-900, -400, 700, 500), QSize(760, 780),
       QSize(300, 200), kScreen, {QRect(0, 30, 700, 500), QSize(300, 200)}},
      {"a saved frame larger than the screen: shrunk and moved in", QRect(50, 0, 1600, 1000), QSize(760, 780),
       QSize(300, 200), kScreen, {QRect(0, 30, 1280, 690), QSize(300, 200)}},
      {"a minimum larger than the screen: held to the screen", std::nullopt, QSize(760, 600), QSize(1500, 800),
       kScreen, {QRect(0, 30, 1280, 690), QSize(1280, 690)}},
      {"a saved frame smaller than the minimum: grown to it", QRect(100, 100, 200, 100), QSize(760, 600),
       QSize(300, 200), kScreen, {QRect(100, 100, 300, 200), QSize(300, 200)}},
      {"no minimum", std::nullopt, QSize(400, 300), QSize(-1, -1), QRect(1280, 0, 800, 600),
       {QRect(1480, 150, 400, 300), QSize(0, 0)}},
  };
  for (const Case& c : cases) {
    const WindowPlacement placed = WindowPlacement::place(c.saved, c.ideal, c.minimum, c.available);
    EXPECT_EQ(placed.frame, c.expected.frame) << c.name;
    EXPECT_EQ(placed.minimum, c.expected.minimum) << c.name;
    EXPECT_TRUE(c.available.contains(placed.frame)) << c.name;
  }
}

}  // namespace
}  // namespace tw
