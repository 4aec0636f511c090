/*
 * Checks where a window is put when it opens, by comparing computed rectangles with ones worked
 * out by hand. Two tables feed WindowPlacement::place: the first passes no window frame, the
 * second adds the margins of a title bar and borders. No window is created; every input, the
 * screen's area included, comes from the row. Besides the exact result, both loops check that
 * nothing reaches outside the available area.
 */
#include <gtest/gtest.h>

#include <optional>

#include "ui/kit/WindowPlacement.h"

namespace tw {
namespace {

struct Case {
  const char* name;
  // Without a saved rectangle the ideal size is centred: in the first row x is (1280 - 760) / 2 =
  // 260 and y is 30 + (690 - 600) / 2 = 75. With one, the ideal size plays no part in the expected
  // result.
  std::optional<QRect> saved;
  QSize ideal;
  QSize minimum;
  // The area need not start at the origin: in the last row it begins at x = 1280, so the centred
  // window lands at 1280 + (800 - 400) / 2 = 1480.
  QRect available;
  WindowPlacement expected;
};

// A 1280 x 720 screen whose top 30 hold a bar.
const QRect kScreen(0, 30, 1280, 690);

TEST(WindowPlacementTest, AWindowOpensInsideTheAvailableArea) {
  const Case cases[] = {
      {"no saved frame: centred at the ideal size",
       std::nullopt,
       QSize(760, 600),
       QSize(300, 200),
       kScreen,
       {QRect(260, 75, 760, 600), QSize(300, 200)}},
      {"a screen smaller than the ideal size: shrunk to fit, centred",
       std::nullopt,
       QSize(780, 900),
       QSize(300, 200),
       kScreen,
       {QRect(250, 30, 780, 690), QSize(300, 200)}},
      {"a saved frame inside: kept",
       QRect(100, 100, 700, 500),
       QSize(760, 780),
       QSize(300, 200),
       kScreen,
       {QRect(100, 100, 700, 500), QSize(300, 200)}},
      {"a saved frame off screen to the right: moved in",
       QRect(3000, 100, 700, 500),
       QSize(760, 780),
       QSize(300, 200),
       kScreen,
       {QRect(580, 100, 700, 500), QSize(300, 200)}},
      {"a saved frame above and left of the screen: moved in",
       QRect(-900, -400, 700, 500),
       QSize(760, 780),
       QSize(300, 200),
       kScreen,
       {QRect(0, 30, 700, 500), QSize(300, 200)}},
      {"a saved frame larger than the screen: shrunk and moved in",
       QRect(50, 0, 1600, 1000),
       QSize(760, 780),
       QSize(300, 200),
       kScreen,
       {QRect(0, 30, 1280, 690), QSize(300, 200)}},
      {"a minimum larger than the screen: held to the screen",
       std::nullopt,
       QSize(760, 600),
       QSize(1500, 800),
       kScreen,
       {QRect(0, 30, 1280, 690), QSize(1280, 690)}},
      {"a saved frame smaller than the minimum: grown to it",
       QRect(100, 100, 200, 100),
       QSize(760, 600),
       QSize(300, 200),
       kScreen,
       {QRect(100, 100, 300, 200), QSize(300, 200)}},
      {"no minimum",
       std::nullopt,
       QSize(400, 300),
       QSize(-1, -1),
       QRect(1280, 0, 800, 600),
       {QRect(1480, 150, 400, 300), QSize(0, 0)}},
  };
  for (const Case& c : cases) {
    const WindowPlacement placed = WindowPlacement::place(c.saved, c.ideal, c.minimum, c.available);
    EXPECT_EQ(placed.frame, c.expected.frame) << c.name;
    EXPECT_EQ(placed.minimum, c.expected.minimum) << c.name;
    // Checked apart from the exact rectangle, so a new row whose expectation lies outside its area
    // fails as well.
    EXPECT_TRUE(c.available.contains(placed.frame)) << c.name;
  }
}

// The window manager's title bar and borders lie inside the available area with the window: the
// memory window and the advisor on a 1366 x 768 screen no longer open with their title bars above it.
TEST(WindowPlacementTest, TheFrameLiesInsideTheAvailableAreaToo) {
  struct FramedCase {
    const char* name;
    std::optional<QRect> saved;
    QSize ideal;
    QSize minimum;
    QRect available;
    QMargins frame;
    // The window alone, without the margins. On the laptop with openbox, 1366 x 768 leaves 1364 x
    // 740 starting at (1, 23), so 760 x 780 becomes 760 x 740 at x = 1 + (1364 - 760) / 2 = 303.
    QRect expected;
  };
  const QRect laptop(0, 0, 1366, 768);
  const QRect small(0, 0, 1280, 720);
  const QMargins openbox(1, 23, 1, 5);
  const QMargins typical(6, 36, 6, 8);
  // In the bottom right corner row the room ends at 1280 - 1 = 1279 across and 720 - 5 = 715 down,
  // so a 380 x 220 window moves to (899, 495).
  const FramedCase cases[] = {
      {"memory window, openbox: shrunk by the frame, the title bar at the top", std::nullopt, QSize(760, 780),
       QSize(600, 520), laptop, openbox, QRect(303, 23, 760, 740)},
      {"advisor, openbox: the same", std::nullopt, QSize(780, 900), QSize(640, 560), laptop, openbox,
       QRect(293, 23, 780, 740)},
      {"inspector, room left for a typical frame before it is known", std::nullopt, QSize(720, 820), QSize(620, 620),
       laptop, typical, QRect(323, 36, 720, 724)},
      {"a small window centred with its frame", std::nullopt, QSize(400, 300), QSize(), small, openbox,
       QRect(440, 219, 400, 300)},
      {"1280 x 720 with a bar at the top", std::nullopt, QSize(760, 780), QSize(600, 520), kScreen, typical,
       QRect(260, 66, 760, 646)},
      {"a saved place under the bar: moved down by the title bar", QRect(100, 30, 700, 500), QSize(760, 780),
       QSize(300, 200), kScreen, openbox, QRect(100, 53, 700, 500)},
      {"a saved place at the bottom right corner: moved in by the borders", QRect(900, 500, 380, 220), QSize(760, 780),
       QSize(300, 200), kScreen, openbox, QRect(899, 495, 380, 220)},
      {"a minimum taller than the room the frame leaves: held to it", std::nullopt, QSize(760, 780), QSize(600, 760),
       laptop, openbox, QRect(303, 23, 760, 740)},
  };
  for (const FramedCase& c : cases) {
    const WindowPlacement placed = WindowPlacement::place(c.saved, c.ideal, c.minimum, c.available, c.frame);
    EXPECT_EQ(placed.frame, c.expected) << c.name;
    EXPECT_TRUE(c.available.contains(placed.frame.marginsAdded(c.frame))) << c.name;
    // A row states no expected minimum, so only its height is bounded: in the last row 760 is
    // asked for and at most 768 - 23 - 5 = 740 may come back.
    EXPECT_LE(placed.minimum.height(), c.available.height() - c.frame.top() - c.frame.bottom()) << c.name;
  }
}

}  // namespace
}  // namespace tw
