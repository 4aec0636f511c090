#include "ui/panel/PanelPlacement.h"

#include <algorithm>
#include <cmath>

namespace tw {

PanelPlacement PanelPlacement::place(const QRectF& button, const std::optional<QRectF>& visible, const QSizeF& panel) {
  const QRectF area = visible.value_or(button);
  const double w = panel.width();
  const double h = panel.height();
  const double x = std::min(std::max(button.center().x() - w / 2, area.left() + gap), area.right() - w - gap);
  PanelPlacement placement;
  if (button.center().y() > area.center().y()) {
    placement.edge = Edge::bottom;
    placement.anchor = std::min(area.bottom(), button.top() - gap);
    placement.origin = QPointF(x, placement.anchor - h);
  } else {
    placement.edge = Edge::top;
    placement.anchor = std::max(area.top(), button.bottom() + gap);
    placement.origin = QPointF(x, placement.anchor);
  }
  return placement;
}

std::optional<QPointF> PanelPlacement::keptAnchored(const QRectF& frame) const {
  const double edgeNow = edge == Edge::top ? frame.top() : frame.bottom();
  if (std::abs(edgeNow - anchor) <= tolerance) return std::nullopt;
  return QPointF(frame.left(), edge == Edge::top ? anchor : anchor - frame.height());
}

}  // namespace tw
