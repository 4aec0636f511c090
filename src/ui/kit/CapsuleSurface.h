#pragma once

#include <QColor>
#include <QRectF>
#include <optional>
#include <vector>

#include "ui/kit/Surfaces.h"

class QPainter;

namespace tw {

// What a capsule of the badges and chips draws: fills (bottom first), the light rim that stands in
// for glass, and the border over both. Glass has no analog here: it is a translucent fill in the
// tint under the style's rim gradient.
struct CapsuleLook {
  std::vector<QColor> fills;
  std::optional<SurfaceStroke> rim;
  std::optional<SurfaceStroke> border;

  friend bool operator==(const CapsuleLook&, const CapsuleLook&) = default;

  // The glass stand-in: a faint veil, then the tint at `tintOpacity`, and the rim.
  static CapsuleLook glass(const QColor& tint, double tintOpacity, bool dark);
};

// A colour at an opacity, whatever its own alpha.
QColor withOpacity(QColor color, double opacity);

// Fully rounded ends; strokes lie inside the edge.
void paintCapsule(QPainter& painter, const QRectF& rect, const CapsuleLook& look);

}  // namespace tw
