/*
 * Works out a popover's frame from plain geometry: the anchor, the wanted size and the available
 * area. place() finds the room on each side, takes the first side that holds the full height, and
 * failing that the one with the most room. Only the height is ever cut; the width stays as asked.
 */
#include "ui/kit/PopoverPlacement.h"

#include <algorithm>
#include <array>

namespace tw {
namespace {

// `start` moved inside [low, high - length]; the low end wins when the length does not fit.
double inside(double start, double length, double low, double high) {
  // With low 0, high 100 and length 30, a start of 90 becomes 70; with length 120 the inner step
  // gives -20 and the outer one returns 0.
  return std::max(std::min(start, high - length), low);
}

}  // namespace

PopoverPlacement PopoverPlacement::place(const QRectF& anchor, const QSizeF& size, const QRectF& area) {
  const double w = size.width();
  const double h = size.height();
  const double centredX = inside(anchor.center().x() - w / 2, w, area.left(), area.right());
  const double belowTop = anchor.bottom() + gap;
  const double aboveBottom = anchor.top() - gap;
  const double rightLeft = anchor.right() + gap;
  const double leftRight = anchor.left() - gap;

  // Each place with the height it has room for.
  struct Candidate {
    Side side;
    double room;
  };
  // Beside the anchor the width decides: a side too narrow gets no room, a wide enough one the
  // area's whole height.
  const bool fitsRight = rightLeft + w <= area.right();
  const bool fitsLeft = leftRight - w >= area.left();
  const std::array<Candidate, 4> candidates{{
      {Side::below, area.bottom() - belowTop},
      {Side::above, aboveBottom - area.top()},
      {Side::right, fitsRight ? area.height() : 0},
      {Side::left, fitsLeft ? area.height() : 0},
  }};
  // The array's order is the order of preference. If h is 500 with 300 below, 400 above and
  // nothing beside, above is chosen, cut to 400, and scrolls.
  const auto fitting =
      std::find_if(candidates.begin(), candidates.end(), [h](const Candidate& c) { return c.room >= h; });
  const Candidate chosen =
      fitting != candidates.end()
          ? *fitting
          : *std::max_element(candidates.begin(), candidates.end(),
                              [](const Candidate& a, const Candidate& b) { return a.room < b.room; });
  // Room is negative when the anchor lies at or past the area's edge; the frame's height then
  // stops at 0.
  const double height = std::min(h, std::max(chosen.room, 0.0));

  PopoverPlacement placement;
  placement.side = chosen.side;
  placement.scrolls = height < h;
  switch (chosen.side) {
    case Side::below: placement.frame = QRectF(centredX, belowTop, w, height); break;
    case Side::above: placement.frame = QRectF(centredX, aboveBottom - height, w, height); break;
    case Side::right:
    case Side::left: {
      const double y = inside(anchor.center().y() - height / 2, height, area.top(), area.bottom());
      placement.frame = QRectF(chosen.side == Side::right ? rightLeft : leftRight - w, y, w, height);
      break;
    }
  }
  return placement;
}

}  // namespace tw
