/*
 * Checks where a popover goes relative to its button, first as plain arithmetic on rectangles,
 * then with a real popover on the real screen. The first test feeds anchor, size and area to the
 * placement function and needs no window. The second forces scrolling with content taller than the
 * screen, then shrinks that content and shows the same popover again.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "RenderHarness.h"
#include "ui/kit/Popover.h"
#include "ui/kit/PopoverPlacement.h"

namespace tw {
namespace {

using Side = PopoverPlacement::Side;

TEST(PopoverPlacementTest, BelowItsButtonElseAboveElseBesideElseItScrolls) {
  const QRectF screen(0, 0, 1920, 1000);
  struct Case {
    const char* what;
    QRectF anchor;
    QSizeF size;
    QRectF area;
    QRectF frame;
    Side side;
    bool scrolls;
  };
  // The frames follow from a gap of 4 and from centring on the button. For "room below" the centre
  // is 908, so x is 908 - 150 = 758 and y is 116 + 4 = 120. Beside, the centring is vertical: 408
  // - 374 = 34. A frame that would leave the area is moved back in: from the button at x 4, 12 -
  // 150 = -138 becomes 0.
  const std::vector<Case> cases{
      {"room below", QRectF(900, 100, 16, 16), {300, 400}, screen, QRectF(758, 120, 300, 400), Side::below, false},
      // The programs list's help, 748 high, from a button 400 down a 1000-pixel screen: over it, not
      // pushed up over the button.
      {"no room below: above",
       QRectF(900, 800, 16, 16),
       {420, 748},
       QRectF(0, 0, 1920, 1200),
       QRectF(698, 48, 420, 748),
       Side::above,
       false},
      {"the list's help on a 1000-pixel screen: beside",
       QRectF(900, 400, 16, 16),
       {420, 748},
       screen,
       QRectF(920, 34, 420, 748),
       Side::right,
       false},
      {"no room right: left",
       QRectF(1800, 400, 16, 16),
       {420, 748},
       screen,
       QRectF(1376, 34, 420, 748),
       Side::left,
       false},
      {"near the left edge: kept inside",
       QRectF(4, 100, 16, 16),
       {300, 200},
       screen,
       QRectF(0, 120, 300, 200),
       Side::below,
       false},
      {"near the bottom of the area beside: kept inside",
       QRectF(900, 900, 16, 16),
       {420, 960},
       screen,
       QRectF(920, 40, 420, 960),
       Side::right,
       false},
      {"fits nowhere: the tallest room, scrolling",
       QRectF(900, 300, 16, 16),
       {1900, 800},
       screen,
       QRectF(0, 320, 1900, 680),
       Side::below,
       true},
      {"fits nowhere, more room above",
       QRectF(900, 800, 16, 16),
       {1900, 900},
       screen,
       QRectF(0, 0, 1900, 796),
       Side::above,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PopoverPlacement placement = PopoverPlacement::place(c.anchor, c.size, c.area);
    EXPECT_EQ(placement.frame, c.frame);
    EXPECT_EQ(placement.side, c.side);
    EXPECT_EQ(placement.scrolls, c.scrolls);
    EXPECT_TRUE(c.area.contains(placement.frame));
    // Holds for the scrolling cases too: height is given up before the button is covered, as in
    // 1000 - 320 = 680 of the 800 asked for.
    EXPECT_FALSE(placement.frame.intersects(c.anchor));
  }
}

TEST(PopoverPlacementTest, APopoverTallerThanItsScreenScrollsInsideIt) {
  QWidget window;
  auto* button = new QLabel(QStringLiteral("?"), &window);
  window.setGeometry(100, 100, 200, 100);
  window.show();
  const QRect area = window.screen()->availableGeometry();

  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  auto* tall = new QLabel(QStringLiteral("A help text taller than the screen"), content);
  tall->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Taller than the whole available area by 200, so no side has room for it on a screen of
  // whatever size.
  tall->setFixedSize(300, area.height() + 200);
  layout->addWidget(tall);
  Popover popover(content, QStringLiteral("Help"), &window);
  popover.showBelow(*button);
  EXPECT_TRUE(popover.scrolls());
  EXPECT_TRUE(area.contains(popover.geometry()))
      << popover.geometry().top() << ".." << popover.geometry().bottom() << " in " << area.top() << ".."
      << area.bottom() << "; " << popover.geometry().left() << ".." << popover.geometry().right();
  EXPECT_TRUE(
      test::saveArtifact(test::grab(popover, 1), QStringLiteral("panel"), QStringLiteral("popover-scrolling.png")));

  // A short one fits under its button again and does not scroll.
  tall->setFixedSize(300, 100);
  // The content changed size while the popover was open, so it is closed and shown again to be
  // placed from the new height.
  popover.hide();
  popover.showBelow(*button);
  EXPECT_FALSE(popover.scrolls());
  EXPECT_EQ(popover.geometry().top(), button->mapToGlobal(QPoint(0, button->height())).y() + 4);
}

}  // namespace
}  // namespace tw
