/*
 * Works out where the panel goes from plain rectangles, without touching a window. A side is
 * chosen first, the side fixes an anchored edge, and top() turns that anchor and a height into a
 * position inside the visible area. fit() adds the height limit by measuring the panel, and
 * keptInPlace() later reuses the stored anchor and bounds to correct a frame that has changed.
 * Nothing is kept between calls except what the returned placement holds.
 */
#include "ui/panel/PanelPlacement.h"

#include <algorithm>
#include <cmath>

namespace tw {

namespace {

using Side = PanelPlacement::Side;

// Under or above B: where there is more room.
Side verticalSide(const QRectF& button, const QRectF& area) {
  // Equal centres give under. That also settles the case without a screen, where the button is
  // passed as its own area.
  return button.center().y() > area.center().y() ? Side::above : Side::under;
}

}  // namespace

PanelPlacement PanelPlacement::place(const QRectF& button, const std::optional<QRectF>& visible, const QSizeF& panel) {
  return place(button, visible, panel, verticalSide(button, visible.value_or(button)));
}

PanelPlacement PanelPlacement::place(const QRectF& button, const std::optional<QRectF>& visible, const QSizeF& panel,
                                     Side side) {
  const QRectF area = visible.value_or(button);
  const double w = panel.width();
  // The right limit is applied last, so it wins when the panel is too wide. With an area from 0 to
  // 300 and a width of 310, x becomes 6 and then -16, which puts the right edge at 294.
  const auto inside = [&](double x) { return std::min(std::max(x, area.left() + gap), area.right() - w - gap); };
  PanelPlacement placement;
  placement.bounds = visible;
  double x = inside(button.center().x() - w / 2);
  switch (side) {
    case Side::above:
      placement.edge = Edge::bottom;
      // A button beyond the area's bottom edge, as in a bar there, would put the anchor outside;
      // it then stops at the edge itself.
      placement.anchor = std::min(area.bottom(), button.top() - gap);
      break;
    case Side::under:
      placement.edge = Edge::top;
      placement.anchor = std::max(area.top(), button.bottom() + gap);
      break;
    case Side::right:
    case Side::left:
      placement.edge = Edge::top;
      placement.anchor = std::max(area.top() + gap, button.top());
      // Replaces the centred x. The clamp still applies, so with too little width on that side the
      // panel slides back towards the button.
      x = inside(side == Side::right ? button.right() + gap : button.left() - gap - w);
      break;
  }
  // Must come after the switch: top() reads the edge, anchor and bounds set above.
  placement.origin = QPointF(x, placement.top(panel.height()));
  return placement;
}

PanelPlacement::Side PanelPlacement::side(const QRectF& button, const std::optional<QRectF>& visible,
                                          const QSizeF& natural, bool besideToo) {
  const Side vertical = verticalSide(button, visible.value_or(button));
  if (!visible || !besideToo) return vertical;
  // A list taller than the area could never fit whole, so only the height it could really get is
  // asked for.
  const double wanted = std::min(natural.height(), wholeHeight(*visible));
  if (room(button, visible, vertical).value_or(0) >= wanted) return vertical;
  // Both widths leave a gap at the button and at the area's edge. In an area from 0 to 1920 with a
  // button from 800 to 1000, right is 1914 - 1006 = 908 and left is 794 - 6 = 788, so right is
  // preferred; a tie also goes right.
  const double right = visible->right() - gap - (button.right() + gap);
  const double left = button.left() - gap - (visible->left() + gap);
  if (std::max(right, left) >= natural.width()) return right >= left ? Side::right : Side::left;
  return vertical;
}

PanelPlacement::Fit PanelPlacement::fit(const QRectF& button, const std::optional<QRectF>& visible, bool besideToo,
                                        const Measure& measure) {
  Fit fit;
  // The full-height measurement is made only when the sides are an option; otherwise side() never
  // reads the size.
  fit.side = besideToo ? side(button, visible, measure(std::nullopt), true) : side(button, visible, QSizeF(), false);
  fit.heightLimit = room(button, visible, fit.side);
  if (!besideToo || !visible || !fit.heightLimit || fit.side == Side::right || fit.side == Side::left) return fit;
  // Squeezed under or above the window, the panel may still be too tall for the room there and be moved
  // over the window all the same: then it lies over it at its whole height, as under a tray icon, rather
  // than cramped.
  const QSizeF squeezed = measure(fit.heightLimit);
  // Overlap starts once the squeezed panel exceeds the room by more than the gap. With room for
  // 100 under the button, a height of 160 moves the top up by 60, which is 54 into the button.
  if (QRectF(place(button, visible, squeezed, fit.side).origin, squeezed).intersects(button))
    fit.heightLimit = wholeHeight(*visible);
  return fit;
}

// The result has no size, so its centre is the corner itself and the panel then opens away from
// the bar. Equal reserved strips count as a top bar.
QRectF PanelPlacement::unknownButton(const QRectF& screen, const QRectF& visible) {
  const bool bottomBar = screen.bottom() - visible.bottom() > visible.top() - screen.top();
  return QRectF(QPointF(visible.right(), bottomBar ? visible.bottom() : visible.top()), QSizeF(0, 0));
}

std::optional<double> PanelPlacement::room(const QRectF& button, const std::optional<QRectF>& visible) {
  return room(button, visible, verticalSide(button, visible.value_or(button)));
}

std::optional<double> PanelPlacement::room(const QRectF& button, const std::optional<QRectF>& visible, Side side) {
  if (!visible) return std::nullopt;
  // Only the anchor is used, and it does not depend on the panel's size, so an empty size will do.
  const PanelPlacement placement = place(button, visible, QSizeF(), side);
  double room = 0;
  switch (side) {
    case Side::under: room = visible->bottom() - gap - placement.anchor; break;
    case Side::above: room = placement.anchor - (visible->top() + gap); break;
    case Side::right:
    case Side::left: room = wholeHeight(*visible); break;
  }
  return std::max(room, 0.0);
}

double PanelPlacement::top(double height) const {
  if (edge == Edge::top) {
    if (!bounds) return anchor;
    // Up over B until the bottom is 6 inside V, but never higher than 6 inside V.
    return std::max(std::min(anchor, bounds->bottom() - gap - height), std::min(anchor, bounds->top() + gap));
  }
  // Down over B until the top is 6 inside V.
  const double anchored = anchor - height;
  return bounds ? std::max(anchored, bounds->top() + gap) : anchored;
}

double PanelPlacement::wholeHeight(const QRectF& visible) { return visible.height() - 2 * gap; }

std::optional<QPointF> PanelPlacement::keptInPlace(const QRectF& frame) const {
  // The top is worked out from the frame's present height. Anchored by its bottom at 500, a panel
  // that grows from 300 to 340 moves its top from 200 to 160.
  const QPointF wanted(origin.x(), top(frame.height()));
  if (std::abs(frame.left() - wanted.x()) <= tolerance && std::abs(frame.top() - wanted.y()) <= tolerance)
    return std::nullopt;
  return wanted;
}

}  // namespace tw
