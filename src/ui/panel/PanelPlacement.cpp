#include "ui/panel/PanelPlacement.h"

#include <algorithm>
#include <cmath>

namespace tw {

PanelPlacement PanelPlacement::place(const QRectF& button, const std::optional<QRectF>& visible, const QSizeF& panel) {
  const QRectF area = visible.value_or(button);
  const double w = panel.width();
  const double x = std::min(std::max(button.center().x() - w / 2, area.left() + gap), area.right() - w - gap);
  PanelPlacement placement;
  placement.bounds = visible;
  if (button.center().y() > area.center().y()) {
    placement.edge = Edge::bottom;
    placement.anchor = std::min(area.bottom(), button.top() - gap);
  } else {
    placement.edge = Edge::top;
    placement.anchor = std::max(area.top(), button.bottom() + gap);
  }
  placement.origin = QPointF(x, placement.top(panel.height()));
  return placement;
}

QRectF PanelPlacement::unknownButton(const QRectF& screen, const QRectF& visible) {
  const bool bottomBar = screen.bottom() - visible.bottom() > visible.top() - screen.top();
  return QRectF(QPointF(visible.right(), bottomBar ? visible.bottom() : visible.top()), QSizeF(0, 0));
}

std::optional<double> PanelPlacement::room(const QRectF& button, const std::optional<QRectF>& visible) {
  if (!visible) return std::nullopt;
  const PanelPlacement placement = place(button, visible, QSizeF());
  const double room = placement.edge == Edge::top ? visible->bottom() - gap - placement.anchor
                                                  : placement.anchor - (visible->top() + gap);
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

std::optional<QPointF> PanelPlacement::keptInPlace(const QRectF& frame) const {
  const QPointF wanted(origin.x(), top(frame.height()));
  if (std::abs(frame.left() - wanted.x()) <= tolerance && std::abs(frame.top() - wanted.y()) <= tolerance)
    return std::nullopt;
  return wanted;
}

}  // namespace tw
