/*
 * Checks the geometry that places a panel next to a tray button, a click position or a window
 * standing in for the tray. The tests are tables of cases: side() or fit() chooses where the panel
 * goes and how high it may be, place() turns that into an origin, and keptInPlace() tells whether
 * a frame that has moved or grown must go back. Coordinates grow downwards, and the usual distance
 * to the button and to the area's edges is 6.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ui/panel/PanelPlacement.h"

namespace tw {
namespace {

using Edge = PanelPlacement::Edge;

TEST(PanelPlacementTest, ThePanelHangsNextToTheButtonInsideTheVisibleArea) {
  const QRectF screen(0, 0, 1280, 800);
  const QSizeF panel(400, 300);
  struct Case {
    const char* what;
    QRectF button;
    // Without a value there is no screen to keep inside, and the button's own rectangle takes its
    // place: in that case the right edge is 622, and 622 - 6 - 400 gives the expected 216.
    std::optional<QRectF> visible;
    QPointF origin;
    Edge edge;
    // The y of the panel edge that faces the button: its top under a top tray, its bottom over a
    // bottom one. For the button at 776 it is 770, and a panel 300 high starts at 470.
    double anchor;
  };
  // The centre of the button at 600 is 611, less half the panel's 400 gives 411. At 1250 that
  // would be 1061, past the limit of 1280 - 6 - 400, so 874 is used. A panel wider than the area
  // cannot keep both margins: 300 - 6 - 400 gives -106, and the left side sticks out.
  const std::vector<Case> cases{
      {"centred under the button", QRectF(600, 0, 22, 24), screen, {411, 30}, Edge::top, 30},
      {"near the right edge: 6 inside", QRectF(1250, 0, 22, 24), screen, {874, 30}, Edge::top, 30},
      {"near the left edge: 6 inside", QRectF(4, 0, 22, 24), screen, {6, 30}, Edge::top, 30},
      {"a visible area whose top lies below the button",
       QRectF(600, 0, 22, 24),
       QRectF(0, 40, 1280, 760),
       {411, 40},
       Edge::top,
       40},
      {"a tray at the bottom: above it", QRectF(600, 776, 22, 24), screen, {411, 470}, Edge::bottom, 770},
      {"a bottom tray whose area ends above it",
       QRectF(600, 776, 22, 24),
       QRectF(0, 0, 1280, 740),
       {411, 440},
       Edge::bottom,
       740},
      {"wider than the area: the right edge wins",
       QRectF(600, 0, 22, 24),
       QRectF(0, 0, 300, 800),
       {-106, 30},
       Edge::top,
       30},
      {"no screen: the button stands for it", QRectF(600, 0, 22, 24), std::nullopt, {216, 30}, Edge::top, 30},
      {"a pointer position (no tray geometry)", QRectF(900, 12, 0, 0), screen, {700, 18}, Edge::top, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PanelPlacement placement = PanelPlacement::place(c.button, c.visible, panel);
    EXPECT_EQ(placement.origin, c.origin);
    EXPECT_EQ(placement.edge, c.edge);
    EXPECT_EQ(placement.anchor, c.anchor);
  }
}

TEST(PanelPlacementTest, WithoutAClickPositionThePanelOpensInTheCornerByTheBar) {
  const QRectF screen(0, 0, 1366, 768);
  const QSizeF panel(740, 600);
  struct Case {
    const char* what;
    QRectF visible;
    std::optional<QPointF> click;  // the host's Activate point, none where unknown
    QPointF origin;
    Edge edge;
  };
  // Without a click the panel keeps 6 from the bar: 738 - 6 - 600 gives 132. With a click on the
  // bar the 6 are measured from the point: 750 - 6 is 744, beyond the area's end at 738, so the
  // panel ends right at the bar and starts at 138. With bars of 24 above and 40 below, the taller
  // one decides the edge.
  const std::vector<Case> cases{
      {"a top bar: top right", QRectF(0, 30, 1366, 738), std::nullopt, {620, 36}, Edge::top},
      {"a bottom bar: bottom right", QRectF(0, 0, 1366, 738), std::nullopt, {620, 132}, Edge::bottom},
      {"no bar reserved: top right", screen, std::nullopt, {620, 6}, Edge::top},
      {"bars at both edges, the bottom one taller", QRectF(0, 24, 1366, 704), std::nullopt, {620, 122}, Edge::bottom},
      {"a left dock and a top bar", QRectF(64, 28, 1302, 740), std::nullopt, {620, 34}, Edge::top},
      {"a click on a bottom bar: above the point",
       QRectF(0, 0, 1366, 738),
       QPointF(1300, 750),
       {620, 138},
       Edge::bottom},
      {"a click on a top bar by the middle", QRectF(0, 30, 1366, 738), QPointF(700, 12), {330, 30}, Edge::top},
      {"a click left of the middle of a bottom bar",
       QRectF(0, 0, 1366, 738),
       QPointF(100, 760),
       {6, 138},
       Edge::bottom},
      {"a click the area does not hold (stale or foreign)", screen, QPointF(5000, 5000), {620, 168}, Edge::bottom},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A click becomes a button of size zero at that point, so it runs through the same placing as
    // a real one. Without a click, unknownButton derives a rectangle from what the bars leave of
    // the screen.
    const QRectF button = c.click ? QRectF(*c.click, QSizeF(0, 0)) : PanelPlacement::unknownButton(screen, c.visible);
    const PanelPlacement placement = PanelPlacement::place(button, c.visible, panel);
    EXPECT_EQ(placement.origin, c.origin);
    EXPECT_EQ(placement.edge, c.edge);
    // Quit included: the whole panel lies inside the available area.
    EXPECT_TRUE(c.visible.contains(QRectF(placement.origin, panel)));
  }
}

TEST(PanelPlacementTest, AGrowingOrMovedPanelGoesBackToItsPlaceBeyondHalfAPoint) {
  // Two panels 300 high at their places, one held by its top at 30, the other by its bottom at
  // 770. Growth is harmless to the first, but pushes the second over its anchor.
  const PanelPlacement top{{411, 30}, Edge::top, 30, std::nullopt};
  const PanelPlacement bottom{{411, 470}, Edge::bottom, 770, std::nullopt};
  struct Case {
    const char* what;
    PanelPlacement placement;
    QRectF frame;
    // Empty when the frame may stay as it is, otherwise the place to move it to. With a bottom
    // edge that depends on the new height: 770 - 300.6 gives 469.4, and 770 - 360 gives 410.
    std::optional<QPointF> origin;
  };
  const std::vector<Case> cases{
      {"top kept", top, QRectF(411, 30, 400, 360), std::nullopt},
      {"top moved by 0.5: left alone", top, QRectF(411, 30.5, 400, 300), std::nullopt},
      {"top moved by 0.6: put back", top, QRectF(411, 30.6, 400, 300), QPointF(411, 30)},
      {"grown downwards past the bottom anchor by 0.5", bottom, QRectF(411, 470, 400, 300.5), std::nullopt},
      {"grown by 0.6: moved up", bottom, QRectF(411, 470, 400, 300.6), QPointF(411, 469.4)},
      {"grown by 60 under a bottom tray: the bottom stays", bottom, QRectF(411, 470, 400, 360), QPointF(411, 410)},
      {"moved by 0.5 sideways: left alone", top, QRectF(411.5, 30, 400, 300), std::nullopt},
      {"put at the left edge by the window manager: put back", top, QRectF(0, 24, 400, 300), QPointF(411, 30)},
      {"moved sideways and grown over a bottom tray", bottom, QRectF(0, 470, 400, 360), QPointF(411, 410)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.placement.keptInPlace(c.frame), c.origin);
  }
}

TEST(PanelPlacementTest, APanelTallerThanTheRoomBesideTheButtonMovesInsideTheArea) {
  const QRectF screen(0, 0, 1280, 720);
  const QRectF topButton(600, 0, 22, 24);
  const QRectF bottomButton(600, 696, 22, 24);
  struct Case {
    const char* what;
    QRectF button;
    std::optional<QRectF> visible;
    double height;
    // The height free between the panel's anchor and the far margin of the area: 720 - 6 - 30
    // gives 684 under the top button, and 690 - 6 gives the same over the bottom one. An area
    // starting at 40 leaves 674.
    std::optional<double> room;
    double top;
  };
  // A panel that is too tall gives up its distance to the button before it leaves the area: at 700
  // high its top goes to 720 - 6 - 700, which is 14. At 760 both margins cannot be kept, and the
  // top one wins with 6.
  const std::vector<Case> cases{
      {"fits under a top tray", topButton, screen, 684, 684, 30},
      {"too tall: up over the tray, its bottom 6 inside", topButton, screen, 700, 684, 14},
      {"taller than the area: its top 6 inside", topButton, screen, 760, 684, 6},
      {"taller than an area that starts below the tray: its top at the area's", topButton, QRectF(0, 40, 1280, 680),
       700, 674, 40},
      {"fits over a bottom tray", bottomButton, screen, 684, 684, 6},
      {"too tall: down over the tray, its top 6 inside", bottomButton, screen, 700, 684, 6},
      {"taller than the area: its top 6 inside", bottomButton, screen, 760, 684, 6},
      {"no screen: no room known, nothing moved", topButton, std::nullopt, 760, std::nullopt, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PanelPlacement::room(c.button, c.visible), c.room);
    const PanelPlacement placement = PanelPlacement::place(c.button, c.visible, QSizeF(400, c.height));
    EXPECT_EQ(placement.origin.y(), c.top);
    // A resize keeps it inside the area too.
    const QRectF frame(placement.origin, QSizeF(400, c.height));
    // Asked about the very frame that place() gave, it must have nothing to correct. This matters
    // where the panel has left its anchor: the one 700 high lies at 14, and going by the anchor
    // alone would pull it back to 30 and out of the area.
    EXPECT_EQ(placement.keptInPlace(frame), std::nullopt);
    EXPECT_EQ(placement.keptInPlace(frame.translated(0, 50)), std::optional(placement.origin));
  }
}

// A window standing in for the tray lies where the user left it. The panel goes under it, or above where
// there is more room, when that holds the panel's whole height (up to the area's less 12, as under a tray
// icon); else beside it where the area is wide enough, 6 from it, its top by the window's top; else under or
// above, squeezed. A tray icon's panel never goes beside it.
TEST(PanelPlacementTest, ThePanelGoesBesideAStandInWindowWhereUnderAndAboveAreShort) {
  const QRectF small(0, 0, 1366, 768);
  const QRectF large(0, 0, 1920, 1080);
  using Side = PanelPlacement::Side;
  struct Case {
    const char* what;
    QRectF area;
    QRectF button;
    QSizeF natural;
    // True for a window standing in for the tray, which allows the panel to its left or right;
    // false for a tray icon, whose panel stays under or above it even when it has to shrink.
    bool besideToo;
    Side side;
    QPointF origin;  // with the panel at its height on that side
  };
  // In the corner of the small screen 768 - 6 - 71 leaves 691 under the window, too little for
  // 744, while the left side has 1166 - 6 - 740, which is 420. In the middle of that screen
  // neither side is wide enough; 357 are free under the window and 322 above it, so the panel goes
  // under it.
  const std::vector<Case> cases{
      {"in the top right corner, room for the whole panel under it",
       large,
       QRectF(1720, 0, 200, 65),
       QSizeF(740, 806),
       true,
       Side::under,
       {1174, 71}},
      {"in the corner of a screen too short under it: left of it",
       small,
       QRectF(1166, 0, 200, 65),
       QSizeF(740, 744),
       true,
       Side::left,
       {420, 6}},
      {"at the middle of the left edge: right of it, moved up inside the area",
       small,
       QRectF(0, 334, 200, 65),
       QSizeF(740, 744),
       true,
       Side::right,
       {206, 18}},
      {"in the middle of a wide screen: beside it, its top by the window's",
       large,
       QRectF(860, 300, 200, 65),
       QSizeF(740, 744),
       true,
       Side::right,
       {1066, 300}},
      {"low on the screen: above it, where the whole panel fits",
       large,
       QRectF(860, 900, 200, 65),
       QSizeF(740, 744),
       true,
       Side::above,
       {590, 150}},
      {"in the middle of a small screen, no side wide enough: under it, squeezed",
       small,
       QRectF(583, 334, 200, 65),
       QSizeF(740, 744),
       true,
       Side::under,
       {313, 405}},
      {"a tray icon on a short screen: under it all the same",
       small,
       QRectF(1300, 0, 24, 24),
       QSizeF(740, 900),
       false,
       Side::under,
       {620, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Side side = PanelPlacement::side(c.button, c.area, c.natural, c.besideToo);
    EXPECT_EQ(side, c.side);
    const double room = *PanelPlacement::room(c.button, c.area, side);
    // Squeezed to the room on the chosen side, as the panel's list would be. In the middle of the
    // small screen that makes 744 into 357, and the frame then ends at 762, just 6 inside the
    // area.
    const QSizeF panel(c.natural.width(), std::min(c.natural.height(), room));
    const PanelPlacement placement = PanelPlacement::place(c.button, c.area, panel, side);
    EXPECT_EQ(placement.origin, c.origin);
    const QRectF frame(placement.origin, panel);
    EXPECT_TRUE(c.area.adjusted(6, 6, -6, -6).contains(frame)) << frame.top() << " " << frame.bottom();
    EXPECT_FALSE(frame.intersects(c.button));
  }
}

// Where no side of a window standing in for the tray has room for the whole panel, the panel squeezes
// its list under or above it; a panel that even so is taller than the room there would be moved over
// the window cramped: it lies over it at the height it has under a tray icon instead. (The panel here
// is laid out as the real one is: its list gives up height down to the panel's least height.)
TEST(PanelPlacementTest, APanelThatWouldLieOverTheStandInAnywayTakesItsWholeHeight) {
  const QRectF small(0, 0, 1366, 768);
  const QRectF large(0, 0, 1920, 1080);
  using Side = PanelPlacement::Side;
  using Fit = PanelPlacement::Fit;
  struct Case {
    const char* what;
    QRectF area;
    QRectF button;
    bool besideToo;
    QSizeF natural;
    // The height below which the list cannot shrink the panel. It decides between squeezing and
    // covering: 357 are enough for a least height of 300, but not for 521.
    double least;
    // The side and the height limit. The limit is the height on offer, not the one taken: left of
    // the window it is 756, the 768 of the area less 12, while the panel needs only 744.
    Fit fit;
    double top;
  };
  // In the second case the larger room is above the window, 500 - 6 - 6, which is 488 and still
  // short of 521. So the panel lies over the window with the full 756 and its top at 6. The tray
  // icon keeps its 732 under it, as nothing is gained by covering it.
  const std::vector<Case> cases{
      {"in the middle of a small screen at a large font: over it, whole",
       small,
       QRectF(583, 334, 200, 65),
       true,
       QSizeF(987, 990),
       521,
       {Side::under, 756},
       6},
      {"low in the middle of a small screen at a large font: over it, whole",
       small,
       QRectF(583, 500, 200, 65),
       true,
       QSizeF(987, 990),
       521,
       {Side::above, 756},
       6},
      {"in the middle of a small screen, the squeezed panel fits under it",
       small,
       QRectF(583, 334, 200, 65),
       true,
       QSizeF(740, 744),
       300,
       {Side::under, 357},
       405},
      {"in the corner of a small screen: left of it, whole",
       small,
       QRectF(1166, 0, 200, 65),
       true,
       QSizeF(740, 744),
       521,
       {Side::left, 756},
       6},
      {"low on a large screen: above it, where the whole panel fits",
       large,
       QRectF(860, 900, 200, 65),
       true,
       QSizeF(740, 744),
       521,
       {Side::above, 888},
       150},
      {"a tray icon: the room under it",
       small,
       QRectF(1300, 0, 24, 24),
       false,
       QSizeF(987, 990),
       521,
       {Side::under, 732},
       30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Stands in for the panel's layout: without a limit it reports the natural height, with one
    // the nearest height the panel can take. A case must keep its least height no larger than its
    // natural one, as std::clamp requires.
    const auto measure = [&c](std::optional<double> limit) {
      return QSizeF(c.natural.width(), limit ? std::clamp(*limit, c.least, c.natural.height()) : c.natural.height());
    };
    const Fit fit = PanelPlacement::fit(c.button, c.area, c.besideToo, measure);
    EXPECT_EQ(fit, c.fit);
    // Measured again with the chosen limit, since the panel may take less than it is offered, or
    // not be able to shrink that far; the placing needs the real height.
    const QSizeF panel = measure(fit.heightLimit);
    const PanelPlacement placement = PanelPlacement::place(c.button, c.area, panel, fit.side);
    EXPECT_EQ(placement.origin.y(), c.top);
    // The margins hold for the panels lying over the window as well. Overlap with the button is
    // left unchecked here, because the first two cases expect it.
    EXPECT_TRUE(c.area.adjusted(6, 6, -6, -6).contains(QRectF(placement.origin, panel)));
  }
}

}  // namespace
}  // namespace tw
